// The chase camera: its views, its place on the road's centre line, the pull-back, the hint.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BikeTable.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class CamfollowTest : public test::RideFixture {
protected:
    Camfollow& Cam() { return *Camfollow::Obj; }
    Transform& Rig() { return Cam().GetTransform(); }
};

TEST_F(CamfollowTest, TheViewsCycleOneTwoThreeAndBack) {
    StartRide();
    Release();
    struct View {
        int number;
        float fieldOfView;
        float pitch;
        bool attached;
        bool hands;
    };
    const View views[] = {{2, 40, 22, false, false}, {3, 50, 4.5f, true, true}, {1, 45, 12, false, false}};
    EXPECT_EQ(Cam().Camviewvalue, 1);
    for (const View& v : views) {
        Cam().Checkcamveiew();
        Step();
        EXPECT_EQ(Cam().Camviewvalue, v.number);
        EXPECT_EQ(Cam()._Camobj->FieldOfView(), v.fieldOfView);
        EXPECT_EQ(Cam().xrot, v.pitch);
        EXPECT_EQ(Rig().Parent() != nullptr, v.attached) << "view " << v.number;
        EXPECT_EQ(bike->Handsobj->ActiveSelf(), v.hands) << "view " << v.number;
        if (!v.attached) {
            EXPECT_NEAR(Rig().EulerAngles().x, v.pitch, 1e-3f);
        }
    }
    EXPECT_EQ(Cam().Height, 6.0f);
    EXPECT_EQ(Cam().Distance, 12.0f);
}

TEST_F(CamfollowTest, TheRigStaysOnTheCentreLineWhereverTheBikeIs) {
    StartRide();
    Release();
    Control("Rightmove").Press();
    while (BikePosition().x < 4.0f) Step();
    Control("Rightmove").Release();
    for (int view = 1; view <= 2; ++view) {
        Step(3);
        Vector3 rig = Rig().Position(), b = BikePosition();
        EXPECT_EQ(rig.x, 0.0f) << "view " << view;
        EXPECT_NEAR(rig.y, b.y + Cam().Height, 1e-3f);
        EXPECT_NEAR(rig.z, b.z - Cam().Distance, 1e-3f);
        Cam().Checkcamveiew();
    }
}

TEST_F(CamfollowTest, ThePullBackEasesInChaseViewsAndIsCancelledInFirstPerson) {
    StartRide();
    Release();
    Control("Accelnow").Press();
    Step();
    Transform& lens = Cam()._Camobj->GetTransform();
    float first = lens.LocalPosition().z;
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -3.0f);  // eased, not jumped
    Step(300);
    EXPECT_NEAR(lens.LocalPosition().z, -3.0f, 0.05f);
    Cam().Checkcamveiew();
    Cam().Checkcamveiew();
    Step();
    EXPECT_EQ(lens.LocalPosition().z, 0.0f);
    EXPECT_EQ(Cam().offsetzvalue, 0.0f);
}

TEST_F(CamfollowTest, TheCameraHintGoesWithTheFirstFirstPersonViewOnly) {
    StartRide();
    GameObject* hint = UIcontrol::Obj->Camerahelpobj;
    Step();
    ASSERT_TRUE(hint->ActiveSelf());  // shown at the start while "Camhelp" is absent
    Release();
    // The hint says what a tap does, and two taps of the button are the first-person view.
    Text* says = FindWidget<Text>(*world, "Camerahelptext");
    ASSERT_NE(says, nullptr);
    EXPECT_NE(says->text.find("twice for first person"), std::string::npos) << says->text;
    Control("Checkcamveiew").Click();
    EXPECT_TRUE(hint->ActiveSelf());
    Control("Checkcamveiew").Click();
    EXPECT_EQ(Cam().Camviewvalue, 3);
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_EQ(Prefs::GetString("Camhelp"), "true");
    Prefs::SetString("Camhelp", "kept");
    Cam().Checkcamveiew();
    Cam().Checkcamveiew();
    Cam().Checkcamveiew();
    EXPECT_EQ(Prefs::GetString("Camhelp"), "kept");  // nothing written again

    // The next run starts without the hint.
    LoadScene(Scenes::Ingame);
    Step();
    EXPECT_FALSE(UIcontrol::Obj->Camerahelpobj->ActiveSelf());
}

TEST_F(CamfollowTest, EachRoadMarkerLaysOnePiece) {
    StartRide();
    Release();
    Step(5);
    ASSERT_TRUE(Loopcontrol::Obj);
    float laid = Loopcontrol::Obj->Trackpos.z;
    EXPECT_EQ(laid, 2000.0f);  // the first marker lies just ahead of the start
    Step(100);
    EXPECT_EQ(Loopcontrol::Obj->Trackpos.z, laid);  // the dark marker is not hit again
}

