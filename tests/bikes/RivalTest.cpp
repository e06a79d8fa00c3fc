// The rival rider: its release and top speed, its probes and dodging, its timed boost, its
// contacts with traffic and its arrival at the race's finish; and whole races.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bikes/AIcontrol.h"
#include "bikes/Nametag.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "support/RideFixture.h"
#include "traffic/MovingAICar.h"

namespace lw {
namespace {

class RivalTest : public test::RideFixture {
protected:
    // A race on an empty road unless a test asks for traffic.
    void StartRace(bool traffic = false) {
        Menupage::IsMultiplayer = true;
        if (traffic) StartRide();
        else StartQuietRide();
        ASSERT_TRUE(AIcontrol::Obj);
        rival = AIcontrol::Obj.Get();
        rivalBody = rival->GetGameObject().GetComponent<Rigidbody>();
        ASSERT_NE(rivalBody, nullptr);
        Step();  // every Start has run: the rival's top speed is drawn
    }
    void ReleaseRival() {
        while (AIcontrol::Intronow) Step();
    }
    void RunSeconds(double s) { Step(static_cast<int>(s * 50 + 0.5)); }
    // The race's finish out of the way, for a test that rides on past where it stood.
    void NoFinish() {
        ASSERT_TRUE(Ui().Checkpointobj);
        Ui().Checkpointobj->SetActive(false);
    }
    // The road without the edges the side probes see, for a test of the probes ahead alone.
    void NoEdges() {
        for (const auto& o : world->Objects())
            if (!o->Destroyed() && o->Name() == "Rivaledges") o->SetActive(false);
    }
    Vector3 RivalPosition() const { return rival->GetTransform().Position(); }
    UIcontrol& Ui() { return *UIcontrol::Obj; }

    // A solid box tagged as traffic, on no probe layer, kept `ahead` m in front of the rival's
    // nose wherever the rival goes, so that its forward probe keeps seeing it.
    GameObject& Obstacle() {
        GameObject& o = world->CreateObject("Obstacle");
        o.SetTag(std::string(Tags::AI));
        o.AddComponent<BoxCollider>().SetSize({0.6f, 2.0f, 1.0f});
        return o;
    }
    void KeepAhead(GameObject& o, float ahead) {
        const Vector3 p = RivalPosition();
        o.GetTransform().SetPosition({p.x, 0.6f, p.z + ahead});
    }

