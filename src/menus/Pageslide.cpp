/*
 * Turns the animator's triggers into an eased move between two offsets, taking one trigger a
 * frame.
 */
#include "menus/Pageslide.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Widget.h"

namespace lw {

void Pageslide::LateUpdate() {
    if (!Setanim || !Page) return;
    if (Setanim->ConsumeTrigger("Setin")) {
        from_ = kDistance;
        to_ = 0;
        elapsed_ = 0;
    } else if (Setanim->ConsumeTrigger("Setout")) {
        // Starts from the current offset, so a page closed during its entry leaves without a jump.
        from_ = Page->offset.x;
        to_ = -kDistance;
        elapsed_ = 0;
    } else {
        elapsed_ += Time::DeltaTime();
    }
    float t = Clamp01(elapsed_ / kSeconds);
    float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // out cubic: fast, then settling
    Page->offset.x = from_ + (to_ - from_) * eased;
}

}  // namespace lw
