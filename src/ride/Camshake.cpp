#include "ride/Camshake.h"

#include <cmath>

#include "platform/anim/Animator.h"

namespace lw {

float Camshake::Amplitude() const {
    if (seconds_ <= 0 || elapsed_ >= seconds_) return 0;
    return degrees_ * (1.0f - elapsed_ / seconds_);
}

void Camshake::LateUpdate() {
    if (Shakeanim) {
        // A new shake replaces a weaker one still running.
        auto start = [this](float degrees, float seconds) {
            if (degrees >= Amplitude()) {
                degrees_ = degrees;
                seconds_ = seconds;
                elapsed_ = 0;
            }
        };
        if (Shakeanim->ConsumeTrigger("Shakenow")) start(kStrongDegrees, kStrongSeconds);
        if (Shakeanim->ConsumeTrigger("Shakeslight")) start(kSlightDegrees, kSlightSeconds);
    }
    if (seconds_ <= 0) return;
    elapsed_ += Time::DeltaTime();
    float a = Amplitude();
    if (a <= 0) {
        seconds_ = 0;
        GetTransform().SetLocalEulerAngles({0, 0, 0});
        return;
    }
    // Two unrelated frequencies, so the jolt reads as a shake rather than a sway.
    float t = elapsed_;
    GetTransform().SetLocalEulerAngles({a * std::sin(t * 53.0f), a * 0.6f * std::sin(t * 37.0f + 1.0f), a * 0.8f * std::sin(t * 41.0f)});
}

}  // namespace lw