// A view chosen while the intro flies its path: the first-person view sits on its mount at once
// and stays there, and the chase views that follow it stand where they should.
TEST_F(CamfollowTest, TheFirstPersonViewChosenDuringTheIntroIsOnItsMount) {
    StartRide();
    Step(100);  // 2 s into the intro's flight
    ASSERT_TRUE(Gamecontrol::Intronow);
    Control("Checkcamveiew").Click();
    Control("Checkcamveiew").Click();
    ASSERT_EQ(Cam().Camviewvalue, 3);
    Transform& mount = bike->Fpsviewobj->GetTransform();
    auto onMount = [&](const char* when) {
        EXPECT_EQ(Rig().Parent(), &mount) << when;
        EXPECT_LT((Rig().Position() - mount.Position()).Magnitude(), 1e-3f) << when;
        EXPECT_NEAR(Quaternion::Angle(Rig().Rotation(), mount.Rotation()), 0.0f, 0.01f) << when;
    };
    Step();
    onMount("just chosen");
    Step(100);
    onMount("later in the intro");
    Release();
    Step(50);
    onMount("riding");

    // Back round to view 1, after the intro and again within another run's intro.
    for (bool inIntro : {false, true}) {
        if (inIntro) {
            LoadScene(Scenes::Ingame);
            bike = Gamecontrol::Obj.Get();
            Step(60);
            Control("Checkcamveiew").Click();
            Control("Checkcamveiew").Click();
            Step(10);
        }
        Control("Checkcamveiew").Click();
        Step(inIntro ? 10 : 1);
        ASSERT_EQ(Cam().Camviewvalue, 1);
        EXPECT_EQ(Gamecontrol::Intronow, inIntro);
        Vector3 b = BikePosition();
        EXPECT_EQ(Rig().Parent(), nullptr);
        EXPECT_LT((Rig().Position() - Vector3{0, b.y + 6, b.z - 12}).Magnitude(), 1e-3f) << "in intro " << inIntro;
        EXPECT_NEAR(Rig().EulerAngles().x, 12.0f, 1e-3f);
    }
}

// The first-person rig rides on the bike, ahead of where the chase views stand: chosen before the
// release, it must still find the first piece's marker, or the road ends after one piece.
TEST_F(CamfollowTest, TheFirstPersonViewChosenDuringTheIntroStillLaysTheRoad) {
    for (int taps : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(taps) + " view changes in the intro");
        ResetSharedState();
        StartRide();
        Step(100);
        for (int tap = 0; tap < taps; ++tap) Control("Checkcamveiew").Click();
        ASSERT_EQ(Cam().Camviewvalue, 1 + taps);
        Release();
        Step(10);
        EXPECT_EQ(Loopcontrol::Obj->Trackpos.z, 2000.0f);
    }
}

// The probe must meet the markers from wherever each view puts the rig: the first-person mount
// sits on the top face of some bikes' colliders. Rather than ride kilometres between markers,
// the bike is set down a little before the newest piece's marker, and rides up to it.
TEST_F(CamfollowTest, TheRoadIsLaidAheadForEveryBikeStyleInEveryView) {
    std::map<std::string, int> styles;  // the first bike of each style
    for (const content::BikeSpec& entry : content::Bikes()) styles.emplace(entry.style, entry.number);
    ASSERT_GE(styles.size(), 5u);
    for (const auto& [style, number] : styles)
        for (int view = 1; view <= 3; ++view)
            for (bool night : {false, true})
                for (bool twoWay : {false, true}) {
                    SCOPED_TRACE(style + " bike " + std::to_string(number) + ", view " + std::to_string(view) +
                                 (night ? ", night" : ", day") + (twoWay ? ", two-way" : ", one-way"));
                    ResetSharedState();
                    Menupage::Nightmode = night;
                    Menupage::Checkistwoway = twoWay;
                    Upgradepage::Bikeindexvalue = number - 1;
                    StartRide();
                    Release();
                    for (int tap = 1; tap < view; ++tap) Control("Checkcamveiew").Click();
                    ASSERT_EQ(Cam().Camviewvalue, view);
                    Loopcontrol& road = *Loopcontrol::Obj;
                    Step(10);
                    ASSERT_EQ(road.Trackpos.z, 2000.0f);  // the first marker, just ahead of the start
                    for (int piece = 2; piece <= 4; ++piece) {
                        const float marker = road.Trackpos.z;  // the newest piece's marker, at its middle
                        Vector3 at = BikePosition();
                        bike->GetTransform().SetPosition({at.x, at.y, marker - 80.0f});
                        for (int i = 0; i < 300 && road.Trackpos.z == marker; ++i) Step();
                        ASSERT_EQ(road.Trackpos.z, marker + 2000.0f) << "no piece laid past z " << marker;
                        RaycastHit hit;
                        ASSERT_TRUE(Physics::Raycast(BikePosition() + Vector3{0, 0.3f, 0}, {0, -1, 0}, hit, 5.0f, 1u << Layers::Road));
                        ASSERT_TRUE(hit.gameObject->CompareTag(Tags::Base));
                    }
                    EXPECT_LT(body->Velocity().Magnitude(), 100.0f);  // riding, not falling
                }
}

TEST_F(CamfollowTest, WithoutABikeTheSetUpsPlayerIsKept) {
    Registry::RegisterScene("Nobike", [](World& w) {
        GameObject& target = w.CreateObject("target");
        target.GetTransform().SetPosition({1, 0, 100});
        GameObject& rig = w.CreateObject("rig");
        Camfollow& c = rig.AddComponent<Camfollow>();
        c.Player = &target;
    });
    Gamecontrol::Obj = Ref<Gamecontrol>();
    Gamecontrol::Intronow = false;
    LoadScene("Nobike");
    Step(2);
    EXPECT_TRUE(Cam().Player);
    EXPECT_EQ(Cam().Player->Name(), "target");
    EXPECT_NEAR(Rig().Position().z, 100.0f - 12.0f, 1e-3f);
    EXPECT_TRUE(Log::Contains("no path named \"Path\""));
}

}  // namespace
}  // namespace lw
