// The free ride drawn for real (SDL's offscreen driver and Mesa): what the frame at 8 s shows, and
// a press on a drawn control reaching its handler through the window's events.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Window.h"
#include "platform/ui/Widget.h"
#include "support/HiddenWindow.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class RideWindowTest : public test::RideFixture {
protected:
    static constexpr int kW = 640, kH = 360;

    void SetUp() override {
        RideFixture::SetUp();
        window = test::OpenHiddenWindow(kW, kH, error);
        if (!window) LW_SKIP_WITHOUT_RENDERER() << "no OpenGL context on this machine: " << error;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(error)) << error;
        StartRide();
        world->Module<UISystem>().SetScreenSize(kW, kH);
        world->RunFor(8.0);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        RideFixture::TearDown();
    }
    std::vector<uint8_t> Draw() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(RenderToPixels(*world, *renderer, kW, kH, rgba, error)) << error;
        return rgba;
    }
    // The mean colour of a small square around a point given in fractions of the frame.
    static Color Mean(const std::vector<uint8_t>& rgba, float fx, float fy) {
        int cx = static_cast<int>(fx * kW), cy = static_cast<int>(fy * kH);
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                r += p[0] / 255.0f;
                g += p[1] / 255.0f;
                b += p[2] / 255.0f;
                ++n;
            }
        return {r / n, g / n, b / n};
    }
    // The pixels that differ between two frames: their count and centre, in fractions.
    struct Change {
        int count = 0;
        float x = 0, y = 0;
        Rect box{1e9f, 1e9f, -1e9f, -1e9f};
    };
    static Change Diff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        Change c;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
                int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                if (d < 24) continue;
                ++c.count;
                c.x += static_cast<float>(x);
                c.y += static_cast<float>(y);
                c.box = {std::min(c.box.x, static_cast<float>(x)), std::min(c.box.y, static_cast<float>(y)),
                         std::max(c.box.width, static_cast<float>(x)), std::max(c.box.height, static_cast<float>(y))};
            }
        if (c.count) {
            c.x /= static_cast<float>(c.count) * kW;
            c.y /= static_cast<float>(c.count) * kH;
        }
        return c;
    }

    std::string error;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RideWindowTest, TheFrameAtEightSecondsShowsSkyRoadBikeAndDistance) {
    std::vector<uint8_t> frame = Draw();
    // Sky above the horizon, asphalt in the foreground beside the bike.
    Color sky = Mean(frame, 0.40f, 0.16f), road = Mean(frame, 0.42f, 0.93f);
    EXPECT_GT(sky.b - road.b, 0.15f);
    EXPECT_GT(sky.b, sky.r);  // blue, not grey
    EXPECT_GT((sky.r + sky.g + sky.b) - (road.r + road.g + road.b), 0.6f);

    // The bike: what changes when its body is hidden stands at the bottom centre.
    bike->Carbody->SetActive(false);
    Change bikePixels = Diff(frame, Draw());
    bike->Carbody->SetActive(true);
    ASSERT_GT(bikePixels.count, 100);
    EXPECT_NEAR(bikePixels.x, 0.5f, 0.08f);
    EXPECT_GT(bikePixels.y, 0.55f);
    EXPECT_LT(bikePixels.y, 0.95f);

    // The distance text is drawn inside its own rectangle and nowhere else.
    Text& distance = *UIcontrol::Obj->Ingamedistancetravelled;
    ASSERT_EQ(distance.text, std::to_string(static_cast<int>(std::ceil(Gamecontrol::Travelleddistance))));
    std::string shown = distance.text;
    distance.text = "";
    Change textPixels = Diff(frame, Draw());
    distance.text = shown;
    ASSERT_GT(textPixels.count, 20);
    float scale = UISystem::Get().Scale();
    Rect r = distance.RectOn(UISystem::Get().CanvasSize());
    EXPECT_GE(textPixels.box.x, r.x * scale - 2);
    EXPECT_LE(textPixels.box.width, (r.x + r.width) * scale + 2);
    EXPECT_GE(textPixels.box.y, r.y * scale - 2);
    EXPECT_LE(textPixels.box.height, (r.y + r.height) * scale + 2);
}

TEST_F(RideWindowTest, AMousePressOnTheDrawnAccelerateButtonHoldsTheThrottle) {
    Button& gas = Control("Accelnow");
    Vector2 at = gas.RectOn(UISystem::Get().CanvasSize()).Center();
    float scale = UISystem::Get().Scale();
    SyntheticEvent down;
    down.kind = SyntheticEvent::Kind::MouseDown;
    down.x = at.x * scale;
    down.y = at.y * scale;
    window->Push(down);
    ASSERT_TRUE(window->PumpEvents(*world));
    EXPECT_TRUE(Gamecontrol::Accel);
    float before = bike->speed;
    Step(10);
    EXPECT_GT(bike->speed, before);
    SyntheticEvent up = down;
    up.kind = SyntheticEvent::Kind::MouseUp;
    window->Push(up);
    ASSERT_TRUE(window->PumpEvents(*world));
    EXPECT_FALSE(Gamecontrol::Accel);
    // A press on bare road is no control.
    down.x = kW * 0.5f;
    down.y = kH * 0.3f;
    window->Push(down);
    window->PumpEvents(*world);
    EXPECT_FALSE(Gamecontrol::Accel);
}

}  // namespace
}  // namespace lw
