#pragma once
#include "platform/core/World.h"

namespace lw::content {

// The run's HUD canvas with its director (UIcontrol), texts, booster gauge and riding controls.
void BuildHud(World& world);

}  // namespace lw::content
