#pragma once
// Keeps the frame rate steady on a machine that cannot fill every pixel in time: from the time
// between frames it chooses the scale the 3D scene draws at (Renderer::SetSceneScale). It looks
// at half a second of frames at a time. Frames that come late lower the scale at once, by as
// much as their lateness asks for; frames on time try a step up, and a step up that makes them
// late goes back, and waits twice as long before the next try, so the picture does not keep
// changing.
// Pure arithmetic, no clock of its own.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace lw {

class FrameBudget {
public:
    static constexpr int kWindow = 30;            // frames a decision looks at
    static constexpr float kStep = 0.05f;         // a step up
    static constexpr int kFirstHold = 2;          // windows to wait after a lowering
    static constexpr int kLongestHold = 32;

    // The time a frame has: the display's refresh interval (ms).
    explicit FrameBudget(double frameMs = 1000.0 / 60.0, float minScale = 0.5f)
        : frameMs_(frameMs > 0 ? frameMs : 1000.0 / 60.0), minScale_(std::clamp(minScale, 0.05f, 1.0f)) {}

    // One frame's interval (ms, from the last frame's start to this one's). Returns the scale to
    // draw the coming frames at. Intervals of a stall (over a quarter second: loading, a
    // dragged window) are left out.
    float Record(double intervalMs) {
        if (!(intervalMs >= 0) || intervalMs > 250.0) return scale_;
        window_[static_cast<size_t>(count_++)] = intervalMs;
        if (count_ < kWindow) return scale_;
        count_ = 0;
        std::array<double, kWindow> sorted = window_;
        std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
        Decide(sorted[kWindow / 2]);
        return scale_;
    }

    float Scale() const { return scale_; }

private:
    void Decide(double medianMs) {
        bool late = medianMs > frameMs_ * 1.15;
        if (late && probing_) {
            // The step up was one too many: back to where frames were on time, and the next
            // try waits twice as long.
            scale_ = good_;
            hold_ = std::min(kLongestHold, hold_ * 2);
            wait_ = hold_;
            probing_ = false;
            return;
        }
        if (late) {
            // Slower than before: pixels go with the square of the scale, so ask for the share
            // of them that fits.
            float factor = static_cast<float>(std::sqrt(frameMs_ / medianMs));
            scale_ = std::max(minScale_, scale_ * std::clamp(factor, 0.7f, 0.95f));
            good_ = scale_;
            hold_ = kFirstHold;
            wait_ = hold_;
            return;
        }
        if (probing_) {
            probing_ = false;  // the step up held
            hold_ = kFirstHold;
        }
        good_ = scale_;
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (scale_ < 1.0f) {
            scale_ = std::min(1.0f, scale_ + kStep);
            probing_ = true;
        }
    }

    double frameMs_;
    float minScale_;
    float scale_ = 1.0f;
    std::array<double, kWindow> window_{};
    int count_ = 0;
    int hold_ = kFirstHold;  // windows to wait after the next lowering
    int wait_ = 0;           // windows still to wait before a step up
    bool probing_ = false;   // the last change was a step up, not yet seen to hold
    float good_ = 1.0f;      // the last scale whose frames were on time
};

}  // namespace lw
