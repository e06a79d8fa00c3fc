/*
 * Holds the latest full-screen request until the window collects it, and turns the scene scale the
 * window reports into a quality step and its label.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace lw {

void DeviceSystem::SetFullScreen(bool on) {
    requested_ = true;
    requestedOn_ = on;
    fullScreen_ = on;
}

// Two requests before a take collapse into the later one; with none pending, on is left untouched.
bool DeviceSystem::TakeFullScreenRequest(bool& on) {
    if (!requested_) return false;
    requested_ = false;
    on = requestedOn_;
    return true;
}

void DeviceSystem::ReportSceneScale(float scale) {
    if (!(scale > 0)) return;  // NaN or nonsense from a broken timer: keep the last good one
    sceneScale_ = std::min(scale, 1.0f);
}

int DeviceSystem::QualityLevel() const {
    if (sceneScale_ >= 0.999f) return 3;
    // The slack absorbs float rounding just under a step: 0.79995 still counts as 2.
    if (sceneScale_ >= 0.8f - 1e-4f) return 2;
    if (sceneScale_ >= 0.65f - 1e-4f) return 1;
    return 0;
}

std::string DeviceSystem::QualityName() const {
    static constexpr const char* kNames[kQualityLevels] = {"Low", "Medium", "High", "Full"};
    return fmt::format("{} {}%", kNames[QualityLevel()], static_cast<int>(std::lround(sceneScale_ * 100.0f)));
}

}  // namespace lw
