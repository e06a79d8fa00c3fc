/*
 * Steps the world live in a window or headless for pictures. The live loop times each pass, syncs
 * the device, steps the world, then gives the interval to a FrameBudget and draws at the scale it
 * returns. The headless path steps fixed sixtieths of a second and renders to a PNG. Both set the
 * UI's screen size before stepping.
 */
#include "platform/backend/Backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "platform/backend/Device.h"
#include "platform/backend/FrameBudget.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace lw {

namespace {
// Shared by the whole process and cleared just before the loop starts, so a stop requested earlier
// than that is lost.
std::atomic<bool> stopRequested{false};
}

void StopWindowed() { stopRequested = true; }

int RunWindowed(World& world, const WindowOptions& options, std::function<void()> onFrame, std::string& error) {
    std::unique_ptr<Window> window = Window::Open(options, error);
    if (!window) return 1;
    // Declared after the window so that it is destroyed first: its destructor deletes GL objects,
    // which needs the context.
    Renderer renderer;
    if (!renderer.Init(error)) return 1;
    stopRequested = false;
    world.Module<UISystem>().SetScreenSize(window->Width(), window->Height());
    // Without vsync the loop still aims at 60 frames a second.
    FrameBudget budget(1000.0 / (window->VsyncOn() ? window->RefreshRate() : 60), Renderer::kMinSceneScale);
    bool toldScale = false;
    uint64_t last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!stopRequested && window->PumpEvents(world)) {
        uint64_t now = SDL_GetPerformanceCounter();
        double interval = static_cast<double>(now - last) / frequency;
        last = now;
        backend::SyncDevice(world, *window, renderer.SceneScale());
        // Only the world's step is capped: after a 0.2 s hitch it gets 0.1 s, while the budget
        // below records 200 ms.
        world.Frame(std::min(interval, 0.1));
        if (onFrame) onFrame();
        renderer.SetSceneScale(budget.Record(interval * 1000.0));
        if (!toldScale && renderer.SceneScale() < 1.0f) {
            // Once: a softer picture should not be a mystery.
            Log::Info("drawing the scene at {}% of the window's size to keep the frame rate ({})",
                      static_cast<int>(renderer.SceneScale() * 100.0f + 0.5f), window->GlDescription());
            toldScale = true;
        }
        renderer.Render(world, window->Width(), window->Height());
        window->Present();
    }
    world.Module<DeviceSystem>().ReportSceneScale(1.0f);
    stopRequested = false;
    return 0;
}

bool Screenshot(World& world, double atSeconds, int w, int h, const std::string& file, std::string& error) {
    return Screenshots().Take(world, atSeconds, w, h, file, error);
}

Screenshots::Screenshots() = default;
Screenshots::~Screenshots() = default;

bool Screenshots::Take(World& world, double atSeconds, int w, int h, const std::string& file, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "screenshot size must be positive";
        return false;
    }
    if (!renderer_) {
        window_ = Window::Open(WindowOptions::Hidden(std::min(w, 640), std::min(h, 360)), error);
        if (!window_) return false;
        // Stored in renderer_ only once Init succeeds, so after a failure the next call tries
        // again.
        auto renderer = std::make_unique<Renderer>();
        if (!renderer->Init(error)) return false;
        renderer_ = std::move(renderer);
    }
    world.Module<UISystem>().SetScreenSize(w, h);  // the layout the picture will have
    // The half-frame margin absorbs rounding in the summed time: a target of 1 s from zero takes
    // 60 steps, not 61.
    const double frame = 1.0 / 60.0;
    while (world.RealTime() + frame * 0.5 < atSeconds) world.Frame(frame);
    return RenderToPng(world, *renderer_, w, h, file, error);
}

}  // namespace lw
