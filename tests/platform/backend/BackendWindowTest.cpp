// The game in a window, for real: SDL's offscreen video driver with Mesa's EGL and llvmpipe, so
// these run without a display. They build a small scene, draw it and check what the frame shows,
// and send device events through the window's event queue.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <unistd.h>

#include "platform/audio/AudioSource.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Sky.h"
#include "platform/backend/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Pictures.h"
#include "platform/input/Input.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/ui/UISystem.h"
#include "support/HiddenWindow.h"
#include "support/RunGame.h"

namespace lw {
namespace {

// Off any display unless the caller chose a driver (e.g. x11 under Xvfb).
void UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

// Channels run from 0 to 1 as read back from the frame's bytes. The luma weights sum to 1, so
// white gives 1.0 and a difference of 0.05 means a twentieth of white; green counts for most of it
// and blue for little.
struct Rgb {
    float r, g, b;
    float Luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// A picture read back from the renderer: four bytes a pixel, rows packed without padding, row 0 at
// the top. The size is kept beside the bytes because the vector alone does not tell its width.
class Frame {
public:
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Unchecked: x and y must lie inside the frame. In a frame 320 wide, pixel (10, 2) starts at
    // byte (2 * 320 + 10) * 4 = 2600. Alpha, the fourth byte, is left out.
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Samples by a share of the frame, so the same call works at another size. The clamp makes 1.0
    // give the last pixel, not one past it. In a 320 by 180 frame, (0.1, 0.04) is pixel (32, 7).
    Rgb AtFraction(float fx, float fy) const {
        return At(std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1),
                  std::clamp(static_cast<int>(fy * static_cast<float>(h)), 0, h - 1));
    }
};

class BackendWindow : public ::testing::Test {
protected:
    // Tests compare against absolute pixel counts, such as 200 red pixels or 100 shadowed ones,
    // and those limits belong to this size.
    static constexpr int kW = 320, kH = 180;

    void SetUp() override {
        window = test::OpenHiddenWindow(kW, kH, error);
        if (!window)
            LW_SKIP_WITHOUT_RENDERER() << "no OpenGL 3.3 context can be made on this machine (" << error
                                       << "); the window tests need Mesa: libgl1-mesa-dri and libegl-mesa0";
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(error)) << error;
        world.Module<UISystem>().SetScreenSize(kW, kH);
        BuildScene();
    }
    void TearDown() override {
        renderer.reset();  // its GL objects go while the context lives
        window.reset();
    }

    void BuildScene() {
        // The backend draws whatever picture it is given: here a dark grey surface of its own,
        // with a checked grain so that it is a texture and not a flat colour.
        Pictures::RegisterTexture("backend test: asphalt", [] {
            Picture p;
            p.width = p.height = 64;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    auto g = static_cast<uint8_t>(((x + y) & 1) ? 56 : 64);
                    p.rgba.insert(p.rgba.end(), {g, g, static_cast<uint8_t>(g + 2), 255});
                }
            return p;
        });
        GameObject& road = world.CreateObject("Road");
        auto& roadLook = road.AddComponent<MeshRenderer>(MeshBuilder().Quad({0, 0, 1000}, 10, 2000, 5).Build());
        roadLook.SetTexture("backend test: asphalt");
        roadLook.SetReceivesShadows(true);

        bike = &world.CreateObject("Bike");
        bike->GetTransform().SetPosition({0, 0, 4});
        auto& bikeLook = bike->AddComponent<MeshRenderer>(
            MeshBuilder().Color({0.9f, 0.08f, 0.06f}).Box({0, 0.6f, 0}, {0.8f, 1.2f, 2.0f}).Build());
        bikeLook.SetCastsShadow(true);

        GameObject& cam = world.CreateObject("Camera");
        cam.GetTransform().SetPosition({0, 2.5f, 0});
        cam.GetTransform().SetEulerAngles({12, 0, 0});
        cam.AddComponent<Camera>();

        sun = &world.CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();

        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvasObject = &canvas;
        scoreObject = &world.CreateObject("Score", &canvas.GetTransform());
        score = &scoreObject->AddComponent<Text>();
        score->Place({0.5f, 0.0f}, {0, 70}, {400, 100});
        score->text = "1234";
        score->fontSize = 64;
        score->bold = true;
        GameObject& go = world.CreateObject("Go", &canvas.GetTransform());
        button = &go.AddComponent<Button>();
        button->Place({1, 1}, {-150, -100}, {220, 120});
        button->label = "GO";
        button->normalColor = {0.1f, 0.65f, 0.2f, 1};
        button->AddPress([this] { ++presses; });
        button->AddClick([this] { ++clicks; });
    }

    // Draws the world as it stands now and returns the pixels. Tests read LastStats() right after
    // it. A failed draw is recorded without stopping the test, as a function that returns a value
    // cannot use ASSERT.
    Frame Draw(int w = kW, int h = kH) {
        Frame f;
        f.w = w;
        f.h = h;
        EXPECT_TRUE(RenderToPixels(world, *renderer, w, h, f.rgba, error)) << error;
        // To look at what a test saw: LANEWEAVER_TEST_PNG_DIR=/tmp
        if (const char* dir = std::getenv("LANEWEAVER_TEST_PNG_DIR")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // The running number keeps several draws in one test from overwriting each other; it
            // starts again at 1 for each test, whose name is in the file name too.
            std::string file = std::string(dir) + "/" + info->name() + "_" + std::to_string(++drawn) + ".png";
            EXPECT_TRUE(RenderToPng(world, *renderer, w, h, file, error)) << error;
        }
        return f;
    }

    // Pumps events at about 60 a second for this long.
    void PumpFor(double seconds) {
        // Real time has to pass here, since the tilt ramps with the clock. The steady clock is not
        // moved by changes to the system time.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            // A failure here leaves only this helper; the calling test goes on with its next line.
            ASSERT_TRUE(window->PumpEvents(world));
        }
    }

    // The button's centre on the window, in pixels, as the UI lays it out.
    Vector2 ButtonCentrePx() {
        // Rectangles are laid out in canvas units while pushed events carry window pixels, hence
        // the scale. At 0.25, canvas point (1000, 600) is pixel (250, 150).
        UISystem& ui = world.Module<UISystem>();
        Rect r = button->RectOn(ui.CanvasSize());
        return {r.Center().x * ui.Scale(), r.Center().y * ui.Scale()};
    }

    World world{1};
    std::string error;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    // These point into objects the world owns. BuildScene sets them, and they stay null if SetUp
    // skips before it.
    GameObject* bike = nullptr;
    GameObject* sun = nullptr;
    GameObject* scoreObject = nullptr;
    GameObject* canvasObject = nullptr;
    Text* score = nullptr;
    Button* button = nullptr;
    int presses = 0, clicks = 0;
    int drawn = 0;
};

TEST_F(BackendWindow, OpensOnTheOffscreenDriverWithACoreContext) {
    EXPECT_EQ(window->Width(), kW);
    EXPECT_EQ(window->Height(), kH);
    EXPECT_FALSE(window->GlDescription().empty());
    ASSERT_TRUE(window->PumpEvents(world));
    // The UI's screen size follows the window: 320 pixels over 1280 units.
    EXPECT_FLOAT_EQ(world.Module<UISystem>().Scale(), 0.25f);
}

