// The backend's pure parts, with no window: the frame budget's choice of scene scale.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/FrameBudget.h"

namespace lw::backend {
namespace {


// A machine whose frame costs `fixedMs` plus `pixelMs` at full scale (going with the pixels),
// shown with vsync at 60 Hz: a frame takes whole refresh intervals.
double VsyncedInterval(float scale, double fixedMs, double pixelMs) {
    const double refresh = 1000.0 / 60.0;
    double work = fixedMs + pixelMs * static_cast<double>(scale) * static_cast<double>(scale);
    return std::ceil(work / refresh - 1e-9) * refresh;
}

TEST(BackendFrameBudget, SettlesOnTheLargestScaleThatKeepsTheFrameRate) {
    struct Case {
        double fixedMs, pixelMs;
        float lo, hi;  // where the scale must end
    } cases[] = {
        {3, 10, 1.0f, 1.0f},     // fits at full size: never lowered
        {6, 20, 0.60f, 0.73f},   // fits up to about 0.73
        {9, 40, 0.50f, 0.50f},   // never fits: held at the least
    };
    for (const Case& c : cases) {
        FrameBudget budget;
        float scale = 1.0f;
        int changes = 0;
        for (int frame = 0; frame < 6000; ++frame) {  // 100 s
            float next = budget.Record(VsyncedInterval(scale, c.fixedMs, c.pixelMs));
            if (frame >= 3000 && next != scale) ++changes;
            scale = next;
        }
        EXPECT_GE(scale, c.lo - 1e-4f) << c.pixelMs;
        EXPECT_LE(scale, c.hi + 1e-4f) << c.pixelMs;
        // Settled: a failed step up waits ever longer, up to 16 s, so the second half of the
        // run has only a few tries.
        EXPECT_LE(changes, 8) << c.pixelMs;
    }
}

TEST(BackendFrameBudget, LateFramesLowerAtOnceAndStallsAreLeftOut) {
    FrameBudget budget;
    for (int i = 0; i < FrameBudget::kWindow; ++i) budget.Record(400.0);  // loading: ignored
    EXPECT_EQ(budget.Scale(), 1.0f);
    for (int i = 0; i < FrameBudget::kWindow - 1; ++i) budget.Record(33.3);
    EXPECT_EQ(budget.Scale(), 1.0f) << "judged on a whole window";
    budget.Record(33.3);
    EXPECT_NEAR(budget.Scale(), 0.71f, 0.01f) << "half the frame rate: about half the pixels";
    // On time again: it waits, then climbs a step a window.
    for (int i = 0; i < FrameBudget::kWindow * FrameBudget::kFirstHold; ++i) budget.Record(16.7);
    EXPECT_NEAR(budget.Scale(), 0.71f, 0.01f);
    for (int i = 0; i < FrameBudget::kWindow; ++i) budget.Record(16.7);
    EXPECT_NEAR(budget.Scale(), 0.76f, 0.01f);
}

}  // namespace
}  // namespace lw::backend
