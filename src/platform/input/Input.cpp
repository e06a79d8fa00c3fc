#include "platform/input/Input.h"

namespace lw {

void InputSystem::SetKey(Key key, bool down) {
    KeyState& k = keys_[Index(key)];
    if (k.down == down) return;
    k.down = down;
    // Written between frames, so the edge belongs to the frame about to run.
    uint64_t frame = world_.FrameCount() + (world_.InFrame() ? 1 : 0);
    if (down) k.downFrame = frame;
    else k.upFrame = frame;
}

void InputSystem::SetAxis(std::string_view name, float value) {
    float v = Clamp(value, -1.0f, 1.0f);
    for (auto& a : axes_)
        if (a.first == name) {
            a.second = v;
            return;
        }
    axes_.emplace_back(std::string(name), v);
}

float InputSystem::GetAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.first == name) return a.second;
    return 0.0f;
}

}  // namespace lw