TEST_F(BackendWindow, SkyAndRoadDifferAndTheBoxSitsAtTheBottomCentre) {
    Frame f = Draw();
    // The samples fall on pixels (32, 7) and (64, 165), clear of the score at the top centre, the
    // box in the middle and the button at the bottom right.
    Rgb sky = f.AtFraction(0.1f, 0.04f), road = f.AtFraction(0.2f, 0.92f);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "the day sky is blue";
    EXPECT_GT(sky.Luma(), road.Luma() + 0.2f) << "the asphalt is darker than the sky";
    EXPECT_LT(std::fabs(road.r - road.b), 0.08f) << "the asphalt is grey";

    // The red box: its pixels gather around the bottom centre.
    double sx = 0, sy = 0;
    // The mean position of the red pixels is the box's centre on the frame; dividing by the
    // frame's size turns it into a fraction, so x = 160 of 320 gives 0.5.
    int count = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            Rgb c = f.At(x, y);
            if (c.r > 0.45f && c.g < 0.25f && c.b < 0.25f) {
                sx += x;
                sy += y;
                ++count;
            }
        }
    // Stops the test here, because the means below divide by count.
    ASSERT_GT(count, 200);
    EXPECT_NEAR(sx / count / f.w, 0.5, 0.05);
    EXPECT_GT(sy / count / f.h, 0.6);
    EXPECT_LT(sy / count / f.h, 0.85);
}

TEST_F(BackendWindow, AScaledSceneStillFillsTheFrameUnderTheFullSizeUi) {
    Frame full = Draw();
    // Only the scene is drawn smaller and stretched back; the frame handed back keeps its full
    // size, so the same fractions can be compared in both pictures.
    renderer->SetSceneScale(0.5f);
    Frame half = Draw();
    Renderer::Stats stats = renderer->LastStats();
    EXPECT_EQ(stats.sceneWidth, kW / 2);
    EXPECT_EQ(stats.sceneHeight, kH / 2);
    // Sky, road and the box where they were; the text still drawn.
    for (auto [fx, fy] : {std::pair{0.1f, 0.04f}, {0.2f, 0.92f}, {0.5f, 0.75f}}) {
        Rgb a = full.AtFraction(fx, fy), b = half.AtFraction(fx, fy);
        // Not an exact match: a scene drawn at 160 by 90 and enlarged loses fine detail, so only
        // the brightness is held close.
        EXPECT_NEAR(a.Luma(), b.Luma(), 0.08f) << fx << ", " << fy;
    }
    EXPECT_GT(stats.uiDrawCalls, 0);
    // A scale below the least is raised to it, not refused.
    renderer->SetSceneScale(0.1f);
    EXPECT_EQ(renderer->SceneScale(), Renderer::kMinSceneScale);
}

TEST_F(BackendWindow, FogBlendsTheFarRoadIntoTheHorizon) {
    RenderSettings& rs = world.Module<RenderSettings>();
    // The fog is complete from 40 on, so the distant road keeps nothing of its own colour and can
    // be compared with the fog colour directly.
    rs.fogStart = 5;
    rs.fogEnd = 40;
    Frame f = Draw();
    // The horizon, for a camera 12 degrees down with a 60 degree view: 18.4% of the height above
    // the middle. Just below it the road is some 100 m away, fully in the fog; just above it is
    // the sky's horizon, of the same colour.
    float horizon = 0.5f - std::tan(12.0f * kDegToRad) / std::tan(30.0f * kDegToRad) * 0.5f;
    // tan 12 / tan 30 * 0.5 is 0.184, which puts the horizon at 0.316 of the height. The samples
    // then fall on rows 60 and 55 of 180, one on each side of it.
    Rgb far = f.AtFraction(0.5f, horizon + 0.02f), sky = f.AtFraction(0.5f, horizon - 0.01f);
    Color fog = rs.fogColor;
    EXPECT_NEAR(far.r, fog.r, 0.03f);
    EXPECT_NEAR(far.g, fog.g, 0.03f);
    EXPECT_NEAR(far.b, fog.b, 0.03f);
    EXPECT_NEAR(sky.Luma(), far.Luma(), 0.05f);
    // Near the bike the road is still mostly its own dark grey.
    Rgb near = f.AtFraction(0.2f, 0.95f);
    EXPECT_LT(near.Luma(), far.Luma() - 0.2f);
}

TEST_F(BackendWindow, ACastingObjectDarkensTheRoadBelowIt) {
    Frame with = Draw();
    // The casting flag is the one thing that changes between the two frames, so a pixel that is
    // darker in the first is in the shadow.
    bike->GetComponent<MeshRenderer>()->SetCastsShadow(false);
    Frame without = Draw();
    int darker = 0;
    for (int y = 0; y < with.h; ++y)
        for (int x = 0; x < with.w; ++x)
            if (with.At(x, y).Luma() + 0.03f < without.At(x, y).Luma()) ++darker;
    EXPECT_GT(darker, 100);
}

// Where a shadow falls is the mesh renderer's own flag, whatever the object's tag: a raised
// deck that receives shadows shows the shadow of a box standing on it; one that does not hides
// the shadow (left at the ground) inside itself.
TEST_F(BackendWindow, ShadowsFallOnWhatReceivesThemWhateverItsTag) {
    // Takes the bike and its shadow out of the picture, so that the darker pixels counted below
    // come from the box on the deck.
    bike->SetActive(false);
    GameObject& deck = world.CreateObject("Deck");
    deck.SetTag("Base");
    deck.GetTransform().SetPosition({0, 0, 12});
    // The deck's top is at y = 1, which is where the box below is placed to stand.
    auto& deckLook = deck.AddComponent<MeshRenderer>(MeshBuilder().Color({0.8f, 0.8f, 0.8f}).Box({0, 0.5f, 0}, {8, 1, 8}).Build());
    GameObject& box = world.CreateObject("Box");
    box.GetTransform().SetPosition({0, 1.0f, 12});
    box.AddComponent<MeshRenderer>(MeshBuilder().Color({0.2f, 0.3f, 0.9f}).Box({0, 0.4f, 0}, {1, 0.8f, 1}).Build()).SetCastsShadow(true);
    // Drawn before the deck receives shadows. The second frame differs by that flag alone, while
    // the tag stays the same in both.
    Frame unshaded = Draw();
    deckLook.SetReceivesShadows(true);
    Frame shaded = Draw();
    int darker = 0;
    for (int y = 0; y < shaded.h; ++y)
        for (int x = 0; x < shaded.w; ++x)
            if (shaded.At(x, y).Luma() + 0.05f < unshaded.At(x, y).Luma()) ++darker;
    EXPECT_GT(darker, 30);
}

TEST_F(BackendWindow, TextIsDrawnInItsRectangle) {
    Frame with = Draw();
    // With the score gone, the pixels that differ between the two frames are the ones its text had
    // drawn.
    scoreObject->SetActive(false);
    Frame without = Draw();
    UISystem& ui = world.Module<UISystem>();
    Rect r = score->RectOn(ui.CanvasSize());
    float s = ui.Scale();
    int inside = 0, outside = 0;
    for (int y = 0; y < with.h; ++y)
        for (int x = 0; x < with.w; ++x) {
            Rgb a = with.At(x, y), b = without.At(x, y);
            // Adds up the change in the three channels; 0.15 in all is about 38 of 255 levels, so
            // faint differences do not count as text.
            bool differs = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.15f;
            if (!differs) continue;
            // The rectangle is in canvas units, so the pixel is divided by the scale: pixel (160,
            // 20) at 0.25 is tested as (640, 80).
            if (r.Contains({static_cast<float>(x) / s, static_cast<float>(y) / s})) ++inside;
            else ++outside;
        }
    EXPECT_GT(inside, 40) << "the digits' pixels";
    EXPECT_LE(outside, 2);
}

