#pragma once
// Plays a page's entry and exit: on "Setin" the page slides in from the right, on "Setout" it
// slides out to the left, moving the page's root widget. Runs in game time.
#include "platform/core/Engine.h"

namespace lw {

class Animator;
class Widget;

class Pageslide : public Behaviour {
public:
    static constexpr float kSeconds = 0.45f;      // s a slide takes
    static constexpr float kDistance = 1400.0f;   // reference units, past the canvas's width

    // ---- Configuration, from the scene's set-up ----
    Animator* Setanim = nullptr;
    Widget* Page = nullptr;

    // Runs after the frame's handlers and scheduled opens, so a page never shows a frame at rest
    // before its entry starts.
    void LateUpdate() override;

private:
    float from_ = 0, to_ = 0;  // reference units of offset
    float elapsed_ = kSeconds; // s into the slide
};

}  // namespace lw
