#pragma once
// Offscreen frames: rendered into a framebuffer object of any size (the window's own size does
// not matter) and read back, or written to a PNG. Needs a current GL context (a Window's).
#include <cstdint>
#include <string>
#include <vector>

namespace lw {

class World;
class Renderer;

// Renders one frame of the world at w x h pixels and reads it back: RGBA, rows from the top.
bool RenderToPixels(World& world, Renderer& renderer, int w, int h, std::vector<uint8_t>& rgba, std::string& error);

// Renders one frame at w x h pixels into a PNG file (written aside, then moved into place).
bool RenderToPng(World& world, Renderer& renderer, int w, int h, const std::string& file, std::string& error);

}  // namespace lw