TEST_F(BackendWindow, TheButtonIsDrawnWhereItIsPressed) {
    Frame f = Draw();
    Vector2 c = ButtonCentrePx();
    UISystem& ui = world.Module<UISystem>();
    Rect r = button->RectOn(ui.CanvasSize());
    // Left of the label, inside the button: its green.
    Rgb body = f.At(static_cast<int>((r.x + r.width * 0.15f) * ui.Scale()), static_cast<int>(c.y));
    // The button's green is 0.55 above its red and 0.45 above its blue, so 0.25 leaves room for
    // shading while still ruling out the grey road.
    EXPECT_GT(body.g, body.r + 0.25f);
    EXPECT_GT(body.g, body.b + 0.25f);
}

TEST_F(BackendWindow, AMousePressOnTheButtonReachesItsHandlers) {
    // Pumping brings the UI's screen size in line with the window, so it goes before the button's
    // position is asked for.
    ASSERT_TRUE(window->PumpEvents(world));
    Vector2 c = ButtonCentrePx();
    // Push only queues the event; the handlers run inside the next PumpEvents, which is why the
    // counters are read after it.
    window->Push({SyntheticEvent::Kind::MouseDown, c.x, c.y});
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button->Pressed());
    window->Push({SyntheticEvent::Kind::MouseUp, c.x, c.y});
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Pressed());

    // A press on the road presses nothing.
    window->Push({SyntheticEvent::Kind::MouseDown, 10, 10});
    // Both events are handled in one pump. Pixel (10, 10) is canvas point (40, 40), in the
    // opposite corner from the button.
    window->Push({SyntheticEvent::Kind::MouseUp, 10, 10});
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(presses, 1);
}

TEST_F(BackendWindow, AFingerOnTheButtonPressesItToo) {
    ASSERT_TRUE(window->PumpEvents(world));
    Vector2 c = ButtonCentrePx();
    SyntheticEvent down{SyntheticEvent::Kind::FingerDown, c.x, c.y};
    // An id other than 0 shows that the press does not depend on the first finger.
    down.finger = 3;
    window->Push(down);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(presses, 1);
    // Copied from the press so that the finger's id and place match; the release then ends that
    // same touch.
    SyntheticEvent up = down;
    up.kind = SyntheticEvent::Kind::FingerUp;
    window->Push(up);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(clicks, 1);
}

TEST_F(BackendWindow, AClickedFieldTakesTheTypingAndKeysRideAgainAfterEnter) {
    GameObject& o = world.CreateObject("Name", &canvasObject->GetTransform());
    InputField& field = o.AddComponent<InputField>();
    field.Place({0.5f, 0.5f}, {0, 0}, {400, 80});
    std::string ended;
    field.onEndEdit = [&](const std::string& t) { ended = t; };
    UISystem& ui = world.Module<UISystem>();
    InputSystem& in = world.Module<InputSystem>();
    ASSERT_TRUE(window->PumpEvents(world));
    Vector2 c = field.RectOn(ui.CanvasSize()).Center() * ui.Scale();
    // The events up to the pump below are handled in queue order, and the order matters: the click
    // gives the field the focus, then the typing lands in it, then Backspace takes the last letter
    // off "Rider".
    window->Push({SyntheticEvent::Kind::MouseDown, c.x, c.y});
    window->Push({SyntheticEvent::Kind::MouseUp, c.x, c.y});
    SyntheticEvent typed{SyntheticEvent::Kind::Text};
    typed.text = "Rider";
    window->Push(typed);
    window->Push({SyntheticEvent::Kind::Backspace});
    SyntheticEvent left{SyntheticEvent::Kind::KeyDown};
    left.key = Key::Left;
    window->Push(left);  // typing: it does not lean
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(field.text, "Ride");
    EXPECT_FALSE(in.GetKey(Key::Left));
    Frame f = Draw();  // the field, its text and caret draw without fault
    EXPECT_EQ(f.rgba.size(), static_cast<size_t>(kW) * kH * 4);

    // Enter ends the edit: it hands the text to onEndEdit and gives up the focus. The key is
    // released next, so that the later KeyDown is a fresh press and not the old one still held.
    window->Push({SyntheticEvent::Kind::Enter});
    left.kind = SyntheticEvent::Kind::KeyUp;
    window->Push(left);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(ended, "Ride");
    EXPECT_EQ(ui.FocusedField(), nullptr);
    // The same key as before, now with no field in focus, so it reaches the game's input.
    left.kind = SyntheticEvent::Kind::KeyDown;
    window->Push(left);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(in.GetKey(Key::Left));
}

TEST_F(BackendWindow, AMouseDragMovesAScrollbar) {
    GameObject& o = world.CreateObject("List", &canvasObject->GetTransform());
    Scrollbar& bar = o.AddComponent<Scrollbar>();
    bar.Place({0.5f, 0.5f}, {0, 0}, {600, 40});
    // The handle is 0.2 * 600 = 120 units long. At value 0 its middle is at 60, and it can travel
    // 600 - 120 = 480, so a move of 240 gives 0.5.
    bar.handle = 0.2f;
    UISystem& ui = world.Module<UISystem>();
    ASSERT_TRUE(window->PumpEvents(world));
    Rect r = bar.RectOn(ui.CanvasSize());
    float s = ui.Scale(), y = r.Center().y * s;
    // Grab the handle's middle (at 60 of 600 units) and move it by half the travel.
    window->Push({SyntheticEvent::Kind::MouseDown, (r.x + 60) * s, y});
    window->Push({SyntheticEvent::Kind::MouseMove, (r.x + 60 + 240) * s, y});
    window->Push({SyntheticEvent::Kind::MouseUp, (r.x + 60 + 240) * s, y});
    ASSERT_TRUE(window->PumpEvents(world));
    // One pixel is 4 canvas units here, or 4 / 480 = 0.008 of the travel, so the tolerance allows
    // a little over two pixels.
    EXPECT_NEAR(bar.value, 0.5f, 0.02f);  // whole pixels of a small window
}

TEST_F(BackendWindow, KeysSteerTheSimulatedTiltAndQuitEndsTheLoop) {
    InputSystem& in = world.Module<InputSystem>();
    ASSERT_TRUE(window->PumpEvents(world));
    SyntheticEvent left{SyntheticEvent::Kind::KeyDown};
    left.key = Key::Left;
    window->Push(left);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(in.GetKey(Key::Left));
    PumpFor(0.3);
    EXPECT_LT(in.GetAxis("Horizontal"), -0.5f);
    // The tilt leans by the game's physics steps, not by the window's clock.
    EXPECT_EQ(in.Acceleration().x, 0.0f);
    world.RunFor(0.3);
    EXPECT_NEAR(in.Acceleration().x, -0.2f, 1e-4f) << "a quarter second of held left leans fully left";
    left.kind = SyntheticEvent::Kind::KeyUp;
    window->Push(left);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_FALSE(in.GetKey(Key::Left));
    world.RunFor(0.3);
    EXPECT_NEAR(in.Acceleration().x, 0.0f, 1e-4f);

    window->Push({SyntheticEvent::Kind::Quit});
    EXPECT_FALSE(window->PumpEvents(world));
}

