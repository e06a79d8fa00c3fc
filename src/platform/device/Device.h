#pragma once
// What the game asks of the device beside drawing, sound and input: full-screen mode and the
// graphics quality. A window (the backend) applies and reports the screen's state; without one,
// the screen only remembers what it was asked.
#include <string>
#include <string_view>

#include "platform/core/World.h"

namespace lw {

class DeviceSystem : public EngineModule {
public:
    explicit DeviceSystem(World&) {}
    static DeviceSystem& Get() { return World::Current().Module<DeviceSystem>(); }

    // ---- Full screen ----
    // Asks for full-screen mode on or off. The window applies the last request before its next
    // frame; until then, and with no window at all, FullScreen() reads the request.
    void SetFullScreen(bool on);
    bool FullScreen() const { return fullScreen_; }
    // For the window: the request not yet applied, once.
    bool TakeFullScreenRequest(bool& on);
    // For the window: the mode it is in (F11 changes it too).
    void ReportFullScreen(bool on) { fullScreen_ = on; }
    // The first launch's switch to full screen is for a player's window only: headless runs,
    // screenshots and test windows leave the screen and its stored mark alone. The game's
    // window turns it on unless the player asked to stay in a window.
    void AllowFirstLaunchFullScreen(bool allowed) { firstLaunchFullScreen_ = allowed; }
    bool FirstLaunchFullScreenAllowed() const { return firstLaunchFullScreen_; }

    // ---- Graphics quality ----
    // The share of the window's width and height the 3D scene is drawn at (0.5 to 1), as the
    // window's frame budget chose it; 1 with no window.
    void ReportSceneScale(float scale);
    float SceneScale() const { return sceneScale_; }
    // The scale in named steps: 0 "Low" (under 0.65), 1 "Medium" (under 0.8), 2 "High" (under
    // full size), 3 "Full".
    static constexpr int kQualityLevels = 4;
    int QualityLevel() const;
    // The level's name and the scale in percent, e.g. "High 85%".
    std::string QualityName() const;

private:
    bool fullScreen_ = false;
    bool requested_ = false;
    bool requestedOn_ = false;
    bool firstLaunchFullScreen_ = false;
    float sceneScale_ = 1.0f;
};

}  // namespace lw
