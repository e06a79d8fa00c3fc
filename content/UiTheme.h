#pragma once
// The game's look for the widgets: focus ring, button faces and shadows, panels, fields.
namespace lw::content {

void RegisterTheme();

}  // namespace lw::content
