#include "platform/backend/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/backend/GLUtil.h"
#include "platform/backend/Renderer.h"

namespace lw {

bool RenderToPixels(World& world, Renderer& renderer, int w, int h, std::vector<uint8_t>& rgba, std::string& error) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        error = "screenshot size out of range: " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    backend::Framebuffer target;
    bool ok = target.Make(w, h);
    if (!ok) {
        error = "cannot make an offscreen framebuffer of " + std::to_string(w) + " x " + std::to_string(h);
    } else {
        renderer.Render(world, w, h);
        std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        rgba.resize(bottomUp.size());
        size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = &bottomUp[static_cast<size_t>(h - 1 - y) * row];
            uint8_t* dst = &rgba[static_cast<size_t>(y) * row];
            for (size_t i = 0; i < row; i += 4) {
                dst[i] = src[i];
                dst[i + 1] = src[i + 1];
                dst[i + 2] = src[i + 2];
                dst[i + 3] = 255;  // a frame is opaque, whatever the UI's blending left in alpha
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    target.Release();
    return ok;
}

bool RenderToPng(World& world, Renderer& renderer, int w, int h, const std::string& file, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!RenderToPixels(world, renderer, w, h, rgba, error)) return false;
    std::string temp = file + ".tmp";
    if (!stbi_write_png(temp.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + temp;
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot move the screenshot to " + file + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace lw