// SDL's offscreen driver, like X11 with no window manager after a full-screen switch, counts the
// size it asked for while the surface drawn into keeps its own: the layout follows the surface.
TEST_F(BackendWindow, TheLayoutFollowsTheSurfaceDrawnIntoNotTheSizeAskedFor) {
    UISystem& ui = world.Module<UISystem>();
    window->SetSize(2 * kW, 2 * kH);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(window->Width(), kW);
    EXPECT_EQ(window->Height(), kH);
    EXPECT_FLOAT_EQ(ui.Scale(), static_cast<float>(kH) / Canvas::kReferenceHeight);
    EXPECT_FLOAT_EQ(ui.CanvasSize().x, Canvas::kReferenceWidth);
    // A press where the button is drawn still reaches it.
    Vector2 at = ButtonCentrePx();
    window->Push({SyntheticEvent::Kind::MouseDown, at.x, at.y});
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(button->Pressed());
    window->Push({SyntheticEvent::Kind::MouseUp, at.x, at.y});
    ASSERT_TRUE(window->PumpEvents(world));
}

// The immediate-mode box keeps its text on one line inside it, smaller when it must: the
// frame-rate box is 200 x 40 pixels whatever it says.
TEST_F(BackendWindow, ABoxKeepsItsTextOnOneLineInsideIt) {
    struct Boxer : Behaviour {
        void OnGUI() override {
            const float s = UISystem::Get().Scale();
            GUI::Box({90 / s, 20 / s, 200 / s, 40 / s}, "60.00 | QSetting: Full 100%");
        }
    };
    constexpr int w = 1280, h = 720;
    world.Module<UISystem>().SetScreenSize(w, h);
    canvasObject->SetActive(false);
    world.CreateObject("Boxer").AddComponent<Boxer>();
    world.Frame(1.0 / 60);
    Frame f = Draw(w, h);
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 400; ++x) {
            Rgb c = f.At(x, y);
            if (c.r < 0.8f || c.g < 0.8f || c.b < 0.8f) continue;  // the white of the text
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0) << "no text drawn";
    EXPECT_GE(top, 20);
    EXPECT_LE(bottom, 60);
    EXPECT_LE(bottom - top, 20) << "one line";
    EXPECT_GE(left, 90);
    EXPECT_LE(right, 290);
    EXPECT_GT(right - left, 150) << "the whole text, across the box";
}

TEST_F(BackendWindow, LosingFocusPausesSound) {
    window->Push({SyntheticEvent::Kind::FocusLost});
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(world.Module<AudioSystem>().paused);
    window->Push({SyntheticEvent::Kind::FocusGained});
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_FALSE(world.Module<AudioSystem>().paused);
}

TEST_F(BackendWindow, NightHasADarkSkyAndTheHeadlightLightsTheRoad) {
    Frame day = Draw();
    // The renderer is new, so the first draw has to make the sky.
    EXPECT_TRUE(renderer->LastStats().skyRedrawn);
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.ambientColor = {0.08f, 0.09f, 0.14f};
    rs.fogColor = {0.03f, 0.04f, 0.08f};
    sun->GetComponent<Light>()->SetColor({0.25f, 0.28f, 0.4f});
    sun->GetComponent<Light>()->SetIntensity(0.4f);
    GameObject& lamp = world.CreateObject("Headlight", &bike->GetTransform());
    // The bike's box ends 1.0 ahead of its centre, so the lamp sits just in front of it and the
    // box does not stand in the beam. Tilted 8 degrees down from a height of 1, the beam's axis
    // meets the road about 7 ahead.
    lamp.GetTransform().SetLocalPosition({0, 1.0f, 1.1f});
    lamp.GetTransform().SetLocalEulerAngles({8, 0, 0});
    Light& spot = lamp.AddComponent<Light>();
    spot.SetKind(LightKind::Spot);
    spot.SetRange(40);
    spot.SetSpotAngle(60);
    spot.SetIntensity(2.5f);
    Frame lit = Draw();
    // Everything else stays at its night setting, so the two frames differ by the lamp alone.
    spot.SetEnabled(false);
    Frame dark = Draw();

    EXPECT_LT(lit.AtFraction(0.1f, 0.04f).Luma(), day.AtFraction(0.1f, 0.04f).Luma() * 0.3f);
    // These are the figures of the last draw, the one with the lamp off. The change to night came
    // a draw earlier, and switching a spot light does not count as a change to the sky.
    EXPECT_FALSE(renderer->LastStats().skyRedrawn) << "the sky is drawn again only when the lighting changes";
    // Ahead of the bike, in the beam.
    EXPECT_GT(lit.AtFraction(0.5f, 0.52f).Luma(), dark.AtFraction(0.5f, 0.52f).Luma() + 0.05f);
}

// The headlight lays a pool of light on the road, as far as it reaches and no further, and
// lights a vehicle it reaches in the vehicle's own shader; the road's shader takes no lamp.
TEST_F(BackendWindow, TheHeadlightLaysAPoolOnTheRoadAndLightsTheVehiclesItReaches) {
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.ambientColor = {0.08f, 0.09f, 0.14f};
    rs.fog = false;
    sun->GetComponent<Light>()->SetIntensity(0.2f);
    GameObject& car = world.CreateObject("Car");
    car.GetTransform().SetPosition({2.5f, 0, 16});
    car.AddComponent<MeshRenderer>(MeshBuilder().Color({0.7f, 0.7f, 0.72f}).Box({0, 0.7f, 0}, {1.8f, 1.4f, 4}).Build());
    GameObject& lamp = world.CreateObject("Headlight", &bike->GetTransform());
    lamp.GetTransform().SetLocalPosition({0, 1.0f, 1.1f});
    lamp.GetTransform().SetLocalEulerAngles({8, 0, 0});
    Light& spot = lamp.AddComponent<Light>();
    spot.SetKind(LightKind::Spot);
    spot.SetRange(25);
    spot.SetSpotAngle(60);
    spot.SetIntensity(2.5f);
    Frame lit = Draw();
    EXPECT_EQ(renderer->LastStats().objectsLit, 2) << "the bike its lamp stands on and the car; not the road";
    spot.SetEnabled(false);
    Frame dark = Draw();
    // The road just ahead of the bike, the car's flank, and the road past the lamp's reach (40 m
    // ahead, where the view's middle meets the road about 12 m off).
    Vector3 camera{0, 2.5f, 0};
    auto screenRow = [&](float z) {  // the row where the road this far ahead shows
        float below = std::atan2(camera.y, z - camera.z) * kRadToDeg - 12.0f;  // degrees under the middle
        return 0.5f + 0.5f * std::tan(below * kDegToRad) / std::tan(30.0f * kDegToRad);
    };
    EXPECT_GT(lit.AtFraction(0.5f, screenRow(10)).Luma(), dark.AtFraction(0.5f, screenRow(10)).Luma() + 0.04f) << "in the pool";
    EXPECT_NEAR(lit.AtFraction(0.5f, screenRow(40)).Luma(), dark.AtFraction(0.5f, screenRow(40)).Luma(), 0.004f) << "past its reach";
    int carBrighter = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = kW / 2; x < kW; ++x)
            if (lit.At(x, y).r > dark.At(x, y).r + 0.05f && dark.At(x, y).r > 0.12f) ++carBrighter;
    EXPECT_GT(carBrighter, 50) << "the car's grey panels lit";
}

