#include "platform/backend/Device.h"

#include <SDL.h>

#include "platform/backend/Window.h"
#include "platform/core/Log.h"

namespace lw::backend {

bool SdlLinks::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("could not open {}: {}", url, SDL_GetError());
    return false;
}

bool SdlLinks::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warning("could not copy to the clipboard: {}", SDL_GetError());
    return false;
}

void SyncDevice(World& world, Window& window, float sceneScale) {
    DeviceSystem& device = world.Module<DeviceSystem>();
    bool on = false;
    if (device.TakeFullScreenRequest(on) && on != window.Fullscreen()) window.ToggleFullscreen();
    device.ReportFullScreen(window.Fullscreen());
    device.ReportSceneScale(sceneScale);
}

}  // namespace lw::backend