    AIcontrol* rival = nullptr;
    Rigidbody* rivalBody = nullptr;
};

// Top speed, and the physics steps after the release at which the rival first rides at it: one
// with 50 (it drops from 60 at once), eight seconds with 140.
struct TopSpeedCase {
    float maxspeed;
    int steps;
};

class RivalTopSpeed : public RivalTest, public ::testing::WithParamInterface<TopSpeedCase> {};

TEST_P(RivalTopSpeed, ClimbsFromSixtyToItsTopSpeedAtTenPerSecondAfterTheRelease) {
    const TopSpeedCase c = GetParam();
    StartRace();
    rival->Maxspeed = c.maxspeed;
    ReleaseRival();
    int steps = 0;
    float before = 0;
    while (steps < 1000) {
        Step();
        ++steps;
        if (rivalBody->Velocity().z >= c.maxspeed - 1e-3f) break;
        before = rivalBody->Velocity().z;
    }
    EXPECT_NEAR(steps, c.steps, 2);
    EXPECT_NEAR(rivalBody->Velocity().z, c.maxspeed, 1e-3f);
    if (c.steps > 1) EXPECT_GE(before, 60.0f);  // never below its start on the way up
    RunSeconds(2);
    EXPECT_FLOAT_EQ(rivalBody->Velocity().z, c.maxspeed) << "held at its top speed";
}

INSTANTIATE_TEST_SUITE_P(Rival, RivalTopSpeed,
                         ::testing::Values(TopSpeedCase{50, 1}, TopSpeedCase{100, 200}, TopSpeedCase{140, 400}));

TEST_F(RivalTest, HeldThroughTheIntroAndReleasedWithThePlayer) {
    StartRace();
    const float z0 = RivalPosition().z;
    RunSeconds(4.5);
    EXPECT_TRUE(AIcontrol::Intronow);
    EXPECT_NEAR(RivalPosition().z, z0, 0.05f);
    ReleaseRival();
    EXPECT_FALSE(Gamecontrol::Intronow);
    EXPECT_NEAR(world->TimeSinceSceneLoad(), 5.0, 0.03);
    RunSeconds(1);
    EXPECT_GT(RivalPosition().z, z0 + 45);
    EXPECT_NEAR(AIcontrol::Travelleddistance, (RivalPosition().z - z0) * 0.25f, 0.5f);
}

TEST_F(RivalTest, TrafficAheadWithTheLeftLaneClearSteersLeftToTheRoadsEdgeAndNoFurther) {
    StartRace();
    NoEdges();
    ReleaseRival();
    GameObject& ahead = Obstacle();
    KeepAhead(ahead, 15);
    std::vector<float> steer, xs;
    for (int i = 0; i < 120; ++i) {
        Step();
        KeepAhead(ahead, 15);
        steer.push_back(AIcontrol::Steerinput);
        xs.push_back(RivalPosition().x);
    }
    EXPECT_TRUE(AIcontrol::Leftlean);
    EXPECT_FALSE(AIcontrol::Rightlean);
    EXPECT_FALSE(rival->Checkedges);
    // Seen at the first step; the lean is per frame of speed / 100, so at 60 m/s full steer
    // comes at the second frame.
    EXPECT_LT(steer[0], 0.0f);
    EXPECT_FLOAT_EQ(steer[1], -1.0f);
    // Full steer moves it 0.2 m a step, toward the left edge, where it stops.
    for (size_t i = 3; i < xs.size(); ++i) {
        EXPECT_GE(xs[i], -5.0f);
        if (xs[i - 1] > -4.8f) EXPECT_NEAR(xs[i - 1] - xs[i], 0.2f, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(xs.back(), -5.0f);
    EXPECT_TRUE(rival->Reachedboundaries);

    // Clear road again: the flags reset together and the steering decays to nothing.
    ahead.SetActive(false);
    Step();
    EXPECT_FALSE(AIcontrol::Leftlean || AIcontrol::Rightlean || rival->Checkedges || rival->CheckLeftandRight);
    float last = AIcontrol::Steerinput;
    EXPECT_GT(last, -1.0f);
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_GT(AIcontrol::Steerinput, last - 1e-6f);
        EXPECT_LE(AIcontrol::Steerinput, 0.0f);
        last = AIcontrol::Steerinput;
    }
    EXPECT_NEAR(AIcontrol::Steerinput, 0.0f, 1e-3f);
}

TEST_F(RivalTest, ABlockedLeftLaneOrTrafficBesideChoosesTheOtherWay) {
    StartRace();
    NoEdges();
    ReleaseRival();
    GameObject& ahead = Obstacle();
    // Something solid down the lane to the left: right.
    GameObject& leftLane = Obstacle();
    leftLane.SetTag("Untagged");
    auto keepLeftLane = [&] {
        const Vector3 p = RivalPosition();
        leftLane.GetTransform().SetPosition({p.x - 2.0f, 0.6f, p.z + 20});
    };
    for (int i = 0; i < 10; ++i) {
        KeepAhead(ahead, 15);
        keepLeftLane();
        Step();
    }
    EXPECT_TRUE(AIcontrol::Rightlean);
    EXPECT_FALSE(AIcontrol::Leftlean);
    EXPECT_GT(RivalPosition().x, 2.5f);
    leftLane.SetActive(false);

    // A traffic vehicle beside it on the right, seen by the side probe through the vehicle's
    // sensing box: left, decided by the side probe, even with the left lane blocked.
    GameObject* beside = Instantiate(Resources::Vehicle(1), {RivalPosition().x + 3.0f, 0, RivalPosition().z});
    ASSERT_NE(beside, nullptr);
    Step();
    ASSERT_TRUE(beside->GetComponentInChildren<MovingAICar>());
    GameObject& car = beside->GetComponentInChildren<MovingAICar>()->GetGameObject();
    leftLane.SetActive(true);
    for (int i = 0; i < 3; ++i) {
        KeepAhead(ahead, 15);
        keepLeftLane();
        const Vector3 p = RivalPosition();
        car.GetTransform().SetPosition({p.x + 3.0f, 0, p.z});
        Step();
    }
    EXPECT_TRUE(rival->Checkedges);
    EXPECT_TRUE(AIcontrol::Leftlean);
    EXPECT_FALSE(AIcontrol::Rightlean);
}

TEST_F(RivalTest, AVehicleAheadInItsOwnLaneIsDodgedThroughItsOvertakingWall) {
    // A traffic vehicle's overtaking trigger reaches into the next lanes; the left-forward probe
    // sees through it to the clear lane, so the rival goes left rather than always right.
    StartRace();
    ReleaseRival();
    const Vector3 p = RivalPosition();
    GameObject* car = Instantiate(Resources::Vehicle(1), {p.x, 0, p.z + 25});
    ASSERT_NE(car, nullptr);
    for (int i = 0; i < 5 && !AIcontrol::Leftlean && !AIcontrol::Rightlean; ++i) Step();
    EXPECT_TRUE(rival->CheckLeftandRight);
    EXPECT_TRUE(AIcontrol::Leftlean);
    EXPECT_FALSE(AIcontrol::Rightlean);
}

TEST_F(RivalTest, TwoHitsWithinTwoSecondsHoldTheSpeedOnceAndAccelerateAgainOnce) {
    StartRace();
    ReleaseRival();
    RunSeconds(1);
    GameObject& car = Obstacle();
    Collision hit;
    hit.collider = car.GetComponent<Collider>();
    const float speed = rival->speed;
    rival->OnCollisionEnter(hit);
    EXPECT_TRUE(AIcontrol::Deaccel);
    RunSeconds(1);
    rival->OnCollisionEnter(hit);  // still held: schedules nothing more
    EXPECT_NEAR(rival->speed, speed, 1e-3f) << "accelerate and brake cancel";
    RunSeconds(1.02);
    EXPECT_FALSE(AIcontrol::Deaccel) << "released two seconds after the first hit";
    EXPECT_TRUE(AIcontrol::Accel);
    // A third hit now is held for its own two seconds: no second release from the earlier hit.
    rival->OnCollisionEnter(hit);
    RunSeconds(1.5);
    EXPECT_TRUE(AIcontrol::Deaccel);
    RunSeconds(0.6);
    EXPECT_FALSE(AIcontrol::Deaccel);

    // Only traffic holds it.
    car.SetTag("Untagged");
    rival->OnCollisionEnter(hit);
    EXPECT_FALSE(AIcontrol::Deaccel);
}

TEST_F(RivalTest, BoostsFirstAtThirtyFiveSecondsThenEveryFortyFiveForFourSeconds) {
    StartRace();
    NoFinish();
    rival->Maxspeed = 80;
    rival->Boostermaxspeed = 100;
    GameObject* flame = rival->Nitroeffect;
    ASSERT_NE(flame, nullptr);
    std::vector<double> starts, ends;
    float afterBoost = 0;
    bool was = false;
    while (world->TimeSinceSceneLoad() < 131) {
        Step();
        // The boost's speed is written to the body from the step after it begins.
        if (AIcontrol::Boosterclicked && was) EXPECT_GE(rivalBody->Velocity().z, 100.0f - 1e-3f);
        if (AIcontrol::Boosterclicked != was) {
            (AIcontrol::Boosterclicked ? starts : ends).push_back(world->TimeSinceSceneLoad());
            if (!AIcontrol::Boosterclicked && ends.size() == 1) afterBoost = rival->speed;
            EXPECT_EQ(flame->ActiveSelf(), AIcontrol::Boosterclicked);
            was = AIcontrol::Boosterclicked;
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_EQ(ends.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(starts[i], 35.0 + 45.0 * static_cast<double>(i), 0.03);
        EXPECT_NEAR(ends[i], starts[i] + 4.0, 0.03);
    }
    // Down to 40 when it ends (the frame's throttle adds its 0.2), back under the same top speed.
    EXPECT_GE(afterBoost, 40.0f);
    EXPECT_LE(afterBoost, 40.21f);
    EXPECT_FLOAT_EQ(rival->Maxspeed, 80.0f);
}

TEST_F(RivalTest, TheGaugeBoostHoldsItsSpeedWhileTheTimedBoostRunsAndTheGaugeLasts) {
    StartRace();
    rival->Maxspeed = 60;
    rival->Boostermaxspeed = 80;
    rival->Boostercount = 20;  // two seconds of gauge
    ReleaseRival();
    rival->Enablebooster();
    Step(2);
    EXPECT_TRUE(rival->IsBooster);
    // Chosen once at its start, from the timed boost's speed and top speed: clamp(80 + 20, 80, 100).
    EXPECT_FLOAT_EQ(rival->Boostermaxspeed, 100.0f);
    RunSeconds(1.5);
    EXPECT_TRUE(rival->IsBooster);
    EXPECT_NEAR(rivalBody->Velocity().z, 100.0f, 0.3f);
    RunSeconds(1.0);
    EXPECT_FALSE(rival->IsBooster) << "the gauge ran out";
    EXPECT_FALSE(rival->Nitroeffect->ActiveSelf() && !AIcontrol::Boosterclicked);
    EXPECT_GT(rivalBody->Velocity().z, 100.0f) << "still climbing while the timed boost lasts";
}

TEST_F(RivalTest, ANewRaceStartsFromCleanClassWideValues) {
    // What a race that ended mid-boost and far down the road would leave behind.
    AIcontrol::Boosterclicked = true;
    AIcontrol::Deaccel = true;
    AIcontrol::Leftlean = true;
    AIcontrol::Steerinput = -0.7f;
    AIcontrol::Travelleddistance = 1800;
    AIcontrol::Intronow = false;
    StartRace();
    EXPECT_FALSE(AIcontrol::Boosterclicked || AIcontrol::Deaccel || AIcontrol::Leftlean);
    EXPECT_EQ(AIcontrol::Steerinput, 0.0f);
    EXPECT_EQ(AIcontrol::Travelleddistance, 0.0f);
    EXPECT_TRUE(AIcontrol::Intronow);
    Step();
    EXPECT_FLOAT_EQ(Ui().AIplayericon->GetComponent<Widget>()->offset.x, 0.0f) << "the marker starts at the start";
    rival->Maxspeed = 50;
    ReleaseRival();
    Step();
    EXPECT_FLOAT_EQ(rivalBody->Velocity().z, 50.0f) << "held to its top speed from the first step";
}

TEST_F(RivalTest, ARivalThatRidesThePlayersBikeWearsItsOwnPaint) {
    Upgradepage::Bikeindexvalue = 0;
    StartRace();
    auto bodyMesh = [](Behaviour& b) {
        return b.GetGameObject().GetTransform().Find("Chasis")->Find("Carbody")->GetGameObject().GetComponent<MeshRenderer>()->GetMesh();
    };
    ASSERT_TRUE(rival->Rivalpaint);
    EXPECT_EQ(bodyMesh(*rival), rival->Rivalpaint);
    EXPECT_NE(bodyMesh(*bike), rival->Rivalpaint);
    // Its livery keeps coarser levels for far away, in its own colours too.
    const MeshRenderer* look = rival->GetGameObject().GetTransform().Find("Chasis")->Find("Carbody")->GetGameObject().GetComponent<MeshRenderer>();
    auto wears = [](const Mesh& m, const Color& c) {
        return std::any_of(m.vertices.begin(), m.vertices.end(), [&](const Vertex& v) { return v.color == c; });
    };
    const Color rivalTrim{0.70f, 1.0f, 0.12f};
    ASSERT_TRUE(wears(*rival->Rivalpaint, rivalTrim));
    ASSERT_EQ(look->LodCount(), 2);
    for (int i = 0; i < look->LodCount(); ++i) {
        ASSERT_TRUE(look->LodAt(i).mesh);
        EXPECT_TRUE(wears(*look->LodAt(i).mesh, rivalTrim)) << "level " << i;
        EXPECT_LT(look->LodAt(i).mesh->indices.size(), rival->Rivalpaint->indices.size());
    }
    // The player's bike keeps the table's paint even when it is the same bike as the rival's.
    GameObject* same = Instantiate(Resources::SportCar(1), {0, 0, 50});
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(bodyMesh(*same->GetComponent<Gamecontrol>()), bodyMesh(*bike));
}

TEST_F(RivalTest, TheRivalStrikesWithOneBoxRoundItsBikeThePlayerWithTheBoxesThatFollowTheDrawing) {
    // Each box of a fast body is swept every physics step, and the rival's probes look down its
    // middle only: it rides on one box, the player's bike on those round the drawn bike and rider.
    StartRace();
    auto solid = [](const GameObject& o) {
        std::vector<Collider*> all, on;
        o.GetComponents(all);
        for (Collider* c : all)
            if (c->Enabled() && !c->IsTrigger()) on.push_back(c);
        return on;
    };
    const std::vector<Collider*> rivalBoxes = solid(rival->GetGameObject());
    ASSERT_EQ(rivalBoxes.size(), 1u);
    EXPECT_EQ(rivalBoxes[0], rival->Bikebox);
    const BoundingBox box = rivalBoxes[0]->Bounds();
    EXPECT_NEAR(box.Max().x - box.Min().x, 0.7f, 1e-3f);
    EXPECT_NEAR(box.Max().y - box.Min().y, 1.3f, 1e-3f);
    const std::vector<Collider*> playerBoxes = solid(bike->GetGameObject());
    EXPECT_GT(playerBoxes.size(), 20u);
    EXPECT_EQ(playerBoxes.size(), bike->Strikeboxes.size()) << "the player's bike rides on its strike boxes alone";
}

TEST_F(RivalTest, TheNameTagFollowsTheRivalInTheChaseViewAndSaysHowFarBehindWhenBehindTheCamera) {
    StartRace();
    Nametag* tag = world->FindObjectOfType<Nametag>();
    ASSERT_NE(tag, nullptr);
    ReleaseRival();
    RunSeconds(3);  // the rival, faster, is ahead of the player and the camera
    ASSERT_GT(RivalPosition().z, BikePosition().z + 10);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_TRUE(tag->Showing());
    EXPECT_NE(tag->Label->text.find("RIVAL"), std::string::npos);
    EXPECT_NE(tag->Label->text.find(" +"), std::string::npos) << "says how far ahead";
    EXPECT_EQ(tag->Label->color.g, tag->Aheadcolor.g);
    // Over the rival: right of the middle, as it rides right of the player, and above the
    // screen's middle line, being far ahead.
    const Vector2 canvas = world->Module<UISystem>().CanvasSize();
    EXPECT_GT(tag->Label->offset.x, canvas.x * 0.5f);
    EXPECT_LT(tag->Label->offset.y, canvas.y * 0.6f);
    // Not over the pause page.
    Ui().Showpauseset();
    world->Frame(World::kFixedStep);
    EXPECT_FALSE(tag->Showing());
    Ui().Hidepauseset();
    world->Frame(World::kFixedStep);
    EXPECT_TRUE(tag->Showing());
    // Behind the camera: the tag still says how far behind, in the behind colour, from its place
    // under the race's bar; beyond the fog's reach it goes.
    rival->GetTransform().SetPosition({2.5f, 0, BikePosition().z - 60});
    world->Frame(World::kFixedStep);
    EXPECT_TRUE(tag->Showing());
    EXPECT_EQ(tag->Label->text, Nametag::Tagtext("RIVAL", RivalPosition().z - BikePosition().z));
    EXPECT_NE(tag->Label->text.find("\xE2\x88\x92"), std::string::npos);
    EXPECT_EQ(tag->Label->color.r, tag->Behindcolor.r);
    EXPECT_EQ(tag->Label->color.b, tag->Behindcolor.b);
    EXPECT_FLOAT_EQ(tag->Label->offset.x, canvas.x * 0.5f);
    rival->GetTransform().SetPosition({2.5f, 0, BikePosition().z - 2 * tag->Farthest});
    world->Frame(World::kFixedStep);
    EXPECT_FALSE(tag->Showing());
}

TEST(Nametagtext, SaysAheadWithAPlusBehindWithAMinusAndAlongsideNothing) {
    const struct {
        float ahead;  // m
        const char* reads;
    } cases[] = {{36.2f, "RIVAL +36 m"}, {-12.4f, "RIVAL \xE2\x88\x92" "12 m"}, {0.4f, "RIVAL"},
                 {-0.4f, "RIVAL"}, {0.6f, "RIVAL +1 m"}, {-1499.6f, "RIVAL \xE2\x88\x92" "1500 m"}};
    for (const auto& c : cases) EXPECT_EQ(Nametag::Tagtext("RIVAL", c.ahead), c.reads) << c.ahead;
}

TEST_F(RivalTest, OutsideRacesThereIsNoRivalAndNoTag) {
    StartQuietRide();
    EXPECT_FALSE(AIcontrol::Obj);
    Release();
    RunSeconds(2);
    Nametag* tag = world->FindObjectOfType<Nametag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_FALSE(tag->Showing());
}

TEST(CameraViewport, PointsAheadLandInTheViewAndPointsBehindSayTheyAreBehind) {
    World w(1);
    GameObject& o = w.CreateObject("Cam");
    Camera& cam = o.AddComponent<Camera>();
    cam.SetFieldOfView(90);
    o.GetTransform().SetPosition({0, 1, 0});
    struct Case {
        Vector3 at;
        Vector3 want;
    };
    // 90 degrees tall and twice as wide: at 10 m the view is 20 m tall and 40 m wide.
    for (const Case& c : {Case{{0, 1, 10}, {0.5f, 0.5f, 10}}, Case{{20, 11, 10}, {1, 1, 10}},
                          Case{{-10, -4, 10}, {0.25f, 0.25f, 10}}, Case{{0, 1, -5}, {0.5f, 0.5f, -5}}}) {
        Vector3 v = cam.WorldToViewportPoint(c.at, 2.0f);
        EXPECT_NEAR(v.x, c.want.x, 1e-4f);
        EXPECT_NEAR(v.y, c.want.y, 1e-4f);
        EXPECT_NEAR(v.z, c.want.z, 1e-4f);
    }
    // Turned to look along +x.
    o.GetTransform().SetEulerAngles({0, 90, 0});
    Vector3 v = cam.WorldToViewportPoint({10, 1, 0}, 2.0f);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.z, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

class RaceTest : public RivalTest {
protected:
    // The finish `metres` ahead of the player's start.
    void FinishAt(float metres) {
        ASSERT_TRUE(Ui().Checkpointobj);
        Transform& gate = Ui().Checkpointobj->GetTransform();
        gate.SetPosition({gate.Position().x, gate.Position().y, BikePosition().z + metres});
    }
    Collider& Gate() { return *Ui().Checkpointobj->GetComponent<Collider>(); }
    void RunToResults(double limit = 60) {
        for (int i = 0; i < static_cast<int>(limit * 50) && Ui().Currentpage() != "results"; ++i) Step();
        ASSERT_EQ(Ui().Currentpage(), "results");
    }
};

TEST_F(RaceTest, TheFinishStandsFourTimesTheTargetAheadWithARewardOfTwoToFiveHundred) {
    StartRace();
    const int target = Ui().Multiplayertargetdistance;
    EXPECT_GE(target, 800);
    EXPECT_LT(target, 2400);
    EXPECT_EQ(Ui().Multiplayerrewardvalue % 100, 0);
    EXPECT_GE(Ui().Multiplayerrewardvalue, 200);
    EXPECT_LE(Ui().Multiplayerrewardvalue, 500);
    EXPECT_NEAR(Ui().Checkpointobj->GetTransform().Position().z, BikePosition().z + 4.0f * static_cast<float>(target), 0.01f);
    EXPECT_TRUE(Ui().Checkpointobj->CompareTag(Tags::Multiplayercheckpoint));
    EXPECT_TRUE(Gate().IsTrigger());
}

TEST_F(RaceTest, TheRivalFirstLosesTheRaceEvenWithThePlayerASecondBehind) {
    StartRace();
    ReleaseRival();
    const int cashBefore = Upgradepage::CheckCash();
    rival->OnTriggerEnter(Gate());
    RunSeconds(1);
    bike->OnTriggerEnter(Gate());
    EXPECT_EQ(Ui().Playerpostion, 2);
    EXPECT_TRUE(Ui().Challengefailed);
    RunToResults();
    EXPECT_EQ(Ui().Resultheading(), "YOU LOSE!");
    EXPECT_EQ(Gamecontrol::Collectedcoins, 0) << "no reward";
    EXPECT_EQ(Upgradepage::CheckCash(), cashBefore);
}

TEST_F(RaceTest, ThePlayerFirstWinsAndTheRivalsLaterArrivalChangesNothing) {
    StartRace();
    ReleaseRival();
    const int reward = Ui().Multiplayerrewardvalue;
    bike->OnTriggerEnter(Gate());
    const double arrived = world->TimeSinceSceneLoad();
    RunSeconds(1);
    rival->OnTriggerEnter(Gate());
    EXPECT_EQ(Ui().Playerpostion, 2);
    EXPECT_FALSE(Ui().Challengefailed);
    EXPECT_FALSE(Ui().IsInvoking("ShowmultiplayerLevelfinished") && Ui().Currentpage() == "results");
    RunToResults();
    EXPECT_NEAR(world->TimeSinceSceneLoad() - arrived, 2.5, 0.03);
    EXPECT_EQ(Ui().Resultheading(), "YOU WON!");
    EXPECT_EQ(Gamecontrol::Collectedcoins, reward);
    EXPECT_EQ(Upgradepage::CheckCash(), reward) << "credited once";
    RunSeconds(5);
    EXPECT_EQ(Upgradepage::CheckCash(), reward);
}

TEST_F(RaceTest, AWholeRaceIsWonByTheFirstToRideThroughTheFinish) {
    // The player boosting at 70 m/s against a rival held to 50, to a finish 400 m on.
    StartRace();
    rival->Maxspeed = 50;
    FinishAt(400);
    ReleaseRival();
    bike->Boostercount = 100;
    Control("Accelnow").Press();
    Control("BoosterClicked").Press();
    RunToResults();
    EXPECT_EQ(Ui().Resultheading(), "YOU WON!");
    EXPECT_EQ(Gamecontrol::Collectedcoins, Ui().Multiplayerrewardvalue);
}

TEST_F(RaceTest, AWholeRaceIsLostToARivalThatRidesThroughTheFinishFirst) {
    StartRace();
    rival->Maxspeed = 140;
    FinishAt(1200);
    ReleaseRival();
    Control("Accelnow").Press();
    RunToResults();
    EXPECT_EQ(Ui().Resultheading(), "YOU LOSE!");
    EXPECT_EQ(Ui().Playerpostion, 1) << "the player never got there";
    EXPECT_GT(AIcontrol::Travelleddistance, 300.0f);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
}

TEST_F(RaceTest, TheResultsSayByHowMuchARaceWasWonOrLost) {
    const struct {
        bool playerFirst;
        float behind;  // m the other rider is behind the first, as the first rides through
        const char* heading;
        const char* says;
    } cases[] = {{true, 120.2f, "YOU WON!", "BY 120 m"}, {false, 36.6f, "YOU LOSE!", "BY 37 m"},
                 {true, 0.3f, "YOU WON!", "BY LESS THAN 1 m"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        StartRace();
        NoFinish();
        Step();  // held at the start, so that neither moves between the arrival and its count
        Text* line = FindWidget<Text>(*world, "Racemargintext", true);
        ASSERT_NE(line, nullptr);
        const Vector3 p = BikePosition();
        rival->GetTransform().SetPosition({2.5f, p.y, p.z + (c.playerFirst ? -c.behind : c.behind)});
        if (c.playerFirst) bike->OnTriggerEnter(Gate());
        else rival->OnTriggerEnter(Gate());
        Step();
        // The second rider's arrival, well after, changes nothing.
        RunSeconds(1);
        if (c.playerFirst) rival->OnTriggerEnter(Gate());
        else bike->OnTriggerEnter(Gate());
        EXPECT_FALSE(line->GetGameObject().ActiveInHierarchy()) << "not before the results page";
        RunToResults();
        Step();
        EXPECT_EQ(Ui().Resultheading(), c.heading);
        EXPECT_TRUE(line->GetGameObject().ActiveInHierarchy());
        EXPECT_EQ(line->text, c.says);
    }
    // A race left from the pause page has no winner and no margin.
    StartRace();
    ReleaseRival();
    Ui().Showpauseset();
    Ui().Homeclicked();
    Step();
    EXPECT_EQ(Ui().Currentpage(), "results");
    EXPECT_FALSE(FindWidget<Text>(*world, "Racemargintext", true)->GetGameObject().ActiveInHierarchy());
}

TEST_F(RaceTest, ACrashInARaceRevivesTheBikeWithNoOffer) {
    StartRace(true);
    ReleaseRival();
    RunSeconds(1);
    ASSERT_NE(Instantiate(Resources::Vehicle(3), {BikePosition().x, 0, BikePosition().z + 12}), nullptr);
    for (int i = 0; i < 100 && !Gamecontrol::Gamestopnow; ++i) Step();
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    RunSeconds(1.9);
    EXPECT_NE(Ui().Currentpage(), "resume");
    RunSeconds(0.2);
    EXPECT_FALSE(Gamecontrol::Gamestopnow) << "back on the road 2 s after the crash";
    EXPECT_TRUE(bike->Dontcrashnow);
}

TEST_F(RaceTest, ARevivalDueAfterTheRaceHasEndedLeavesTheBikeStoppedOnTheResultsPage) {
    // The rival finishes; a moment later the player crashes. The race's end stops the run and
    // shows the results 2.5 s after the rival's arrival, before the revival due 2 s after the
    // crash: the bike must not ride on, engine running, behind the results page.
    StartRace();
    ReleaseRival();
    rival->OnTriggerEnter(Gate());
    RunSeconds(1);
    bike->Health = 0;
    Collision hit;
    GameObject& car = Obstacle();
    hit.collider = car.GetComponent<Collider>();
    bike->OnCollisionEnter(hit);
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    RunToResults();
    RunSeconds(3);
    EXPECT_EQ(Ui().Currentpage(), "results");
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_FALSE(bike->Bikesound->IsPlaying());
}

TEST_F(RaceTest, TheRivalsMarkerMovesFromTheStartToTheEndOfTheBar) {
    StartRace();
    NoFinish();
    ReleaseRival();
    RunSeconds(10);
    const float bar = UIcontrol::kRaceBarLength;
    const float want = AIcontrol::Travelleddistance * bar / static_cast<float>(Ui().Multiplayertargetdistance);
    EXPECT_GT(want, 0.0f);
    EXPECT_NEAR(Ui().AIplayericon->GetComponent<Widget>()->offset.x, want, 0.5f);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// A long race through two-way traffic. The player's bike rides just behind the rival, out of
// the traffic's way, so that the traffic, which is placed ahead of the player, meets the rival;
// the finish is taken away so that the race lasts.
struct LongRace {
    double seconds = 0;        // s of racing
    float lowestX = 0, highestX = 0;  // m
    float lowestY = 0, highestY = 0;  // m
    float slowest = 1e9f;      // m/s over any whole second
    float tilt = 0;            // degrees, the most the bike leaned off upright
    int hits = 0;              // contacts with traffic
    float metres = 0;
};

class RivalLongRaceTest : public RivalTest {
protected:
    LongRace Ride(double seconds) {
        Menupage::Checkistwoway = true;
        StartRace(true);
        NoFinish();
        bike->GetGameObject().SetLayer(Layers::AirborneBike);  // passes through the traffic
        bike->Dontcrashnow = true;
        ReleaseRival();
        Gamecontrol::Accel = true;
        LongRace r;
        const float y0 = RivalPosition().y, z0 = RivalPosition().z;
        r.lowestX = r.highestX = RivalPosition().x;
        r.lowestY = r.highestY = y0;
        float lastZ = z0;
        const int steps = static_cast<int>(seconds * 50);
        for (int i = 1; i <= steps; ++i) {
            const Vector3 p = RivalPosition();
            bike->GetTransform().SetPosition({p.x, 0.0f, p.z - 25.0f});
            Step();
            const Vector3 q = RivalPosition();
            r.lowestX = std::min(r.lowestX, q.x);
            r.highestX = std::max(r.highestX, q.x);
            r.lowestY = std::min(r.lowestY, q.y);
            r.highestY = std::max(r.highestY, q.y);
            const Vector3 up = rival->GetTransform().Up();
            r.tilt = std::max(r.tilt, std::acos(Clamp(up.y, -1.0f, 1.0f)) * 180.0f / kPi);
            if (i % 50 == 0) {
                r.slowest = std::min(r.slowest, q.z - lastZ);
                lastZ = q.z;
            }
        }
        EXPECT_FALSE(Gamecontrol::Gamestopnow) << "the race ran on";
        r.seconds = seconds;
        r.hits = rival->Traffichits;
        r.metres = RivalPosition().z - z0;
        return r;
    }
};

TEST_F(RivalLongRaceTest, TheRivalStaysOnTheRoadUprightAndRidingThroughTenMinutesOfTwoWayTraffic) {
    const LongRace r = Ride(600);
    // Within the lanes (a push from traffic may carry it a little past for a step).
    EXPECT_GE(r.lowestX, -5.3f);
    EXPECT_LE(r.highestX, 5.3f);
    EXPECT_NEAR(r.lowestY, r.highestY, 0.05f) << "never lifted off nor sank through the road";
    EXPECT_LT(r.tilt, 1.0f);
    EXPECT_GT(r.slowest, 5.0f) << "never stuck";
    EXPECT_GT(r.metres, 600 * 45.0f);
    // It bumps traffic now and then (a knock holds its speed for 2 s); a rival whose probes saw
    // nothing would be at it every second.
    EXPECT_LT(r.hits, 400);
    std::printf("[ rival ] %.0f s: x %.2f..%.2f, y %.3f..%.3f, slowest %.1f m/s, %d traffic contacts, %.0f m\n", r.seconds,
                r.lowestX, r.highestX, r.lowestY, r.highestY, r.slowest, r.hits, r.metres);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST_F(RivalTest, ARampCarrierAheadIsTrafficToSteerRound) {
    // The rival cannot ride up a ramp: a carrier's ramp taken for something else would hold it
    // behind the carrier for good.
    StartRace();
    ReleaseRival();
    const Vector3 p = RivalPosition();
    GameObject* carrier = Instantiate(Resources::Vehicle(7), {p.x, 0, p.z + 22});
    ASSERT_NE(carrier, nullptr);
    Step();
    RaycastHit first;
    const Transform& probe = rival->RaycastForward->GetTransform();
    ASSERT_TRUE(Physics::Raycast(probe.Position(), probe.Forward(), first, AIcontrol::kProbeLength, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(first.gameObject->CompareTag(Tags::Ramp)) << "the probe meets the ramp before the body";
    EXPECT_TRUE(rival->CheckLeftandRight);
    EXPECT_TRUE(AIcontrol::Leftlean || AIcontrol::Rightlean);
}

TEST_F(RivalTest, AtTheRoadsEdgeBehindTrafficItTurnsBackIn) {
    // Pressed against the left edge with traffic ahead and nothing down the lane beyond the edge,
    // the left-forward probe alone would keep it there; the edge's side probe turns it right.
    StartRace();
    ReleaseRival();
    GameObject& ahead = Obstacle();
    rival->GetTransform().SetPosition({-5.0f, RivalPosition().y, RivalPosition().z});
    AIcontrol::Steerinput = -1;
    AIcontrol::Leftlean = true;
    for (int i = 0; i < 20; ++i) {
        KeepAhead(ahead, 15);
        Step();
    }
    EXPECT_TRUE(rival->Checkedges);
    EXPECT_TRUE(AIcontrol::Rightlean);
    EXPECT_FALSE(AIcontrol::Leftlean);
    EXPECT_GT(RivalPosition().x, -3.0f);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST_F(RivalTest, TheTrafficsSensingBoxesAreSeenByTheRivalAloneNotByTrafficBrakingBehindTraffic) {
    // A vehicle close behind another in its lane brakes: its probe must meet the body ahead, not
    // the sensing box round it that only the rival's side probes are for: with or without the
    // box it sees the same. Every kind ahead, each with its tail 2 m in front of the probe.
    StartRace();
    ReleaseRival();
    const float z = BikePosition().z;
    for (int kind = 1; kind <= Resources::VehicleCount; ++kind) {
        SCOPED_TRACE(kind);
        const float at = z + 100.0f * static_cast<float>(kind);
        GameObject* behind = Instantiate(Resources::Vehicle(3), {-4.0f, 0, at});
        GameObject* ahead = Instantiate(Resources::Vehicle(kind), {-4.0f, 0, at + 30});
        ASSERT_TRUE(behind && ahead);
        MovingAICar* car = behind->GetComponentInChildren<MovingAICar>();
        MovingAICar* front = ahead->GetComponentInChildren<MovingAICar>();
        ASSERT_TRUE(car && front);
        for (MovingAICar* c : {car, front}) c->Ismoving = false;  // both hold still
        Step();
        float tail = 1e9f;
        std::vector<Collider*> colliders;
        front->GetGameObject().GetComponents(colliders);
        for (Collider* c : colliders)
            if (!c->IsTrigger()) tail = std::min(tail, c->Bounds().Min().z);
        const float probeZ = car->Raycastobj->GetTransform().Position().z;
        Transform& t = front->GetGameObject().GetTransform();
        t.SetPosition(t.Position() + Vector3{0, 0, probeZ + 2.0f - tail});
        Step();
        const bool withSense = car->Isslowdown;
        Transform* sense = t.Find("Rivalsense");
        ASSERT_NE(sense, nullptr);
        sense->GetGameObject().SetActive(false);
        Step();
        EXPECT_EQ(withSense, car->Isslowdown) << "the sensing box changed what the vehicle behind sees";
        behind->SetActive(false);
        ahead->SetActive(false);
    }
}

}  // namespace
}  // namespace lw