// A draw is given only the lights that can reach it: a spot light's cone, not the whole ball
// of its range, and a point light's ball; each pixel of a draw pays for every light it has.
TEST_F(BackendWindow, AMeshIsLitOnlyByTheLightsThatReachIt) {
    // Each row places one probe and says whether the light should reach it. For example, the probe
    // beside the cone is only 10.2 from the lamp but some 79 degrees off its axis, so range alone
    // would wrongly count it; the one behind the point light is 5 away, within its 8.
    struct Case {
        const char* where;
        LightKind kind;
        Vector3 probe;
        bool lit;
    };
    // The lamp stands at (0, 1, 10) facing down the road (+z), 20 m of reach, a 40-degree cone;
    // the point light reaches 8 m.
    const Case cases[] = {
        {"in the beam", LightKind::Spot, {0, 0.5f, 20}, true},
        {"behind the spot, within its range", LightKind::Spot, {0, 0.5f, 5}, false},
        {"beside the spot's cone", LightKind::Spot, {10, 0.5f, 12}, false},
        {"past the spot's range", LightKind::Spot, {0, 0.5f, 40}, false},
        {"behind the point light", LightKind::Point, {0, 0.5f, 5}, true},
        {"past the point light", LightKind::Point, {0, 0.5f, 25}, false},
    };
    GameObject& lamp = world.CreateObject("Lamp");
    lamp.GetTransform().SetPosition({0, 1, 10});
    Light& light = lamp.AddComponent<Light>();
    light.SetSpotAngle(40);
    GameObject& probe = world.CreateObject("Probe");
    probe.AddComponent<MeshRenderer>(MeshBuilder().Box({}, {1, 1, 1}).Build());
    for (const Case& c : cases) {
        light.SetKind(c.kind);
        light.SetRange(c.kind == LightKind::Spot ? 20.0f : 8.0f);
        probe.GetTransform().SetPosition(c.probe);
        // The road or the bike may be lit too, so a draw without the probe gives the count to
        // subtract; what is left is the probe's own 0 or 1.
        probe.SetActive(false);
        Draw();
        int without = renderer->LastStats().objectsLit;
        probe.SetActive(true);
        Draw();
        EXPECT_EQ(renderer->LastStats().objectsLit - without, c.lit ? 1 : 0) << c.where;
    }
}

// A lamp that only glows (a tail lamp) shows its glow by night but lights nothing around it.
TEST_F(BackendWindow, AGlowingLampThatDoesNotIlluminateLightsNothing) {
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.ambientColor = {0.08f, 0.09f, 0.14f};
    rs.fogColor = {0.03f, 0.04f, 0.08f};
    sun->GetComponent<Light>()->SetIntensity(0.2f);
    GameObject& lamp = world.CreateObject("Taillight");
    lamp.GetTransform().SetPosition({1.5f, 0.6f, 9});
    Light& tail = lamp.AddComponent<Light>();
    tail.SetKind(LightKind::Point);
    tail.SetColor({1, 0.1f, 0.05f});
    tail.SetRange(6);
    tail.SetIntensity(3);
    // Three frames follow, each taking one thing away: the lamp lighting and glowing, glowing
    // only, then off.
    Frame lighting = Draw();
    tail.SetIlluminates(false);
    Frame glowing = Draw();
    // The sun is still on, so this count does not include it; it covers lamps such as spots and
    // points.
    EXPECT_EQ(renderer->LastStats().objectsLit, 0);
    tail.SetEnabled(false);
    Frame off = Draw();
    // Compares only the red channel, as the lamp is nearly pure red. A pixel counts when it gains
    // more than 0.05.
    auto brighter = [](const Frame& a, const Frame& b) {
        int n = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                if (a.At(x, y).r > b.At(x, y).r + 0.05f) ++n;
        return n;
    };
    EXPECT_GT(brighter(lighting, glowing), 200) << "lighting, it reddens the road around it";
    EXPECT_GT(brighter(glowing, off), 20) << "its glow stays";
    EXPECT_LT(brighter(glowing, off), brighter(lighting, off));
}

TEST_F(BackendWindow, SharedMeshesUploadOnceAndDrawInFewCalls) {
    // The one box and the one coin built here are handed to all fifty objects, and that sharing
    // lets them be uploaded once and drawn together.
    auto box = MeshBuilder().Color({0.2f, 0.3f, 0.9f}).Box({0, 0.8f, 0}, {1.8f, 1.6f, 4.2f}).Build();
    auto coin = MeshBuilder().Color({1, 0.8f, 0.2f}).CylinderX({0, 0.8f, 0}, 0.4f, 0.1f, 16).Build();
    for (int i = 0; i < 50; ++i) {
        GameObject& car = world.CreateObject("Car");
        // Four columns at x = -3.75, -1.25, 1.25 and 3.75, with each car 6 further on than the
        // last.
        car.GetTransform().SetPosition({(i % 4) * 2.5f - 3.75f, 0, 10.0f + static_cast<float>(i) * 6.0f});
        car.AddComponent<MeshRenderer>(box).SetCastsShadow(true);
        GameObject& c = world.CreateObject("Coin");
        c.GetTransform().SetPosition({0, 0, 8.0f + static_cast<float>(i) * 3.0f});
        c.AddComponent<MeshRenderer>(coin);
    }
    // Drawn twice: the first draw uploads the meshes and the second must find them there and add
    // none.
    Draw();
    Renderer::Stats first = renderer->LastStats();
    Draw();
    Renderer::Stats second = renderer->LastStats();
    EXPECT_EQ(first.meshesResident, 4);  // road, bike, car, coin
    EXPECT_EQ(second.meshesResident, 4);
    // Road, bike, cars, coins, sky, shadows; the UI's few on top.
    EXPECT_LE(second.drawCalls - second.uiDrawCalls, 6);
    EXPECT_LE(second.uiDrawCalls, 4);
    EXPECT_GT(second.triangles, 50 * 12);
}

