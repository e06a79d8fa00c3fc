#pragma once
// How the pop-ups move: the panel drops in from above and settles with a spring, and a close
// button that springs up late so that a pop-up cannot be dismissed at once.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace lw::Popupmotion {

inline constexpr float kDropHeight = 1000;        // local units above the panel's place
inline constexpr float kSlideSeconds = 0.4f;
inline constexpr float kCloseDelaySeconds = 2.5f;  // the close button is hidden this long

// Puts the panel at its place (0, 0, 0), lifts it at once and springs it back down.
void SlideIn(GameObject& popUp);
// Shrinks the close button to nothing at once and springs it back to `fullScale` after the
// delay, over `seconds`. Tweens of the button still running from an earlier opening are
// cancelled first, so that they cannot undo this one.
void LateCloseButton(GameObject& closeBtn, const Vector3& fullScale, float seconds);

}  // namespace lw::Popupmotion
