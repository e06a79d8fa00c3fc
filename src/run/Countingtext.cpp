/*
 * Eases a displayed count toward its target: Update and Settle move the fractional value, then
 * Write puts its whole part in the text.
 */
#include "run/Countingtext.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Widget.h"

namespace lw {

void Countingtext::Update() {
    const double target = static_cast<double>(Target);
    if (target <= shown_) {
        shown_ = target;
    } else {
        const double dt = std::max(0.0, static_cast<double>(Time::DeltaTime()));
        const double gap = target - shown_;
        const double eased = Catchup > 0 ? gap * (1.0 - std::exp(-dt / Catchup)) : gap;
        // With the default settings and a 0.02 s frame, a gap of 100 adds about 7.7, while a gap
        // of 5 takes the minimum step, 0.8.
        shown_ = std::min(target, shown_ + std::max(eased, static_cast<double>(Leastrate) * dt));
    }
    Write();
}

void Countingtext::Settle() {
    shown_ = static_cast<double>(Target);
    Write();
}

void Countingtext::Write() {
    const int64_t now = Shown();
    if (!Shownumber || now == written_) return;
    written_ = now;
    Shownumber->text = std::to_string(now);
}

}  // namespace lw
