// The rider's engine: its note follows speed, throttle and brake, and under load a rougher layer
// of the same engine comes in; each style of bike has a note of its own.
#include <gtest/gtest.h>

#include "BikeTable.h"
#include "bikes/AIControlBike.h"
#include "platform/audio/AudioSource.h"
#include "ride/Enginesound.h"
#include "sounds/Sounds.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class EnginesoundTest : public test::RideFixture {
protected:
    Enginesound& Engine() { return *bike->GetGameObject().GetComponent<Enginesound>(); }
    void Hold(bool accel, bool brake, double seconds) {
        Gamecontrol::Accel = accel;
        Gamecontrol::Deaccel = brake;
        Step(static_cast<int>(seconds * 50 + 0.5));
    }
    // The pitch that the speed alone asks for.
    float SpeedPitch() { return Engine().idlePitch + bike->speed * Engine().pitchPerSpeed; }
};

TEST_F(EnginesoundTest, TheNoteFollowsThrottleAndBrakeAndTakesOnARougherLayerUnderLoad) {
    StartQuietRide();
    Enginesound& engine = Engine();
    ASSERT_NE(engine.Loadsound, nullptr);
    AudioSource& hum = *bike->Bikesound;
    AudioSource& load = *engine.Loadsound;
    Step();
    EXPECT_FALSE(load.IsPlaying()) << "silent with the hum before the release";
    Release();

    struct Phase {
        const char* what;
        bool accel, brake;
        float loadShare;   // of the load layer's full volume
        float pitchShift;  // over what the speed alone asks for
    };
    const Phase phases[] = {{"cruising", false, false, engine.cruiseLoad, 0},
                            {"on the throttle", true, false, 1, engine.throttlePitch},
                            {"braking", false, true, 0, engine.brakePitch},
                            {"on throttle and brake", true, true, 0, engine.brakePitch}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        Hold(p.accel, p.brake, 3);
        EXPECT_TRUE(load.IsPlaying());
        EXPECT_TRUE(load.loop);
        EXPECT_NEAR(load.volume, engine.loadVolume * p.loadShare, 0.02f);
        EXPECT_FLOAT_EQ(load.pitch, hum.pitch) << "one engine: both layers at one pitch";
        // Speed moves while the pitch eases after it: within a few hundredths.
        EXPECT_NEAR(hum.pitch - SpeedPitch(), p.pitchShift, 0.025f) << "speed " << bike->speed;
    }
    Hold(false, false, 0.5);
    bike->Stopgamenow();
    Step();
    EXPECT_FALSE(hum.IsPlaying());
    EXPECT_FALSE(load.IsPlaying()) << "the load layer stops with the hum";
}

TEST_F(EnginesoundTest, EveryBikeRidesTheNoteOfItsStyle) {
    LoadScene(Scenes::Ingame);
    for (const content::BikeSpec& tuning : content::Bikes()) {
        SCOPED_TRACE(tuning.number);
        GameObject* root = Instantiate(Resources::SportCar(tuning.number), {0, 0, 0});
        ASSERT_NE(root, nullptr);
        Gamecontrol* control = root->GetComponent<Gamecontrol>();
        Enginesound* engine = root->GetComponent<Enginesound>();
        ASSERT_TRUE(control && engine && engine->Loadsound);
        ClipRef note = content::EngineNote(*world, tuning.style, false);
        ASSERT_NE(note, nullptr) << tuning.style;
        EXPECT_EQ(control->Bikesound->Clip(), note);
        EXPECT_EQ(engine->Loadsound->Clip(), content::EngineNote(*world, tuning.style, true));
    }
    // The wheel-physics bike: its style's note low, the rougher layer at high revs.
    GameObject* wheels = Instantiate(Resources::WheelBike, {0, 0, 0});
    ASSERT_NE(wheels, nullptr);
    const AIControl* ride = wheels->GetComponent<AIControl>();
    ASSERT_NE(ride, nullptr);
    const std::string& style = content::Bikes()[0].style;
    EXPECT_EQ(ride->bikeSounds.LowEngine->Clip(), content::EngineNote(*world, style, false));
    EXPECT_EQ(ride->bikeSounds.HighEngine->Clip(), content::EngineNote(*world, style, true));
}

}  // namespace
}  // namespace lw
