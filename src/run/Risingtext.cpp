/*
 * Each activation restarts the text from its base height at full opacity, and Update derives both
 * from the time elapsed.
 */
#include "run/Risingtext.h"

#include "platform/ui/Widget.h"

namespace lw {

void Risingtext::OnEnable() {
    if (!text_) {
        text_ = GetGameObject().GetComponent<Text>();
        // Read once, because a reused text still holds the height its last rise reached.
        if (text_) baseY_ = text_->offset.y;
    }
    shown_ = 0;
    if (text_) {
        text_->offset.y = baseY_;
        text_->color.a = 1;
    }
}

void Risingtext::Update() {
    shown_ += Time::DeltaTime();
    if (shown_ >= Seconds) {
        GetGameObject().SetActive(false);
        return;
    }
    if (!text_) return;
    text_->offset.y = baseY_ - Risespeed * shown_;
    // Full for the first half, then fading out.
    float fade = (shown_ / Seconds - 0.5f) * 2.0f;
    // With Seconds at 1, 0.75 s gives a fade of 0.5 and half opacity.
    text_->color.a = fade <= 0 ? 1.0f : 1.0f - fade;
}

}  // namespace lw
