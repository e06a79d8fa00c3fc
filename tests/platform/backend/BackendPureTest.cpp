// The backend's pure parts, with no window: the frame budget's choice of scene scale, and the
// generated textures and sprites.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/FrameBudget.h"
#include "platform/backend/Textures.h"

namespace lw::backend {
namespace {

float EdgeStep(const Pixmap& p, bool acrossU) {
    // Mean colour step across the wrap seam against the mean step between neighbours inside.
    double seam = 0, inside = 0;
    int n = acrossU ? p.height : p.width;
    for (int i = 0; i < n; ++i) {
        const uint8_t* a = acrossU ? p.At(p.width - 1, i) : p.At(i, p.height - 1);
        const uint8_t* b = acrossU ? p.At(0, i) : p.At(i, 0);
        const uint8_t* c = acrossU ? p.At(p.width / 2, i) : p.At(i, p.height / 2);
        const uint8_t* d = acrossU ? p.At(p.width / 2 + 1, i) : p.At(i, p.height / 2 + 1);
        for (int k = 0; k < 3; ++k) {
            seam += std::abs(a[k] - b[k]);
            inside += std::abs(c[k] - d[k]);
        }
    }
    return static_cast<float>(seam / (inside + 1.0));
}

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

TEST(BackendTextures, EveryNamedTextureGeneratesAndTiles) {
    for (const std::string& name : TextureNames()) {
        Pixmap p;
        ASSERT_TRUE(GenerateTexture(name, p)) << name;
        EXPECT_GE(p.width, 128) << name;
        EXPECT_EQ(p.rgba.size(), static_cast<size_t>(p.width * p.height * 4));
        if (name == "concrete" || name == "lanes" || name == "checker") continue;  // seams and lines by design
        EXPECT_LT(EdgeStep(p, true), 1.6f) << name << " has a seam across u";
        EXPECT_LT(EdgeStep(p, false), 1.6f) << name << " has a seam across v";
    }
    Pixmap p;
    EXPECT_FALSE(GenerateTexture("no such texture", p));
}

TEST(BackendTextures, AsphaltIsDarkGreyAndGrassGreen) {
    Pixmap a, g;
    ASSERT_TRUE(GenerateTexture("asphalt", a));
    ASSERT_TRUE(GenerateTexture("grass", g));
    auto mean = [](const Pixmap& p, int k) {
        double s = 0;
        for (size_t i = static_cast<size_t>(k); i < p.rgba.size(); i += 4) s += p.rgba[i];
        return s / (p.rgba.size() / 4) / 255.0;
    };
    EXPECT_LT(mean(a, 0), 0.35);
    EXPECT_NEAR(mean(a, 0), mean(a, 2), 0.03);
    EXPECT_GT(mean(g, 1), mean(g, 0) + 0.1);
}

TEST(BackendSprites, TheHudSpritesExistAndAreShaped) {
    for (const char* name : {"circle", "ring", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "boost", "camera",
                             "pause", "coin", "gauge", "panel", "shadow"}) {
        Pixmap p;
        ASSERT_TRUE(GenerateSprite(name, 64, p)) << name;
        EXPECT_EQ(p.width, 64);
    }
    Pixmap circle, ring, right, left, coin;
    ASSERT_TRUE(GenerateSprite("circle", 64, circle));
    EXPECT_EQ(circle.At(32, 32)[3], 255);
    EXPECT_EQ(circle.At(0, 0)[3], 0);
    ASSERT_TRUE(GenerateSprite("ring", 64, ring));
    EXPECT_EQ(ring.At(32, 32)[3], 0) << "a ring is hollow";
    ASSERT_TRUE(GenerateSprite("arrow_right", 64, right));
    ASSERT_TRUE(GenerateSprite("arrow_left", 64, left));
    EXPECT_GT(right.At(56, 32)[3], 200) << "the right arrow's head points right";
    EXPECT_LT(right.At(8, 8)[3], 20);
    EXPECT_GT(left.At(7, 32)[3], 200);
    ASSERT_TRUE(GenerateSprite("coin", 64, coin));
    const uint8_t* c = coin.At(20, 32);
    EXPECT_GT(c[0], c[2] + 80) << "a coin is gold";
    Pixmap none;
    EXPECT_FALSE(GenerateSprite("no such sprite", 64, none));
}

TEST(BackendSprites, TheAdPicturesAreABikeAndANightRoad) {
    Pixmap bike, night;
    ASSERT_TRUE(GenerateSprite("bike", 128, bike));
    ASSERT_TRUE(GenerateSprite("nightride", 128, night));
    // The bike stands on two wheels with clear air between them and above.
    EXPECT_GT(bike.At(13, 91)[3], 200) << "rear tyre";
    EXPECT_GT(bike.At(115, 91)[3], 200) << "front tyre";
    EXPECT_EQ(bike.At(64, 126)[3], 0) << "below the bike";
    EXPECT_EQ(bike.At(4, 4)[3], 0);
    // The body is white, to take the paint's tint.
    const uint8_t* body = bike.At(70, 48);
    EXPECT_GT(body[0], 220);
    EXPECT_GT(body[2], 220);
    // The night picture is opaque everywhere, dark in its sky and lit by the rider's tail light.
    for (int y = 0; y < 128; y += 16)
        for (int x = 0; x < 128; x += 16) EXPECT_EQ(night.At(x, y)[3], 255) << x << "," << y;
    EXPECT_LT(night.At(20, 10)[0] + night.At(20, 10)[1], 80) << "a dark sky";
    const uint8_t* tail = night.At(64, 96);
    EXPECT_GT(tail[0], 150);
    EXPECT_LT(tail[1], 100);
    for (const std::string& name : SpriteNames()) {
        Pixmap p;
        EXPECT_TRUE(GenerateSprite(name, 16, p)) << name;
    }
}

}  // namespace
}  // namespace lw::backend
