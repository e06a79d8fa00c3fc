/*
 * Fades by time since activation rather than by frame count: halfway, at 0.3 s, the alpha is
 * 0.225.
 */
#include "menus/Fadeoverlay.h"

#include "platform/ui/Widget.h"

namespace lw {

void Fadeoverlay::OnEnable() {
    elapsed_ = 0;
    if (Overlay) Overlay->color.a = kDarkest;
}

void Fadeoverlay::Update() {
    elapsed_ += Time::DeltaTime();
    if (Overlay) Overlay->color.a = kDarkest * (1.0f - Clamp01(elapsed_ / kSeconds));
    if (elapsed_ >= kSeconds) GetGameObject().SetActive(false);
}

}  // namespace lw
