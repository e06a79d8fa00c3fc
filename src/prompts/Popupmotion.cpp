/*
 * Each motion cancels the object's running tweens, sets the starting pose at once, then springs to
 * the resting pose.
 */
#include "prompts/Popupmotion.h"

#include "platform/tween/Tween.h"

namespace lw::Popupmotion {

void SlideIn(GameObject& popUp) {
    TweenSystem& tweens = popUp.GetWorld().Module<TweenSystem>();
    tweens.CancelAll(popUp);
    Transform& t = popUp.GetTransform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalPosition({0, kDropHeight, 0});
    TweenOptions o;
    o.ease = Ease::Spring;
    tweens.MoveLocalTo(t, {0, 0, 0}, kSlideSeconds, std::move(o));
}

void LateCloseButton(GameObject& closeBtn, const Vector3& fullScale, float seconds) {
    TweenSystem& tweens = closeBtn.GetWorld().Module<TweenSystem>();
    tweens.CancelAll(closeBtn);
    Transform& t = closeBtn.GetTransform();
    // Only x and y collapse: a button at {1, 1, 1} starts from {0, 0, 1}.
    t.SetLocalScale({0, 0, t.LocalScale().z});
    TweenOptions o;
    o.ease = Ease::Spring;
    // With a spring of 0.4 s, the motion ends 2.9 s after the call.
    o.delay = kCloseDelaySeconds;
    tweens.ScaleTo(t, fullScale, seconds, std::move(o));
}

}  // namespace lw::Popupmotion
