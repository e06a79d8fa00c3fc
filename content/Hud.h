#pragma once
#include "platform/core/World.h"
#include "run/UIcontrol.h"

namespace lw::content {

// The run's HUD canvas with its director (UIcontrol), texts, booster gauge and riding controls.
UIcontrol& BuildHud(World& world);

}  // namespace lw::content
