// The bike's contacts: traffic and the crash, knocks, overtakes, coins, pickups, ramps, the
// completion of a goal, the stop and the resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "support/RideFixture.h"
#include "traffic/MovingAICar.h"

namespace lw {
namespace {

class ContactsTest : public test::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        StartQuietRide();
        Release();
        ui = UIcontrol::Obj.Get();
    }
    // A vehicle as the spawner makes one, far from the bike so that only the test touches it.
    MovingAICar& Vehicle(int number = 3, float x = 2.0f) {
        GameObject* root = Instantiate(Resources::Vehicle(number), {x, 0, BikePosition().z + 400});
        EXPECT_NE(root, nullptr);
        auto& car = *root->GetTransform().GetChild(0)->GetGameObject().GetComponent<MovingAICar>();
        AIvehilcecontrol::Obj->Allvehilces.push_back(root);
        AIvehilcecontrol::Obj->Allvehiclesrigidbodies.emplace_back(car.Myrigidbody);
        return car;
    }
    // A thing of the given tag, with a collider, for a contact or a trigger.
    Collider& Thing(const std::string& tag, const std::string& name = "Thing", bool trigger = false) {
        GameObject& o = world->CreateObject(name);
        o.SetTag(tag);
        o.GetTransform().SetPosition({0, 0, BikePosition().z + 500});
        auto& c = o.AddComponent<BoxCollider>();
        c.SetTrigger(trigger);
        return c;
    }
    void Touch(Collider& other, float upward = 0) {
        Collision c;
        c.collider = &other;
        c.relativeVelocity = {0, upward, 0};
        bike->OnCollisionEnter(c);
    }
    void Enter(Collider& other) { bike->OnTriggerEnter(other); }
    Collider& BodyOf(MovingAICar& car) { return *car.Bodyobj->GetComponent<Collider>(); }
    int Fired(const char* trigger) { return Camfollow::Obj->Cameranim->TriggerCount(trigger); }

    UIcontrol* ui = nullptr;
};

TEST_F(ContactsTest, TrafficContactCrashesUnlessShielded) {
    struct Case {
        const char* name;
        bool shield;
        float health;   // before the contact
        float after;
        bool stops;
    };
    // The stopping case last: its pages stay scheduled.
    for (Case c : {Case{"shielded", true, 100, 100, false}, Case{"shielded, knocked down to nothing", true, 0, 0, false},
                   Case{"worn down but alive", false, 150, 50, false}, Case{"full health", false, 100, 0, true}}) {
        SCOPED_TRACE(c.name);
        bike->Dontcrashnow = c.shield;
        bike->Health = c.health;
        const int shakes = Fired("Shakenow"), crashes = bike->Crashes;
        MovingAICar& car = Vehicle(3, -1.5f);
        Touch(BodyOf(car));
        EXPECT_FLOAT_EQ(bike->Health, c.after);
        EXPECT_EQ(Gamecontrol::Gamestopnow, c.stops);
        EXPECT_EQ(bike->Crashes, crashes + (c.stops ? 1 : 0));
        EXPECT_EQ(bike->IsInvoking("Showcrashedpage"), c.stops);
        EXPECT_EQ(ui->IsInvoking("Showresumepage"), c.stops);
        // Struck either way: knocked off the traffic's layer, thrown towards its own side.
        EXPECT_EQ(Fired("Shakenow"), shakes + 1);
        EXPECT_EQ(car.Bodyobj->Layer(), Layers::StruckVehicle);
        EXPECT_TRUE(car.IsCrashed);
        EXPECT_EQ(car.Crashdirection, -1);
        EXPECT_TRUE(car.IsInvoking("Makecrashfalse"));
    }
}

