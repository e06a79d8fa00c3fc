#pragma once
// A number on the HUD that counts up to its target rather than jumping: it closes most of the
// gap in a fraction of a second and never lags by more than a few frames' worth at the end.
// Counted in game time, so the pause holds it. Only what it shows moves; the target is the value.
#include <cstdint>

#include "platform/core/Engine.h"

namespace lw {

class Text;

class Countingtext : public Behaviour {
public:
    // ---- Configuration, from the scene's set-up ----
    Text* Shownumber = nullptr;  // where the count is written, in plain digits
    float Catchup = 0.25f;       // s: the gap shrinks by e each Catchup
    float Leastrate = 40.0f;     // per s: the slowest it counts while behind

    // ---- State ----
    int64_t Target = 0;  // what it counts towards; a lower one is shown at once

    void Update() override;
    // Shows the target now (the results page, a new run).
    void Settle();
    int64_t Shown() const { return static_cast<int64_t>(shown_); }

private:
    void Write();

    double shown_ = 0;
    int64_t written_ = -1;  // what the text holds, so that it is written only when it changes
};

}  // namespace lw
