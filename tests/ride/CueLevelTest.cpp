// What the player hears at a busy moment of a ride: a coin, an overtake or a pickup must cut
// through the engine, the boost, the traffic and the music. Mixed offline, as the audio thread
// mixes it, from what the ride's sources play frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/physics/BoxCollider.h"
#include "ride/Bikecrash.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

constexpr int kRate = 44100;                 // Hz
constexpr int kFrameSamples = kRate / 50;    // one physics step's worth of mix
constexpr int kCueWindow = kRate / 20;       // 50 ms

class CueLevelTest : public test::RideFixture {
protected:
    MixSnapshot Now() {
        MixSnapshot s;
        CollectVoices(world->Module<AudioSystem>(), MainCameraListener(), world->RealTime(), s);
        return s;
    }
    // The snapshot with nothing but the cue; without it; or with the cue's voice playing
    // `stand-in` instead (the mix makes room for it as for the cue, but it adds nothing).
    static MixSnapshot Only(const MixSnapshot& s, const ClipRef& cue) {
        MixSnapshot f = s;
        std::erase_if(f.voices, [&](const MixVoice& v) { return v.clip != cue; });
        return f;
    }
    static MixSnapshot Without(const MixSnapshot& s, const ClipRef& cue) {
        MixSnapshot f = s;
        std::erase_if(f.voices, [&](const MixVoice& v) { return v.clip == cue; });
        return f;
    }
    static MixSnapshot StandIn(const MixSnapshot& s, const ClipRef& cue, const ClipRef& standIn) {
        MixSnapshot f = s;
        for (MixVoice& v : f.voices)
            if (v.clip == cue) v.clip = standIn;
        return f;
    }
    // How many traffic vehicles the mix hears.
    static int TrafficHeard(const MixSnapshot& s, const Gamecontrol& bike) {
        int heard = 0;
        const Vector3 at = bike.GetTransform().Position();
        for (const MixVoice& v : s.voices) {
            StereoGain g = VoiceGain(v, s.listener, s.listenerVolume);
            if (v.spatialBlend > 0 && Vector3::Distance(v.position, at) > 2.5f && g.left + g.right > 0.05f) ++heard;
        }
        return heard;
    }
    static double Rms(const std::vector<float>& stereo, int frames) {
        double e = 0;
        for (int i = 0; i < 2 * frames; ++i) e += double(stereo[i]) * stereo[i];
        return std::sqrt(e / (2.0 * frames));
    }
};

TEST_F(CueLevelTest, EachCueIsSixDecibelsOverABusyMixInItsFirstFiftyMilliseconds) {
    StartRide();
    Release();
    Gamecontrol::Accel = true;
    bike->Boostercount = 100;
    Gamecontrol::Boosterclicked = true;  // the nitro's whoosh over the engine and its load
    // A busy moment: on the throttle, boosting, with music and traffic within earshot.
    Mixer warm(kRate);
    std::vector<float> block(2 * kFrameSamples);
    int busy = 0;
    for (int step = 0; step < 50 * 60 && busy < 3; ++step) {
        Step();
        if (!bike->IsBooster) bike->Boostercount = 100;
        MixSnapshot s = Now();
        warm.Submit(s);
        warm.Render(block.data(), kFrameSamples);
        busy = TrafficHeard(s, *bike) >= 1 && step > 10 ? busy + 1 : 0;
    }
    ASSERT_EQ(busy, 3) << "no traffic came within earshot in a minute";
    ASSERT_TRUE(bike->IsBooster && bike->Bikesound->IsPlaying() && bike->Nitrosound->IsPlaying());
    ASSERT_TRUE(UIcontrol::Obj->Playbgaudiosource->IsPlaying());

    const struct {
        const char* what;
        ClipRef cue;
    } cues[] = {{"coin", bike->Coinclip}, {"overtake", bike->Overtakeclip}, {"pickup", bike->Pickupclip}};
    for (const auto& c : cues) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.cue);
        // Four mixes from the same moment on: the game's with the cue; the same with the cue's
        // sound taken out, which is the rest of the mix as it is heard under the cue; the road
        // as it would have sounded had no cue come; and the cue alone as the mix places it.
        const ClipRef silence = std::make_shared<AudioClip>("silence", std::vector<float>(c.cue->SampleCount(), 0.0f));
        Mixer with = warm, under = warm, untouched = warm, alone(kRate);
        std::vector<float> mixed, bed, road, cue;
        bike->Coinsound->PlayOneShot(c.cue);
        for (int frame = 0; frame * kFrameSamples < kCueWindow; ++frame) {
            Step();
            MixSnapshot s = Now();
            with.Submit(s);
            under.Submit(StandIn(s, c.cue, silence));
            untouched.Submit(Without(s, c.cue));
            alone.Submit(Only(s, c.cue));
            for (auto [mixer, out] :
                 {std::pair{&with, &mixed}, {&under, &bed}, {&untouched, &road}, {&alone, &cue}}) {
                mixer->Render(block.data(), kFrameSamples);
                out->insert(out->end(), block.begin(), block.end());
            }
        }
        auto db = [](double a, double b) { return 20 * std::log10(a / b); };
        const double cueDb = db(Rms(cue, kCueWindow), Rms(bed, kCueWindow));
        const double overRoadDb = db(Rms(cue, kCueWindow), Rms(road, kCueWindow));
        const double riseDb = db(Rms(mixed, kCueWindow), Rms(road, kCueWindow));
        std::printf("%-8s cue %+.1f dB over the mix under it, %+.1f dB over the road without a cue; "
                    "the whole mix %+.1f dB\n",
                    c.what, cueDb, overRoadDb, riseDb);
        EXPECT_GE(cueDb, 6.0);
        bike->Coinsound->Stop();
        for (int i = 0; i < 25; ++i) {  // half a second for the cue to ring out
            Step();
            warm.Submit(Now());
            warm.Render(block.data(), kFrameSamples);
        }
    }
}

