// The traffic's engine notes, one per kind of engine: a petrol four, a diesel's clatter and an
// electric motor's whine. Each is a one-second loop, every tone a whole number of cycles in it,
// so that it repeats without a seam, and no firing falls on the loop's first sample.
#include "sounds/SoundTable.h"
#include "sounds/Synth.h"

namespace lw::content::synth {

namespace {
float Sine(double phaseCycles) { return FastSine(phaseCycles); }
}  // namespace

size_t CarPetrolLength() { return Samples(SoundRecipes().Recipe("CarPetrol").Number("length_s")); }

std::vector<float> MakeCarPetrol() {
    // Four cylinders at about 2400 rpm: 80 firings a second, each a short rounded kick.
    const SoundRecipe& r = SoundRecipes().Recipe("CarPetrol");
    const size_t length = CarPetrolLength();
    const size_t firingCount = r.Count("firings");
    Noise noise(r.Seed("seed"));
    std::vector<float> kick(Samples(0.006));
    for (size_t j = 0; j < kick.size(); ++j) {
        double u = static_cast<double>(j) / 40.0;
        kick[j] = static_cast<float>(u * std::exp(1.0 - u));
    }
    std::vector<float> firings(length, 0.0f);
    for (size_t f = 0; f < firingCount; ++f)
        AddWrapped(firings, (2 * f + 1) * length / (2 * firingCount) + static_cast<size_t>(noise.Uniform() * 3.0f), kick,
                   noise.Range(0.9f, 1.1f));
    const std::vector<float> hiss = NoiseTable(length, r.Seed("hiss_seed"));
    Biquad exhaust = Biquad::BandPass(r.Number("exhaust_hz"), 1.2), note = Biquad::BandPass(r.Number("note_hz"), 1.8),
           air = Biquad::LowPass(r.Number("air_hz"), 0.7);
    OnePole dcBlock(25.0f);
    std::vector<float> out = Circulate(firings, [&](size_t n, float x) {
        float y = 4.0f * exhaust.Process(x) + 3.0f * note.Process(x) + 0.25f * air.Process(hiss[n]);
        return dcBlock.HighPass(Saturate(1.8f * y));
    });
    Normalize(out, r.Float("peak"));
    return out;
}

size_t CarDieselLength() { return Samples(SoundRecipes().Recipe("CarDiesel").Number("length_s")); }

std::vector<float> MakeCarDiesel() {
    // A slow, heavy six: 60 firings a second, each with the injector's hard knock on top.
    const SoundRecipe& r = SoundRecipes().Recipe("CarDiesel");
    const size_t length = CarDieselLength();
    const size_t firingCount = r.Count("firings");
    Noise noise(r.Seed("seed"));
    std::vector<float> thump(Samples(0.012)), knock(Samples(0.004));
    for (size_t j = 0; j < thump.size(); ++j) {
        double u = static_cast<double>(j) / 90.0;
        thump[j] = static_cast<float>(u * std::exp(1.0 - u));
    }
    for (size_t j = 0; j < knock.size(); ++j)
        knock[j] = noise.Bipolar() * static_cast<float>(std::exp(-static_cast<double>(j) / 30.0));
    std::vector<float> low(length, 0.0f), clatter(length, 0.0f);
    for (size_t f = 0; f < firingCount; ++f) {
        size_t at = (2 * f + 1) * length / (2 * firingCount) + static_cast<size_t>(noise.Uniform() * 5.0f);
        AddWrapped(low, at, thump, noise.Range(0.85f, 1.1f));
        AddWrapped(clatter, at, knock, noise.Range(0.6f, 1.0f));
    }
    Biquad rumble = Biquad::BandPass(r.Number("rumble_hz"), 1.0), chest = Biquad::BandPass(r.Number("chest_hz"), 1.5),
           tick = Biquad::BandPass(r.Number("tick_hz"), 2.0);
    OnePole dcBlock(20.0f);
    std::vector<float> out = Circulate(low, [&](size_t n, float x) {
        float y = 5.0f * rumble.Process(x) + 2.5f * chest.Process(x) + 0.5f * tick.Process(clatter[n]);
        return dcBlock.HighPass(Saturate(1.5f * y));
    });
    Normalize(out, r.Float("peak"));
    return out;
}

size_t CarElectricLength() { return Samples(SoundRecipes().Recipe("CarElectric").Number("length_s")); }

std::vector<float> MakeCarElectric() {
    // The motor's whine with its inverter's higher tone, over the tyres' soft roar.
    const SoundRecipe& r = SoundRecipes().Recipe("CarElectric");
    const size_t length = CarElectricLength();
    const std::vector<float> white = NoiseTable(length, r.Seed("seed"));
    Biquad tyres = Biquad::LowPass(r.Number("tyres_hz"), 0.7);
    const double whineHz = r.Number("whine_hz");
    std::vector<float> roar = Circulate(white, [&](size_t, float x) { return tyres.Process(x); });
    std::vector<float> out(length);
    for (size_t n = 0; n < length; ++n) {
        double t = Seconds(n);
        auto wobble = static_cast<float>(1.0 + 0.1 * std::sin(kTau * 3.0 * t));
        float whine = 0.30f * Sine(whineHz * t) + 0.12f * Sine(2.0 * whineHz * t) + 0.05f * Sine(7.0 * whineHz * t);
        out[n] = whine * wobble + 2.5f * roar[n];
    }
    Normalize(out, r.Float("peak"));
    return out;
}

}  // namespace lw::content::synth
