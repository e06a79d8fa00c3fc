/*
 * Passes a full-screen request from DeviceSystem to the window, toggling only if the mode differs,
 * then reports mode and scale back.
 */
#include "platform/backend/Device.h"

#include "platform/backend/Window.h"

namespace lw::backend {

void SyncDevice(World& world, Window& window, float sceneScale) {
    DeviceSystem& device = world.Module<DeviceSystem>();
    bool on = false;
    if (device.TakeFullScreenRequest(on) && on != window.Fullscreen()) window.ToggleFullscreen();
    device.ReportFullScreen(window.Fullscreen());
    device.ReportSceneScale(sceneScale);
}

}  // namespace lw::backend
