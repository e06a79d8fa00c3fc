// Where the HUD sits over the ride: the on-screen controls never cover the bike, in whatever lane
// it rides, in either chase view, pulled back or not, on a screen of 16:9, 4:3, 21:9 or a phone's
// 19.5:9; and the HUD's texts keep apart from one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/scene/Camera.h"
#include "bikes/AIcontrol.h"
#include "bikes/Nametag.h"
#include "platform/scene/MeshRenderer.h"
#include "prompts/Fpscount.h"
#include "run/Risingtext.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

struct Screen {
    const char* name;
    int width, height;  // pixels
};
constexpr Screen kScreens[] = {{"16:9", 1280, 720}, {"4:3", 960, 720}, {"21:9", 1680, 720}, {"19.5:9", 1560, 720}};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Rect& r) {
    char s[96];
    std::snprintf(s, sizeof s, "(%.0f, %.0f) %.0f x %.0f", r.x, r.y, r.width, r.height);
    return s;
}

class HudlayoutTest : public test::RideFixture {
protected:
    // The rectangle (canvas units) that every drawn part of the bike covers in the camera's view.
    Rect BikeOnScreen(const Vector2& canvas) {
        Camera& cam = *Camfollow::Obj->_Camobj;
        const float aspect = canvas.x / canvas.y;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& o : world->Objects()) {
            if (o->Destroyed() || !o->ActiveInHierarchy()) continue;
            const MeshRenderer* mr = o->GetComponent<MeshRenderer>();
            if (!mr || !mr->GetMesh()) continue;
            bool onBike = false;
            for (const Transform* t = &o->GetTransform(); t; t = t->Parent())
                if (t == &bike->GetTransform()) onBike = true;
            if (!onBike) continue;
            const Mesh& m = *mr->GetMesh();
            for (int c = 0; c < 8; ++c) {
                Vector3 local{c & 1 ? m.boundsMax.x : m.boundsMin.x, c & 2 ? m.boundsMax.y : m.boundsMin.y,
                              c & 4 ? m.boundsMax.z : m.boundsMin.z};
                Vector3 v = cam.WorldToViewportPoint(o->GetTransform().TransformPoint(local), aspect);
                x0 = std::min(x0, v.x * canvas.x);
                x1 = std::max(x1, v.x * canvas.x);
                y0 = std::min(y0, (1 - v.y) * canvas.y);
                y1 = std::max(y1, (1 - v.y) * canvas.y);
            }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Every widget of the riding controls (both steering sets) and the camera button.
    std::vector<Widget*> Controls() {
        std::vector<Widget*> out;
        UIcontrol::Obj->Ingamecontrols->GetComponentsInChildren(out);
        out.push_back(&Control("Checkcamveiew"));
        return out;
    }
};

TEST_F(HudlayoutTest, NoControlCoversTheBikeInAnyLaneViewOrScreen) {
  for (int bikeIndex = 0; bikeIndex < 20; ++bikeIndex) {
    Upgradepage::Bikeindexvalue = bikeIndex;
    StartQuietRide();
    Step();  // the bike's start holds it for the intro
    Release();
    UIcontrol& ui = *UIcontrol::Obj;
    ui.Ingamecontrols->SetActive(true);
    ui.Tiltcontrols->SetActive(true);  // both steering sets at once: either may show
    ui.Arrowkeycontrols->SetActive(true);
    ui.Arrowcontrolbutton->SetActive(true);
    ui.Tiltcontrolbutton->SetActive(true);
    std::vector<Widget*> controls = Controls();
    ASSERT_GT(controls.size(), 8u);
    Camfollow& cam = *Camfollow::Obj;
    for (int view : {1, 2}) {
        while (cam.Camviewvalue != view) cam.Checkcamveiew();
        for (float x : {-5.0f, -4.0f, -2.0f, 0.0f, 2.0f, 4.0f, 5.0f}) {
            Vector3 p = BikePosition();
            bike->GetTransform().SetPosition({x, p.y, p.z});
            Step();
            for (float pullBack : {0.0f, 3.0f, 5.0f}) {
                cam._Camobj->GetTransform().SetLocalPosition({0, 0, -pullBack});
                for (const Screen& s : kScreens) {
                    UISystem::Get().SetScreenSize(s.width, s.height);
                    const Vector2 canvas = UISystem::Get().CanvasSize();
                    Rect b = BikeOnScreen(canvas);
                    // A finger's margin round the bike.
                    b = {b.x - 10, b.y - 10, b.width + 20, b.height + 20};
                    for (Widget* w : controls) {
                        Rect r = w->RectOn(canvas);
                        EXPECT_FALSE(Overlap(r, b)) << w->GetGameObject().Name() << " " << Describe(r) << " covers bike "
                                                    << bikeIndex + 1 << " " << Describe(b) << " at x " << x << " in view "
                                                    << view << ", pulled back " << pullBack << " m, on " << s.name;
                    }
                }
            }
        }
    }
  }
}

Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// What a rising pop-up covers over its whole rise, shown at this offset across.
Rect Sweep(Text& t, float offsetX, const Vector2& canvas) {
    const Risingtext* rise = t.GetGameObject().GetComponent<Risingtext>();
    const Vector2 saved = t.offset;
    t.offset.x = offsetX;
    Rect start = t.RectOn(canvas);
    t.offset.y -= rise ? rise->Risespeed * rise->Seconds : 0;
    Rect end = t.RectOn(canvas);
    t.offset = saved;
    return Union(start, end);
}

TEST_F(HudlayoutTest, TheHudsTextsKeepApart) {
    StartQuietRide();
    UIcontrol& ui = *UIcontrol::Obj;
    auto widget = [&](const char* name) -> Widget& {
        Widget* w = FindWidget<Widget>(*world, name, true);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    };
    // What stays where it is: the readouts, the goal's banner, the race's bar, the timer, the hint.
    const char* fixedNames[] = {"Distancepanel",   "Missionpanel", "Multiplayerbar", "Missiontimerpanel",
                                "Camerahelppanel", "Speedpanel",   "Boosterlabel",   "Boosterback",
                                "Coinicon",        "Ingamecollectedcoins", "Showpauseset", "Checkcamveiew",
                                "Missiongoalpanel"};
    Text& score = *ui.Scoretexts.front();
    Text& expert = *ui.Experttext;
    for (const Screen& s : kScreens) {
        UISystem::Get().SetScreenSize(s.width, s.height);
        const Vector2 canvas = UISystem::Get().CanvasSize();
        const Rect exclamation = Sweep(expert, expert.offset.x, canvas);
        const Rect popups[] = {Sweep(score, -ui.Scorepopupspread, canvas), Sweep(score, 0, canvas),
                               Sweep(score, ui.Scorepopupspread, canvas)};
        for (const char* name : fixedNames) {
            const Rect r = widget(name).RectOn(canvas);
            EXPECT_FALSE(Overlap(exclamation, r)) << "the exclamation " << Describe(exclamation) << " on " << name << " "
                                                  << Describe(r) << ", " << s.name;
            for (const Rect& p : popups)
                EXPECT_FALSE(Overlap(p, r)) << "a pop-up " << Describe(p) << " on " << name << " " << Describe(r) << ", "
                                            << s.name;
        }
        for (const Rect& p : popups)
            EXPECT_FALSE(Overlap(p, exclamation))
                << "a pop-up " << Describe(p) << " on the exclamation " << Describe(exclamation) << ", " << s.name;
        // The countdown shows while the goal's banner does (from a second into the run).
        const Rect count = ui.Countdownimg->RectOn(canvas);
        for (const char* name : {"Missionpanel", "MissionText", "Multiplayerbar", "Distancepanel"})
            EXPECT_FALSE(Overlap(count, widget(name).RectOn(canvas)))
                << "the countdown " << Describe(count) << " on " << name << ", " << s.name;
    }
    // The frame-rate box stands at fixed pixels, so where it falls on the canvas depends on the
    // window: clear of the top left readouts in any window 720 pixels high or more.
    for (const Screen& s : {Screen{"720p", 1280, 720}, Screen{"1080p", 1920, 1080}, Screen{"phone", 2340, 1080},
                            Screen{"4:3", 1024, 768}, Screen{"1440p", 2560, 1440}}) {
        UISystem::Get().SetScreenSize(s.width, s.height);
        const Vector2 canvas = UISystem::Get().CanvasSize();
        const float px = UISystem::Get().Scale();
        const Rect box{Fpscount::kBoxX / px, Fpscount::kBoxY / px, Fpscount::kBoxWidth / px, Fpscount::kBoxHeight / px};
        for (const char* name : fixedNames)
            EXPECT_FALSE(Overlap(box, widget(name).RectOn(canvas)))
                << "the frame-rate box " << Describe(box) << " on " << name << ", " << s.name;
    }
}

// The rival's tag follows the rival on screen, but it steps off the HUD's boxes and pop-ups.
TEST_F(HudlayoutTest, TheRivalsTagStepsOffTheExclamationAndTheDistance) {
    Menupage::IsMultiplayer = true;
    StartQuietRide();
    Step();
    Release();
    ASSERT_TRUE(AIcontrol::Obj);
    Text& tag = *FindWidget<Text>(*world, "Rivaltag", true);
    UIcontrol& ui = *UIcontrol::Obj;
    const Vector2 canvas = UISystem::Get().CanvasSize();
    Transform& rival = AIcontrol::Obj->GetTransform();
    int shown = 0, moved = 0;
    for (float ahead = -30; ahead <= 120; ahead += 3) {  // behind the camera, it stands under the bar
        for (float x : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) {
            ui.Experttextobj->SetActive(false);
            ui.Experttextobj->SetActive(true);  // shown anew, at the start of its rise
            for (Text* t : ui.Scoretexts) t->GetGameObject().SetActive(false);
            ui.Scorepopupside = x < 0 ? -1 : (x > 0 ? 1 : 0);
            ui.ShowScoretext(5);
            const Vector3 at = BikePosition();
            rival.SetPosition({x, at.y, at.z + ahead});
            world->Frame(1.0 / 60);
            if (!tag.GetGameObject().ActiveInHierarchy()) continue;
            ++shown;
            const Rect r = tag.RectOn(canvas);
            for (const auto& o : world->Objects()) {
                if (o->Destroyed() || !o->ActiveInHierarchy()) continue;
                const std::string& name = o->Name();
                if (name != "Experttext" && name != "Distancepanel" && name != "Scoretext") continue;
                const Rect w = o->GetComponent<Widget>()->RectOn(canvas);
                EXPECT_FALSE(Overlap(r, w)) << "the tag " << Describe(r) << " on " << name << " " << Describe(w) << ", rival "
                                            << ahead << " m ahead at x " << x;
            }
            const Vector3 v = Camfollow::Obj->_Camobj->WorldToViewportPoint(rival.Position() + Vector3{0, 1.8f, 0},
                                                                             canvas.x / canvas.y);
            if (std::fabs(r.y + r.height - (1 - v.y) * canvas.y) > 0.5f) ++moved;
        }
    }
    EXPECT_GT(shown, 100);
    EXPECT_GT(moved, 0) << "somewhere on the way the tag had to step aside";
}

}  // namespace
}  // namespace lw
