#pragma once
// Registers the game's scenes and stored resources with the engine. Call once at start-up.
namespace lw::content {

void RegisterContent();

}  // namespace lw::content
