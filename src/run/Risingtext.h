#pragma once
#include "platform/core/Engine.h"

namespace lw {

class Text;

// A pop-up text that rises and fades from where it was shown, then hides itself, which returns
// it to its pool. Counted in game time, so the pause holds it.
class Risingtext : public Behaviour {
public:
    float Seconds = 1.0f;      // s shown
    float Risespeed = 90.0f;   // reference units a second, upward

    void OnEnable() override;
    void Update() override;

private:
    Text* text_ = nullptr;
    float baseY_ = 0;    // reference units, the offset it was shown at
    float shown_ = 0;    // s since it was shown
};

}  // namespace lw
