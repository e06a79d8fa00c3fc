// The sound of heavy traffic: sixty engine loops and three sirens along the road, mixed a block
// of 512 frames at a time as the audio device does. The argument is how many voices may mix:
// the game's budget beside all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/audio/Mixer.h"

namespace lw {
namespace {

constexpr int kRate = AudioClip::kSampleRate;
constexpr int kBlock = 512;

ClipRef Tone(double hz, float amplitude) {
    std::vector<float> s(kRate);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / kRate));
    return std::make_shared<AudioClip>("tone", std::move(s));
}

void BM_MixTraffic(benchmark::State& state) {
    Mixer mixer(kRate, static_cast<size_t>(state.range(0)));
    MixSnapshot snapshot;
    const ClipRef engine = Tone(90, 0.4f), siren = Tone(700, 0.3f);
    for (int n = 0; n < 63; ++n) {
        MixVoice v;
        v.sourceId = static_cast<uintptr_t>(n + 1);
        v.clip = n < 60 ? engine : siren;
        v.loop = true;
        v.positional = true;
        v.spatialBlend = 1;
        v.volume = n < 60 ? 0.75f : 0.15f;
        v.pitch = 0.8f + 0.01f * static_cast<float>(n % 30);
        v.position = {static_cast<float>(n % 5 - 2) * 2.0f, 0, -40.0f + 12.0f * static_cast<float>(n)};
        snapshot.voices.push_back(v);
    }
    std::vector<float> out(2 * kBlock);
    const double blockSeconds = static_cast<double>(kBlock) / kRate;
    auto advance = [&] {
        snapshot.realTime += blockSeconds;
        for (MixVoice& v : snapshot.voices) {
            v.startSeconds = std::fmod(v.startSeconds + blockSeconds * v.pitch, 1.0);
            // The bike overtakes them; one left behind comes round again ahead, so the road
            // stays as busy however long the benchmark runs.
            v.position.z -= static_cast<float>(20.0 * blockSeconds);
            if (v.position.z < -40.0f) v.position.z += 63 * 12.0f;
        }
    };
    for (int i = 0; i < 50; ++i) {  // warm: every voice faded in, every buffer at its size
        mixer.Submit(snapshot);
        mixer.Render(out.data(), kBlock);
        advance();
    }
    uint64_t blocks = 0, before = bench::AllocationCount();
    for (auto _ : state) {
        mixer.Submit(snapshot);
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        advance();
        state.ResumeTiming();
        ++blocks;
    }
    // Read before any counter is set: each new counter's map node is an allocation of its own.
    const uint64_t allocations = bench::AllocationCount() - before;
    state.counters["voices_mixed"] = static_cast<double>(mixer.VoiceCount());
    state.counters["allocs_per_block"] = static_cast<double>(allocations) / static_cast<double>(blocks);
}
BENCHMARK(BM_MixTraffic)->Arg(static_cast<int64_t>(Mixer::kMaxVoices))->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
