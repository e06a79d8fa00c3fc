#pragma once
// Registers the game's scenes, stored resources and pictures with the engine. Call once at
// start-up.
namespace lw::content {

void RegisterContent();

}  // namespace lw::content
