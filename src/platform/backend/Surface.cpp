/*
 * Asks EGL first, then GLX where SDL was built with X11, how large the current drawing surface is
 * in pixels. The outputs are written only on success, so a caller's earlier values survive a
 * false.
 */
#include "platform/backend/Surface.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace lw::backend {

bool CurrentSurfaceSize(SDL_Window* window, int& width, int& height) {
    // EGL: Wayland, SDL's offscreen driver, and X11 when SDL chose EGL there.
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint w = 0, h = 0;
        if (surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &w) &&
            eglQuerySurface(display, surface, EGL_HEIGHT, &h) && w > 0 && h > 0) {
            width = w;
            height = h;
            return true;
        }
        // With an EGL context current, GLX has nothing to add, so a failed query ends here.
        return false;
    }
    // GLX on X11: the X server answers with the window's own size.
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the layout of the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        Display* display = info.info.x11.display;
        if (!epoxy_has_glx(display) || !glXGetCurrentContext()) return false;
        // Starting from 0 lets a query that wrote nothing be recognised below.
        unsigned int w = 0, h = 0;
        glXQueryDrawable(display, info.info.x11.window, GLX_WIDTH, &w);
        glXQueryDrawable(display, info.info.x11.window, GLX_HEIGHT, &h);
        if (w == 0 || h == 0) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
#else
    (void)window;
#endif
    return false;
}

}  // namespace lw::backend