// Sixteen kinds of vehicle with their lamps, some in a headlight's reach and some not, and
// self-lit coins: in one call for each texture and program where the driver can, and to the
// pixel the same picture as a call for each mesh.
TEST_F(BackendWindow, ManyMeshesDrawInFewCallsAndLookAsWhenEachHasItsOwn) {
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.ambientColor = {0.1f, 0.1f, 0.15f};
    GameObject& lamp = world.CreateObject("Headlight", &bike->GetTransform());
    lamp.GetTransform().SetLocalPosition({0, 1.0f, 1.1f});
    Light& spot = lamp.AddComponent<Light>();
    spot.SetKind(LightKind::Spot);
    spot.SetRange(30);
    spot.SetSpotAngle(50);
    spot.SetIntensity(2.5f);
    for (int k = 0; k < 16; ++k) {
        // Colour and height change with k, so each of the 16 bodies is a mesh of its own. With
        // glass and lamps that makes 48 meshes, each shared by two cars.
        Color paint{0.2f + 0.05f * static_cast<float>(k), 0.9f - 0.05f * static_cast<float>(k), 0.5f};
        auto body = MeshBuilder().Color(paint).Box({0, 0.8f, 0}, {1.8f, 0.8f + 0.1f * static_cast<float>(k), 4.2f}).Build();
        // The alpha of 0.6 makes this mesh see-through, which puts it in a different kind of draw
        // from the solid body.
        auto glass = MeshBuilder().Color({0.3f, 0.4f, 0.6f, 0.6f}).Box({0, 1.6f, 0}, {1.6f, 0.5f, 2.0f}).Build();
        auto lamps = MeshBuilder().Color({1, 0.1f, 0.1f}).Box({0, 0.7f, -2.15f}, {1.6f, 0.2f, 0.1f}).Build(0.8f);
        for (int copy = 0; copy < 2; ++copy) {
            GameObject& car = world.CreateObject("Car");
            car.GetTransform().SetPosition({(k % 4) * 2.5f - 3.75f, 0, 8.0f + static_cast<float>(k * 2 + copy) * 5.0f});
            car.AddComponent<MeshRenderer>(body).SetTint({1, 1, 1, 1});
            world.CreateObject("Glass", &car.GetTransform()).AddComponent<MeshRenderer>(glass);
            world.CreateObject("Lamps", &car.GetTransform()).AddComponent<MeshRenderer>(lamps);
        }
    }
    auto coin = MeshBuilder().Color({1, 0.8f, 0.2f}).CylinderX({0, 1, 0}, 0.4f, 0.1f, 16).Build(0.25f);
    for (int i = 0; i < 20; ++i) {
        GameObject& c = world.CreateObject("Coin");
        c.GetTransform().SetPosition({1.25f, 0, 6.0f + static_cast<float>(i) * 3.0f});
        c.AddComponent<MeshRenderer>(coin);
    }
    renderer->AllowMultiDraw(false);
    Frame apart = Draw();
    Renderer::Stats eachOwn = renderer->LastStats();
    renderer->AllowMultiDraw(true);
    Frame together = Draw();
    Renderer::Stats few = renderer->LastStats();
    ASSERT_EQ(apart.rgba.size(), together.rgba.size());
    size_t differing = 0;
    // Compares every byte, alpha included, with no tolerance: joining the calls must not change
    // the picture at all.
    for (size_t i = 0; i < apart.rgba.size(); ++i)
        if (apart.rgba[i] != together.rgba[i]) ++differing;
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(few.objectsLit, 0);
    EXPECT_LT(few.objectsLit, few.objectsDrawn) << "some in the beam, some not";
    // Road, bike, 48 car meshes and the coin, each its own call, lit and unlit apart.
    EXPECT_GE(eachOwn.drawCalls - eachOwn.uiDrawCalls, 50);
    // Placed after the comparison, so the pixels are checked on such a driver as well; only the
    // limits on a joined draw are left out.
    if (!renderer->MultiDraws()) GTEST_SKIP() << "this driver draws one mesh a call";
    // Untextured unlit and lit, the textured road, the see-through glass, sky, shadows, glows.
    EXPECT_LE(few.drawCalls - few.uiDrawCalls, 10);
    // Joining saves calls, not geometry, so an equal count shows that no mesh was dropped or drawn
    // twice.
    EXPECT_EQ(few.triangles, eachOwn.triangles);
}

// Meshes come and go through a ride (road pieces, vehicles): the shared buffers grow, and
// squeeze out the meshes that went, and what stays still draws where it stood.
TEST_F(BackendWindow, MeshesThatComeAndGoKeepTheOthersDrawnWhereTheyAre) {
    Frame plain = Draw();
    std::vector<GameObject*> made;
    // Build runs for each object, so a batch of 40 brings 40 separate meshes, some 80,000
    // vertices, to make the shared buffers grow.
    auto makeBatch = [&](int n, float z) {
        for (int i = 0; i < n; ++i) {
            // Each its own mesh, of about 2000 vertices, far to the side and out of view.
            GameObject& o = world.CreateObject("Stone");
            o.GetTransform().SetPosition({500.0f + static_cast<float>(i), 0, z});
            o.AddComponent<MeshRenderer>(MeshBuilder().Sphere({}, 1.0f, 64).Build());
            made.push_back(&o);
        }
    };
    int moves = 0;
    for (int round = 0; round < 4; ++round) {
        makeBatch(40, 20);
        Draw();
        moves += renderer->LastStats().meshBufferMoves;
        // The objects go between two draws, so the second draw finds their meshes gone. The list
        // is cleared because its pointers no longer lead to anything.
        for (GameObject* o : made) world.Destroy(*o);
        made.clear();
        Draw();
        moves += renderer->LastStats().meshBufferMoves;
    }
    EXPECT_GT(moves, 1) << "the buffers grew, then were squeezed";
    // The four rounds made 160 meshes in all. Holding no more than 45 means that at most about one
    // batch may linger beside the road and the bike.
    EXPECT_LE(renderer->LastStats().meshesResident, 45);
    Frame after = Draw();
    size_t differing = 0;
    for (size_t i = 0; i < plain.rgba.size(); ++i)
        if (plain.rgba[i] != after.rgba[i]) ++differing;
    EXPECT_EQ(differing, 0u) << "the road and the bike look as they did";
}

// Drawing follows the draw lists: what is switched off, deactivated or destroyed is not drawn,
// and comes back when it is switched on again; a second camera made later does not take over.
TEST_F(BackendWindow, WhatIsDrawnFollowsWhatIsEnabled) {
    Draw();
    // The counts below are relative to this one: the rider adds 1, switching off the bike's look
    // takes 1 away, and deactivating the bike takes the rider too, which leaves base - 1.
    const int base = renderer->LastStats().objectsDrawn;
    MeshRenderer* look = bike->GetComponent<MeshRenderer>();
    GameObject& rider = world.CreateObject("Rider", &bike->GetTransform());
    rider.AddComponent<MeshRenderer>(MeshBuilder().Box({0, 1.6f, 0}, {0.5f, 0.6f, 0.5f}).Build());
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, base + 1) << "made";
    // Switches off this one component. The bike object stays active, so its child, the rider, is
    // still drawn.
    look->SetEnabled(false);
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, base) << "the bike's look switched off";
    bike->SetActive(false);
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, base - 1) << "the bike and its rider deactivated";
    bike->SetActive(true);
    look->SetEnabled(true);
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, base + 1) << "back on";
    world.Destroy(rider);
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, base) << "the rider destroyed";

    Frame before = Draw();
    GameObject& other = world.CreateObject("Sky camera");
    other.GetTransform().SetPosition({0, 50, 0});
    // Looking straight down from 50 up, this camera would give a wholly different picture if it
    // took over, so equal bytes prove that it did not.
    other.GetTransform().SetEulerAngles({90, 0, 0});
    other.AddComponent<Camera>();
    Frame after = Draw();
    EXPECT_EQ(before.rgba, after.rgba) << "the first camera made stays the main one";
}

