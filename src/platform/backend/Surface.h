#pragma once
// The size of the surface the current OpenGL context draws into, as the window system has it.
// SDL reports the size it last asked for: a full-screen switch that no window manager carried out
// leaves the window at its old size while SDL already counts the screen's. Kept apart from the
// window's code: the X11 and EGL headers behind it define names (Window, None, Bool) that the
// rest of the backend does not expect.
struct SDL_Window;

namespace lw::backend {

// False when the window system cannot say (no current context, or one this does not know).
bool CurrentSurfaceSize(SDL_Window* window, int& width, int& height);

}  // namespace lw::backend
