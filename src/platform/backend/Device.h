#pragma once
// The device services of a window: the screen's full-screen mode and scene scale kept in step
// with the World's DeviceSystem.
#include "platform/device/Device.h"

namespace lw {

class Window;

namespace backend {

// Once a frame, before the world's frame: applies the game's full-screen request to the window,
// then reports the window's mode and the scale the 3D scene is drawn at.
void SyncDevice(World& world, Window& window, float sceneScale);

}  // namespace backend
}  // namespace lw
