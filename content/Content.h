#pragma once
// Registers the game's scenes, stored resources, pictures and the UI's theme with the engine. Call once at
// start-up.
namespace lw::content {

void RegisterContent();

}  // namespace lw::content