TEST_F(ContactsTest, AContactWhileStoppedChangesNothing) {
    MovingAICar& first = Vehicle();
    Touch(BodyOf(first));
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    Step(30);  // the pages are on their way
    const int crashes = bike->Crashes;
    const std::string page(ui->Currentpage());
    MovingAICar& second = Vehicle(4, 1);
    Touch(BodyOf(second));
    EXPECT_EQ(bike->Crashes, crashes);
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(ui->Currentpage(), page);
    // Still one resume offer on its way, due when the first crash scheduled it.
    Step(70);
    EXPECT_EQ(ui->Currentpage(), "resume");
    Step(1);
    EXPECT_FLOAT_EQ(ui->resettimervalue, UIcontrol::kResumeOfferSeconds - 0.02f);
}

TEST_F(ContactsTest, KnocksCostTenAndNeverStopButTheNextVehicleDoes) {
    Collider& post = Thing("Untagged");
    for (int i = 0; i < 10; ++i) Touch(post);
    EXPECT_FLOAT_EQ(bike->Health, 0);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(Fired("Shakeslight"), 10);
    Touch(*static_cast<Collider*>(&Thing(std::string(Tags::Base))));  // the road costs nothing
    EXPECT_FLOAT_EQ(bike->Health, 0);
    // While boosting a knock is not even felt.
    bike->IsBooster = true;
    Touch(post);
    EXPECT_EQ(Fired("Shakeslight"), 10);
    bike->IsBooster = false;
    Touch(BodyOf(Vehicle()));
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
}

TEST_F(ContactsTest, TriggersScoreCollectAndCap) {
    bike->Boostercount = 85;
    Collider& pass = Thing(std::string(Tags::Scoretrigger), "Scoretrigger", true);
    Enter(pass);
    EXPECT_FALSE(pass.GetGameObject().ActiveSelf());  // one score a pass
    EXPECT_FLOAT_EQ(bike->Boostercount, 95);
    EXPECT_EQ(ui->Overtakenvehiclecount, 1);
    EXPECT_EQ(ui->OvertakeHeavyvehilcecount, 0);  // free ride: no heavy-vehicle mission
    int popups = 0;
    for (Text* t : ui->Scoretexts) popups += t->GetGameObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(popups, 1);

    Collider& booster = Thing(std::string(Tags::Booster), "Booster", true);
    Enter(booster);
    EXPECT_FLOAT_EQ(bike->Boostercount, 100);  // never past full
    EXPECT_FLOAT_EQ(ui->Boosterfillimg->fillAmount, 1.0f);
    EXPECT_FALSE(booster.GetGameObject().ActiveSelf());

    Collider& coin = Thing(std::string(Tags::Coin), "Coin", true);
    Enter(coin);
    EXPECT_TRUE(coin.GetGameObject().ActiveSelf());  // shrunk out of sight, still there
    EXPECT_EQ(coin.GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 1);
    EXPECT_EQ(ui->Ingamecollectedcoins->text, "1");

    Collider& fake = Thing(std::string(Tags::Dummycoin), "Dummycoin", true);
    Enter(fake);
    EXPECT_FALSE(fake.GetGameObject().ActiveSelf());
    EXPECT_EQ(Gamecontrol::Collectedcoins, 1);  // nothing counted
}

TEST_F(ContactsTest, OvertakesCoinsAndPickupsEachRingACueOfTheirOwn) {
    ASSERT_TRUE(bike->Coinsound && bike->Coinclip && bike->Pickupclip && bike->Overtakeclip);
    EXPECT_NE(bike->Overtakeclip, bike->Coinclip);
    EXPECT_NE(bike->Pickupclip, bike->Coinclip);
    EXPECT_NE(bike->Pickupclip, bike->Overtakeclip);
    const struct {
        std::string_view tag;
        ClipRef cue;
    } cases[] = {{Tags::Scoretrigger, bike->Overtakeclip},
                 {Tags::Coin, bike->Coinclip},
                 {Tags::Booster, bike->Pickupclip},
                 {Tags::Magnet, bike->Pickupclip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag));
        bike->Coinsound->Stop();  // drops the one-shots still ringing
        Enter(Thing(std::string(c.tag), std::string(c.tag), true));
        ASSERT_EQ(bike->Coinsound->OneShots().size(), 1u);
        EXPECT_EQ(bike->Coinsound->OneShots()[0].clip, c.cue);
    }
}

