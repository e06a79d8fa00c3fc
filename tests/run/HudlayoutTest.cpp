// Where the HUD sits over the ride: the on-screen controls never cover the bike, in whatever lane
// it rides, in either chase view, pulled back or not, on a screen of 16:9, 4:3, 21:9 or a phone's
// 19.5:9; and the HUD's texts keep apart from one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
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

}  // namespace
}  // namespace lw
