#include "platform/backend/Screenshot.h"

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backend/GLUtil.h"
#include "platform/backend/Renderer.h"

namespace lw {

bool RenderToPixels(World& world, Renderer& renderer, int w, int h, std::vector<uint8_t>& rgba, std::string& error) {
    // Checked before any GL call. At the upper limit the buffer takes 16384 x 16384 x 4 bytes,
    // which is 1 GiB.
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
        // Rows must be packed without gaps for the copy below. An alignment of 8 left by other
        // code would pad each row of an odd width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        rgba.resize(bottomUp.size());
        size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            // OpenGL returns the bottom row first, so rows are mirrored: with h = 3, output row 0
            // comes from source row 2.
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
    // Also runs when Make failed. Binding the caller's framebuffer first means the target is no
    // longer bound when it is released.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    target.Release();
    return ok;
}

std::string ScreenshotPathProblem(const std::string& file) {
    if (file.empty()) return "no file name given";
    struct stat info{};
    // lstat examines the name itself, not what a link points to. ENOENT passes as a new file; a
    // missing folder gives ENOENT too, and then shows up when WritePng opens its temporary file.
    if (lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return {};
        return "\"" + file + "\": " + std::strerror(errno);
    }
    if (S_ISREG(info.st_mode)) return {};
    const char* what = S_ISLNK(info.st_mode)    ? "a symbolic link"
                       : S_ISDIR(info.st_mode)  ? "a folder"
                       : S_ISFIFO(info.st_mode) ? "a named pipe"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                         : "not a regular file";
    return "\"" + file + "\" is " + std::string(what) + "; give the name of a new or a regular file";
}

namespace {
// Travels through the encoder's untyped context pointer. Once `ok` is false it stays false, and
// later chunks are dropped.
struct PngSink {
    int fd;
    bool ok = true;
};

void WriteToFd(void* context, void* data, int size) {
    auto* sink = static_cast<PngSink*>(context);
    const auto* bytes = static_cast<const char*>(data);
    size_t left = size > 0 ? static_cast<size_t>(size) : 0;
    while (sink->ok && left > 0) {
        const ssize_t wrote = ::write(sink->fd, bytes, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            sink->ok = false;
            break;
        }
        bytes += wrote;
        left -= static_cast<size_t>(wrote);
    }
}
// Moves the written picture to `file`, replacing only what the check found there: where the name
// was free, a move that never replaces (whatever appeared meanwhile, a pipe say, is left alone and
// the screenshot refused); where it was a regular file, that same file.
bool MoveIntoPlace(const std::string& temp, const std::string& file, const struct stat* before, std::string& error) {
    if (!before) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) return true;
        int why = errno;
        if (why == EINVAL || why == ENOSYS) {
            // A file system without that move: a hard link does not replace either.
            if (::link(temp.c_str(), file.c_str()) == 0) {
                ::unlink(temp.c_str());
                return true;
            }
            why = errno;
        }
        error = why == EEXIST ? "\"" + file + "\" appeared while the screenshot was written; it was left alone"
                              : "cannot move the screenshot to " + file + ": " + std::strerror(why);
        return false;
    }
    struct stat now{};
    if (lstat(file.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != before->st_dev ||
        now.st_ino != before->st_ino) {
        error = "\"" + file + "\" was changed while the screenshot was written; it was left alone";
        return false;
    }
    // rename() replaces the name itself: whatever sits there now is never opened.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot move the screenshot to " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
}  // namespace

bool WritePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& file, std::string& error) {
    if (std::string problem = ScreenshotPathProblem(file); !problem.empty()) {
        error = problem;
        return false;
    }
    // What was there at the check: nothing, or this regular file. Only that is ever replaced.
    struct stat before{};
    const bool existed = lstat(file.c_str(), &before) == 0;
    // A name of our own, made with O_EXCL: nothing already there (a link or a pipe left under the
    // name) is followed or opened. Mode 0666 less the umask, as for any file the user saves.
    std::string temp;
    int fd = -1;
    static int counter = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = file + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot write next to " + file + ": " + std::strerror(errno);
        return false;
    }
    PngSink sink{fd};
    const bool encoded = stbi_write_png_to_func(WriteToFd, &sink, w, h, 4, rgba.data(), w * 4) != 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!encoded || !sink.ok || !closed) {
        error = "cannot write " + temp + (sink.ok ? "" : std::string(": ") + std::strerror(writeErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (!MoveIntoPlace(temp, file, existed ? &before : nullptr, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool RenderToPng(World& world, Renderer& renderer, int w, int h, const std::string& file, std::string& error) {
    // Checked before rendering, so a bad name costs no frame. WritePng checks again since it can
    // be called on its own.
    if (std::string problem = ScreenshotPathProblem(file); !problem.empty()) {
        error = problem;
        return false;
    }
    std::vector<uint8_t> rgba;
    if (!RenderToPixels(world, renderer, w, h, rgba, error)) return false;
    return WritePng(rgba, w, h, file, error);
}

}  // namespace lw