// Far off, a mesh renderer draws its coarser levels, or nothing past a level without a mesh;
// a narrower view, which shows it larger, keeps the detail further out.
TEST_F(BackendWindow, FarMeshesDrawTheirCoarserLevels) {
    auto fine = MeshBuilder().Color({0.9f, 0.7f, 0.1f}).Sphere({0, 1, 0}, 0.8f, 16).Build();
    auto coarse = MeshBuilder().Color({0.9f, 0.7f, 0.1f}).Box({0, 1, 0}, {1.6f, 1.6f, 1.6f}).Build();
    const int fineTriangles = static_cast<int>(fine->indices.size() / 3), coarseTriangles = 12;
    GameObject& ball = world.CreateObject("Ball");
    MeshRenderer& look = ball.AddComponent<MeshRenderer>(fine);
    ASSERT_TRUE(look.AddLod(coarse, 30));
    ASSERT_TRUE(look.AddLod(nullptr, 80));
    struct Case {
        const char* what;
        float z, fieldOfView;
        int triangles;  // more than without it
    };
    const Case cases[] = {
        {"near: every triangle", 15, 60, fineTriangles},
        {"past the first level", 50, 60, coarseTriangles},
        {"past the last level: nothing", 120, 60, 0},
        {"a narrow view keeps the detail", 50, 20, fineTriangles},
        {"a wide view takes the coarser level sooner", 25, 90, coarseTriangles},
    };
    Camera& camera = *world.Find("Camera")->GetComponent<Camera>();
    for (const Case& c : cases) {
        camera.SetFieldOfView(c.fieldOfView);
        ball.SetActive(false);
        Draw();
        const Renderer::Stats without = renderer->LastStats();
        ball.SetActive(true);
        ball.GetTransform().SetPosition({0, 0, c.z});
        Draw();
        EXPECT_EQ(renderer->LastStats().triangles - without.triangles, c.triangles) << c.what;
        EXPECT_EQ(renderer->LastStats().objectsDrawn - without.objectsDrawn, c.triangles ? 1 : 0) << c.what;
    }
    // A new mesh drops the old one's levels.
    look.SetMesh(fine);
    ball.GetTransform().SetPosition({0, 0, 120});
    EXPECT_EQ(look.LodCount(), 0);
    Draw();
    EXPECT_EQ(look.MeshAt(120), fine);
}

// The frame counts the shadows and lamp glows it draws: those in view, and glows by night only.
TEST_F(BackendWindow, TheFrameCountsTheShadowsAndGlowsItDraws) {
    auto box = MeshBuilder().Box({0, 0.5f, 0}, {1, 1, 1}).Build();
    for (float z : {10.0f, 14.0f, -30.0f}) {  // the last behind the camera
        GameObject& crate = world.CreateObject("Crate");
        crate.GetTransform().SetPosition({1.5f, 0, z});
        crate.AddComponent<MeshRenderer>(box).SetCastsShadow(true);
    }
    for (float z : {12.0f, 20.0f, -30.0f}) {
        GameObject& lamp = world.CreateObject("Taillight");
        lamp.GetTransform().SetPosition({-1.5f, 0.6f, z});
        Light& l = lamp.AddComponent<Light>();
        l.SetKind(LightKind::Point);
        l.SetRange(5);
        l.SetIntensity(2);
        l.SetIlluminates(false);
    }
    Draw();
    EXPECT_EQ(renderer->LastStats().shadowCasters, 3) << "the bike and two crates";
    EXPECT_EQ(renderer->LastStats().glowSprites, 0) << "no glows by day";
    world.Module<RenderSettings>().skybox = Skybox::Night;
    Draw();
    EXPECT_EQ(renderer->LastStats().shadowCasters, 3);
    EXPECT_EQ(renderer->LastStats().glowSprites, 2);
}

// A street lamp that only glows lays a pool of its light on the road below it by night, in one
// draw for all the lamps, and lights no mesh; by day it lays none.
TEST_F(BackendWindow, AStreetLampLaysAPoolOnTheRoadByNightAndLightsNoMesh) {
    GameObject& lamp = world.CreateObject("Streetlamp");
    lamp.GetTransform().SetPosition({0, 6, 14});
    Light& light = lamp.AddComponent<Light>();
    light.SetKind(LightKind::Point);
    light.SetColor({1.0f, 0.8f, 0.5f});
    light.SetIntensity(2.2f);
    light.SetRange(14);
    light.SetIlluminates(false);
    light.SetPoolRadius(6);
    Draw();
    EXPECT_EQ(renderer->LastStats().lampPools, 0) << "no pools by day";
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.ambientColor = {0.08f, 0.09f, 0.14f};
    rs.fogColor = {0.03f, 0.04f, 0.08f};
    sun->GetComponent<Light>()->SetIntensity(0.2f);
    Frame pooled = Draw();
    const Renderer::Stats lit = renderer->LastStats();
    light.SetPoolRadius(0);
    Frame bare = Draw();
    const int callsWithout = renderer->LastStats().drawCalls;
    EXPECT_EQ(lit.lampPools, 1);
    EXPECT_EQ(lit.objectsLit, 0);
    EXPECT_EQ(lit.drawCalls, callsWithout + 1);
    // The road under the lamp (14 m ahead, off the camera 2.5 m up and looking 12 degrees down),
    // and the road well past the pool's rim.
    auto screenRow = [](float z) {
        float below = std::atan2(2.5f, z) * kRadToDeg - 12.0f;
        return 0.5f + 0.5f * std::tan(below * kDegToRad) / std::tan(30.0f * kDegToRad);
    };
    EXPECT_GT(pooled.AtFraction(0.5f, screenRow(14)).r, bare.AtFraction(0.5f, screenRow(14)).r + 0.08f) << "under the lamp";
    EXPECT_GT(pooled.AtFraction(0.5f, screenRow(14)).r, pooled.AtFraction(0.5f, screenRow(14)).b) << "in its warm colour";
    EXPECT_NEAR(pooled.AtFraction(0.5f, screenRow(40)).Luma(), bare.AtFraction(0.5f, screenRow(40)).Luma(), 0.004f) << "past its rim";
}

// What is lit only after dark (a window lit from within) is drawn only under the night sky, and
// a rim of light brightens what must read by night (the bike) without touching the day.
TEST_F(BackendWindow, NightOnlyMeshesAndTheRimLightShowOnlyByNight) {
    GameObject& pane = world.CreateObject("Window");
    pane.GetTransform().SetPosition({-3, 0, 20});
    pane.AddComponent<MeshRenderer>(MeshBuilder().Color({1, 0.8f, 0.5f}).Box({0, 1.5f, 0}, {0.1f, 1.0f, 1.2f}).Build(1.0f)).SetNightOnly(true);
    MeshRenderer& bikeLook = *bike->GetComponent<MeshRenderer>();
    auto bikeLuma = [&](const Frame& f) {
        float sum = 0;
        for (int y = kH / 2; y < kH; ++y)
            for (int x = kW * 2 / 5; x < kW * 3 / 5; ++x) sum += f.At(x, y).Luma();
        return sum;
    };
    Frame dayPlain = Draw();
    const int dayDrawn = renderer->LastStats().objectsDrawn;
    bikeLook.SetRimLight(1);
    Frame dayRim = Draw();
    EXPECT_FLOAT_EQ(bikeLuma(dayRim), bikeLuma(dayPlain)) << "no rim by day";
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.ambientColor = {0.08f, 0.09f, 0.14f};
    rs.fogColor = {0.03f, 0.04f, 0.08f};
    sun->GetComponent<Light>()->SetIntensity(0.2f);
    Frame nightRim = Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, dayDrawn + 1) << "the lit window shows by night";
    bikeLook.SetRimLight(0);
    Frame nightPlain = Draw();
    EXPECT_GT(bikeLuma(nightRim), bikeLuma(nightPlain) * 1.3f) << "the rim brightens the bike by night";
}