TEST_F(CueLevelTest, AKnocksScrapeStandsOverTheRideInItsFirstFiftyMilliseconds) {
    StartRide();
    Release();
    Gamecontrol::Accel = true;  // on the throttle with music and traffic: a knock never comes in a boost
    Mixer warm(kRate);
    std::vector<float> block(2 * kFrameSamples);
    int busy = 0;
    for (int step = 0; step < 50 * 60 && busy < 3; ++step) {
        Step();
        MixSnapshot s = Now();
        warm.Submit(s);
        warm.Render(block.data(), kFrameSamples);
        busy = TrafficHeard(s, *bike) >= 1 && step > 10 ? busy + 1 : 0;
    }
    ASSERT_EQ(busy, 3) << "no traffic came within earshot in a minute";
    ASSERT_TRUE(bike->Bikesound->IsPlaying() && UIcontrol::Obj->Playbgaudiosource->IsPlaying());

    const AudioSource* scrape = bike->Crashpose->Scrapesound;
    ASSERT_TRUE(scrape && scrape->Clip());
    const ClipRef clip = scrape->Clip();
    GameObject& post = world->CreateObject("Post");
    post.GetTransform().SetPosition(BikePosition() + Vector3{-1, 0, 500});
    Collision knock;
    knock.collider = &post.AddComponent<BoxCollider>();
    bike->OnCollisionEnter(knock);
    ASSERT_TRUE(scrape->IsPlaying());
    // As for the cues: the mix with the scrape, the same with the scrape's sound taken out (what
    // is heard under it), the road as it would have sounded with no knock, and the scrape alone.
    const ClipRef silence = std::make_shared<AudioClip>("silence", std::vector<float>(clip->SampleCount(), 0.0f));
    Mixer with = warm, under = warm, without = warm, alone(kRate);
    std::vector<float> mixed, bed, road, heard;
    for (int frame = 0; frame * kFrameSamples < kCueWindow; ++frame) {
        Step();
        MixSnapshot s = Now();
        with.Submit(s);
        under.Submit(StandIn(s, clip, silence));
        without.Submit(Without(s, clip));
        alone.Submit(Only(s, clip));
        for (auto [mixer, out] : {std::pair{&with, &mixed}, {&under, &bed}, {&without, &road}, {&alone, &heard}}) {
            mixer->Render(block.data(), kFrameSamples);
            out->insert(out->end(), block.begin(), block.end());
        }
    }
    auto db = [](double a, double b) { return 20 * std::log10(a / b); };
    const double overBedDb = db(Rms(heard, kCueWindow), Rms(bed, kCueWindow));
    const double overRoadDb = db(Rms(heard, kCueWindow), Rms(road, kCueWindow));
    const double riseDb = db(Rms(mixed, kCueWindow), Rms(road, kCueWindow));
    std::printf("scrape %+.1f dB over the mix under it, %+.1f dB over the ride without a knock; the whole mix %+.1f dB\n",
                overBedDb, overRoadDb, riseDb);
    EXPECT_GE(overBedDb, 6.0);
}

}  // namespace
}  // namespace lw
