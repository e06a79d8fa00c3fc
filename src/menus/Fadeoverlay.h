#pragma once
// The menu's fade: each time it is switched on it dims the screen and clears again over a short
// time, then switches itself off.
#include "platform/core/Engine.h"

namespace lw {

class Image;

class Fadeoverlay : public Behaviour {
public:
    static constexpr float kSeconds = 0.6f;  // s from dim to clear
    static constexpr float kDarkest = 0.45f; // alpha at the start

    Image* Overlay = nullptr;

    void OnEnable() override;
    void Update() override;

private:
    float elapsed_ = 0;  // s
};

}  // namespace lw