// The sky is drawn only from the lowest row where a ray looks above a little below level: every
// ray that looks higher must fall within it, at any pitch and roll of the camera.
TEST(SkyRows, EveryRayThatLooksAboveTheHorizonIsInTheRowsDrawn) {
    struct View {
        float pitch, roll;  // degrees
    };
    const View views[] = {{0, 0}, {12, 0}, {-30, 0}, {60, 0}, {-80, 0}, {10, 25}, {10, -40}, {5, 90}, {20, 170}, {89, 0}};
    const float tanHalf = std::tan(31.0f * kDegToRad), aspect = 16.0f / 9.0f;
    for (const View& v : views) {
        SCOPED_TRACE("pitch " + std::to_string(v.pitch) + ", roll " + std::to_string(v.roll));
        Quaternion q = Quaternion::Euler(v.pitch, 0, v.roll);
        Vector3 fwd = q * Vector3::Forward(), right = q * Vector3::Right() * (tanHalf * aspect), up = q * Vector3::Up() * tanHalf;
        const float bottom = backend::Sky::LowestSkyRow(fwd, right, up);
        int above = 0;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                float x = -1.0f + 0.05f * static_cast<float>(i), y = -1.0f + 0.05f * static_cast<float>(j);
                Vector3 ray = (fwd + right * x + up * y).Normalized();
                if (ray.y < -0.015f) continue;  // below the horizon: the clear colour shows there
                ++above;
                EXPECT_GE(y, bottom - 1e-4f) << "ray at " << x << ", " << y;
            }
        if (v.pitch == 12.0f && v.roll == 0.0f) {
            EXPECT_GT(bottom, 0.0f) << "looking down at the road, the lower half is left to the clear";
            EXPECT_GT(above, 0);
        }
    }
}

// A lamp's glow fades into the fog and is gone past its far end, as the lamp's body is.
TEST_F(BackendWindow, AGlowIsGonePastTheFogsEnd) {
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.skybox = Skybox::Night;
    rs.fogStart = 60;
    rs.fogEnd = 400;
    GameObject& lamp = world.CreateObject("Taillight");
    Light& l = lamp.AddComponent<Light>();
    l.SetKind(LightKind::Point);
    l.SetRange(5);
    l.SetIntensity(2);
    l.SetIlluminates(false);
    for (float z : {30.0f, 300.0f, 600.0f}) {
        lamp.GetTransform().SetPosition({0, 1, z});
        Draw();
        EXPECT_EQ(renderer->LastStats().glowSprites, z < 400 ? 1 : 0) << z << " m ahead";
    }
}

TEST_F(BackendWindow, AMeshWhollyInTheFogIsNotDrawn) {
    RenderSettings& rs = world.Module<RenderSettings>();
    rs.fogStart = 100;
    rs.fogEnd = 400;
    GameObject& far = world.CreateObject("Far");
    far.GetTransform().SetPosition({0, 0, 600});  // in view, 200 m past the fog's end
    far.AddComponent<MeshRenderer>(MeshBuilder().Box({0, 2, 0}, {8, 4, 8}).Build());
    Draw();
    // The count with the far box left out; the two cases below must each come to one more.
    int fogged = renderer->LastStats().objectsDrawn;
    // The box is 8 deep, so it now spans z from 391 to 399, short of the fog's end at 400.
    far.GetTransform().SetPosition({0, 0, 395});  // reaching back into the fog
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, fogged + 1);
    far.GetTransform().SetPosition({0, 0, 600});
    rs.fog = false;
    Draw();
    EXPECT_EQ(renderer->LastStats().objectsDrawn, fogged + 1) << "without fog it is seen";
}

TEST_F(BackendWindow, PngScreenshotHasTheAskedSize) {
    // The process id in the name keeps test runs at the same time from writing to one file.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("lw_backend_shot_" + std::to_string(::getpid()) + ".png");
    // A size other than the window's, so the test shows that the picture follows the arguments.
    ASSERT_TRUE(RenderToPng(world, *renderer, 200, 100, file.string(), error)) << error;
    std::ifstream in(file, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the header chunk's length and type of 4 bytes
    // each. The width therefore starts at byte 16 and the height at byte 20, and 24 bytes cover
    // both.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    // A file shorter than 24 bytes fails the read and stops the test before the bytes are looked
    // at.
    ASSERT_TRUE(in);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    // PNG stores its numbers with the highest byte first, so 200 is the bytes 0, 0, 0, 200.
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(be32(16), 200);
    EXPECT_EQ(be32(20), 100);
    std::filesystem::remove(file);
}

TEST(BackendHeadless, ScreenshotRunsTheWorldThenWritesAPicture) {
    UseOffscreenDriver();
    World world(3);
    GameObject& cam = world.CreateObject("Camera");
    cam.AddComponent<Camera>();
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("lw_backend_headless_" + std::to_string(::getpid()) + ".png");
    std::string error;
    bool ok = Screenshot(world, 0.5, 160, 90, file.string(), error);
    if (!ok && error.find("OpenGL") != std::string::npos) LW_SKIP_WITHOUT_RENDERER() << error;
    ASSERT_TRUE(ok) << error;
    EXPECT_NEAR(world.RealTime(), 0.5, 1.0 / 60.0);
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
}

TEST(BackendHeadless, AVisibleWindowWithoutADisplayFailsWithOneClearLine) {
    // Copies the value, because the pointer from getenv may not survive the changes below. An
    // empty optional means the variable was not set, which differs from set but empty.
    auto saved = [](const char* n) { const char* v = std::getenv(n); return v ? std::optional<std::string>(v) : std::nullopt; };
    auto driver = saved("SDL_VIDEODRIVER"), display = saved("DISPLAY"), wayland = saved("WAYLAND_DISPLAY");
    // An earlier test in this process may have chosen the offscreen driver, which would open
    // without a display; the other two variables are how SDL finds one.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    std::unique_ptr<Window> w = Window::Open(WindowOptions{}, error);
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Later tests need the environment as it was. The checks above are EXPECTs, so even a failed
    // one still gets here, and a variable that was not set before stays unset.
    if (driver) setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
    if (display) setenv("DISPLAY", display->c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
}

// A machine with no renderer (here: a video driver SDL does not have) skips the window tests,
// except in continuous integration, whose machine must have Mesa: there they fail.
TEST(BackendHeadless, WindowTestsWithoutARendererSkipButFailInContinuousIntegration) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> one = {"--gtest_filter=BackendWindow.OpensOnTheOffscreenDriverWithACoreContext"};
    const test::GameRun skipped = test::RunProgram(self, one, {{"SDL_VIDEODRIVER", "nosuchdriver"}, {"CI", ""}});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_NE(skipped.output.find("[  SKIPPED ] BackendWindow."), std::string::npos) << skipped.output;
    const test::GameRun failed = test::RunProgram(self, one, {{"SDL_VIDEODRIVER", "nosuchdriver"}, {"CI", "true"}});
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("continuous integration needs the renderer"), std::string::npos) << failed.output;
}

}  // namespace
}  // namespace lw