// Home from the pause page while the bike stands in a line of coins: the results page pays what
// the run had, and a coin touched after it neither counts nor goes unpaid.
TEST_F(ContactsTest, ACoinTouchedAfterTheResultsPageCreditedIsNotCounted) {
    Enter(Thing(std::string(Tags::Coin), "Coin", true));
    ui->Showpauseset();
    ui->Homeclicked();
    ASSERT_EQ(ui->Currentpage(), "results");
    EXPECT_EQ(Upgradepage::CheckCash(), 1);
    Enter(Thing(std::string(Tags::Coin), "Coin", true));
    Step(5);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 1);
    EXPECT_EQ(ui->Ingamecollectedcoins->text, "1");
    EXPECT_EQ(Upgradepage::CheckCash(), 1);
}

TEST_F(ContactsTest, ASecondMagnetRunsSevenSecondsFromItsOwnPickup) {
    Enter(Thing(std::string(Tags::Magnet), "Magnet", true));
    EXPECT_TRUE(Gamecontrol::Magnetpower);
    Step(250);  // 5 s
    Enter(Thing(std::string(Tags::Magnet), "Magnet", true));
    Step(340);  // 6.8 s after the second
    EXPECT_TRUE(Gamecontrol::Magnetpower);
    Step(15);
    EXPECT_FALSE(Gamecontrol::Magnetpower);
    EXPECT_FALSE(bike->Magneteffect->ActiveSelf());
}

TEST_F(ContactsTest, GoalsCompleteOnceAndKeepTheirShield) {
    struct Case {
        const char* name;
        int missiontype;
        int target;
    };
    for (Case c : {Case{"coins", 0, 3}, Case{"heavy vehicles", 2, 2}, Case{"stunts", 4, 3}}) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        Menupage::Missionmode = true;
        StartQuietRide();
        Release();
        ui = UIcontrol::Obj.Get();
        ui->Missiontype = c.missiontype;
        ui->Coinstarget = ui->Overtakevehicletarget = ui->Stuntstarget = c.target;
        // A resume a moment before leaves a shield timer running; the goal's shield outlasts it.
        bike->Resumegamenow();
        Step(60);
        for (int i = 0; i < c.target + 2; ++i) {
            if (c.missiontype == 0) Enter(Thing(std::string(Tags::Coin), "Coin", true));
            if (c.missiontype == 2) {
                Enter(Thing(std::string(Tags::Scoretrigger), "Scoretrigger", true));  // not heavy: no count
                Enter(Thing(std::string(Tags::Scoretrigger), "HeavyScoretrigger", true));
            }
            if (c.missiontype == 4) bike->Downforce();
            EXPECT_EQ(bike->Missionfinished, i + 1 >= c.target) << "after " << i + 1;
        }
        EXPECT_TRUE(ui->IsInvoking("ShowmissionFinished"));
        Step(1);
        EXPECT_EQ(ui->MissionText->text, "MISSION COMPLETED!");
        EXPECT_FALSE(ui->Challengefailed);
        Step(100);  // past the resume's 3 s shield, before the results page
        EXPECT_TRUE(bike->Dontcrashnow);
        EXPECT_TRUE(bike->Shieldobj->ActiveSelf());
        EXPECT_TRUE(ui->IsInvoking("Showresultspage"));
    }
}

