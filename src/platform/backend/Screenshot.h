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

// Renders one frame at w x h pixels into a PNG file: written to a new file in the same folder,
// then moved over `file`, which must be absent or a regular file (see ScreenshotPathProblem).
bool RenderToPng(World& world, Renderer& renderer, int w, int h, const std::string& file, std::string& error);

// Why a screenshot may not be written at `file`, or empty when it may: whatever is there must be
// a regular file, not a link (which would be replaced, not followed), a pipe, a device or a folder.
std::string ScreenshotPathProblem(const std::string& file);

// Writes `rgba` (w x h, rows from the top) as a PNG at `file` in the same way as RenderToPng.
bool WritePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& file, std::string& error);

}  // namespace lw