TEST_F(ContactsTest, ARampLaunchesTheBikeAndTheLandingPushCountsAStunt) {
    MovingAICar& carrier = Vehicle(16);
    ASSERT_NE(carrier.Rampobj, nullptr);
    // The ramp's sloped collider sits on a part under its plate; the whole ramp goes.
    Collider* slope = carrier.Rampobj->GetComponentInChildren<Collider>();
    ASSERT_NE(slope, nullptr);
    ASSERT_NE(&slope->GetGameObject(), carrier.Rampobj);
    Touch(*slope);
    EXPECT_TRUE(bike->IsInAir);
    EXPECT_FALSE(carrier.Rampobj->ActiveSelf());
    EXPECT_EQ(bike->GetGameObject().Layer(), Layers::AirborneBike);
    EXPECT_GE(body->Velocity().y, bike->Rampjumpspeed);
    EXPECT_EQ(bike->Carjumpanim->TriggerCount("Jump"), 1);
    // Still rising: touching the road is no landing yet.
    Collider& road = Thing(std::string(Tags::Base));
    Touch(road, 5);
    EXPECT_TRUE(bike->IsInAir);
    const float energy = bike->Boostercount;
    Step(50);
    EXPECT_EQ(bike->Stunts, 1);
    EXPECT_FLOAT_EQ(bike->Boostercount, std::min(100.0f, energy + 10));
    Touch(road, -3);
    EXPECT_FALSE(bike->IsInAir);
    EXPECT_EQ(bike->GetGameObject().Layer(), Layers::Default);
}

TEST_F(ContactsTest, StopFreezesTrafficASecondLaterAndResumeShieldsThreeSeconds) {
    MovingAICar& car = Vehicle();
    bike->EnableMagnet();
    Gamecontrol::Accel = Gamecontrol::Leftlean = true;
    bike->Stopgamenow();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(Gamecontrol::Magnetpower);
    Step(49);
    EXPECT_FALSE(car.Myrigidbody->IsKinematic());
    Step(2);
    EXPECT_TRUE(car.Myrigidbody->IsKinematic());
    bike->Health = -100;
    bike->Resumegamenow();
    EXPECT_FALSE(car.Myrigidbody->IsKinematic());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FLOAT_EQ(bike->Health, 100);
    EXPECT_FALSE(Gamecontrol::Accel || Gamecontrol::Leftlean);
    EXPECT_TRUE(bike->Dontcrashnow);
    Step(149);
    EXPECT_TRUE(bike->Shieldobj->ActiveSelf());
    Step(2);
    EXPECT_FALSE(bike->Dontcrashnow);
    EXPECT_FALSE(bike->Shieldobj->ActiveSelf());
}

TEST_F(ContactsTest, NothingPushesTheBikePastTheRoadsLimit) {
    // Pressed against the left limit, shielded, with something solid overlapping its right side
    // all the way along: every step the contact pushes the bike outwards, and every step it must
    // still stand within the limit.
    bike->Dontcrashnow = true;
    Gamecontrol::Leftlean = true;
    for (int i = 0; i < 60 && !bike->Reachedboundarieds; ++i) Step();
    ASSERT_TRUE(bike->Reachedboundarieds);
    Collider& wall = Thing("Untagged", "Wall");
    static_cast<BoxCollider&>(wall).SetSize({1.0f, 2.0f, 400.0f});
    wall.GetTransform().SetPosition({-4.3f, 0, BikePosition().z + 150});
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        worst = std::max(worst, std::fabs(BikePosition().x));
    }
    EXPECT_GT(Fired("Shakeslight"), 0) << "the wall was never touched";
    EXPECT_LE(worst, 5.0f + 1e-4f);
    // Steering still moves it across as before.
    wall.GetGameObject().SetActive(false);
    Gamecontrol::Leftlean = false;
    Gamecontrol::Rightlean = true;
    Step(40);
    EXPECT_GT(BikePosition().x, -5.0f + 1.0f);
}

TEST_F(ContactsTest, RidingIntoAVehicleCrashesThroughPhysics) {
    // A vehicle just ahead in the bike's lane: the bike at 40 m/s catches it within a second.
    GameObject* root = Instantiate(Resources::Vehicle(3), {0, 0, BikePosition().z + 15});
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 100 && !Gamecontrol::Gamestopnow; ++i) Step();
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(bike->Crashes, 1);
    EXPECT_FLOAT_EQ(bike->Health, 0);
}

}  // namespace
}  // namespace lw
