// The game's pictures as the content registers them: every surface texture paints at its size
// and tiles, the sprites are the shapes and colours their names promise, and every picture the
// scenes name is one the content paints.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Pictures.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Widget.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw {
namespace {

class ContentPictures : public test::GameFixture {};

bool Paint(const std::string& name, Picture& out) { return Pictures::PaintTexture(Pictures::FindTexture(name), out); }

// What the content paints (other tests of the same run may register pictures of their own).
const char* const kTextures[] = {"asphalt", "lanes", "grass", "concrete", "stripes", "dirt", "sand", "metal", "checker"};
const char* const kSprites[] = {
    "circle", "ring", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "boost",  "camera",   "pause",
    "play",   "coin", "gauge",      "panel",       "shadow",   "star",       "check",  "cross",    "lock",
    "magnet", "shield", "gear",     "heart",       "sound_on", "sound_off",  "sun",    "moon",     "avatar",
    "menu_bg", "menu_bg_blur", "bike", "nightride", "count3",  "count2",     "count1", "countgo",  "cracks"};

float EdgeStep(const Picture& p, bool acrossU) {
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

TEST_F(ContentPictures, EveryNamedTextureGeneratesAndTiles) {
    for (const std::string name : kTextures) {
        Picture p;
        ASSERT_TRUE(Paint(name, p)) << name;
        EXPECT_GE(p.width, 128) << name;
        EXPECT_EQ(p.rgba.size(), static_cast<size_t>(p.width * p.height * 4));
        if (name == "concrete" || name == "lanes" || name == "checker") continue;  // seams and lines by design
        EXPECT_LT(EdgeStep(p, true), 1.6f) << name << " has a seam across u";
        EXPECT_LT(EdgeStep(p, false), 1.6f) << name << " has a seam across v";
    }
    Picture p;
    EXPECT_FALSE(Paint("no such texture", p));
}

TEST_F(ContentPictures, AsphaltIsDarkGreyAndGrassGreen) {
    Picture a, g;
    ASSERT_TRUE(Paint("asphalt", a));
    ASSERT_TRUE(Paint("grass", g));
    auto mean = [](const Picture& p, int k) {
        double s = 0;
        for (size_t i = static_cast<size_t>(k); i < p.rgba.size(); i += 4) s += p.rgba[i];
        return s / (p.rgba.size() / 4) / 255.0;
    };
    EXPECT_LT(mean(a, 0), 0.35);
    EXPECT_NEAR(mean(a, 0), mean(a, 2), 0.03);
    EXPECT_GT(mean(g, 1), mean(g, 0) + 0.1);
}

TEST_F(ContentPictures, TheHudSpritesExistAndAreShaped) {
    for (const char* name : {"circle", "ring", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "boost", "camera",
                             "pause", "coin", "gauge", "panel", "shadow"}) {
        Picture p;
        ASSERT_TRUE(Pictures::PaintSprite(name, 64, p)) << name;
        EXPECT_EQ(p.width, 64);
    }
    Picture circle, ring, right, left, coin;
    ASSERT_TRUE(Pictures::PaintSprite("circle", 64, circle));
    EXPECT_EQ(circle.At(32, 32)[3], 255);
    EXPECT_EQ(circle.At(0, 0)[3], 0);
    ASSERT_TRUE(Pictures::PaintSprite("ring", 64, ring));
    EXPECT_EQ(ring.At(32, 32)[3], 0) << "a ring is hollow";
    ASSERT_TRUE(Pictures::PaintSprite("arrow_right", 64, right));
    ASSERT_TRUE(Pictures::PaintSprite("arrow_left", 64, left));
    EXPECT_GT(right.At(56, 32)[3], 200) << "the right arrow's head points right";
    EXPECT_LT(right.At(8, 8)[3], 20);
    EXPECT_GT(left.At(7, 32)[3], 200);
    ASSERT_TRUE(Pictures::PaintSprite("coin", 64, coin));
    const uint8_t* c = coin.At(20, 32);
    EXPECT_GT(c[0], c[2] + 80) << "a coin is gold";
    Picture none;
    EXPECT_FALSE(Pictures::PaintSprite("no such sprite", 64, none));
}

TEST_F(ContentPictures, TheAdPicturesAreABikeAndANightRoad) {
    Picture bike, night;
    ASSERT_TRUE(Pictures::PaintSprite("bike", 128, bike));
    ASSERT_TRUE(Pictures::PaintSprite("nightride", 128, night));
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
    for (const char* name : kSprites) {
        Picture p;
        EXPECT_TRUE(Pictures::PaintSprite(name, 16, p)) << name;
    }
}


// A name the scenes give an image or a mesh and no painter answers draws as a blank: every one
// must be registered.
TEST_F(ContentPictures, EveryPictureTheScenesNameIsPainted) {
    std::set<std::string> sprites, textures;
    std::vector<Image*> images;
    std::vector<MeshRenderer*> looks;
    for (std::string_view scene : {Scenes::Menu, Scenes::Ingame}) {
        LoadScene(scene);
        world->RunFor(1.0);  // the HUD's countdown and the menus' pages set their sprites
        for (const auto& object : world->Objects()) {
            images.clear();
            looks.clear();
            object->GetComponents(images);
            for (const Image* image : images)
                if (!image->sprite.empty()) sprites.insert(image->sprite);
            object->GetComponents(looks);
            for (const MeshRenderer* look : looks)
                if (!look->Texture().empty()) textures.insert(look->Texture());
        }
    }
    EXPECT_GE(sprites.size(), 20u);
    EXPECT_FALSE(textures.empty());
    for (const std::string& name : sprites) {
        Picture p;
        EXPECT_TRUE(Pictures::PaintSprite(name, 16, p)) << "sprite " << name;
    }
    for (const std::string& name : textures) EXPECT_NE(Pictures::FindTexture(name), Pictures::kNoTexture) << "texture " << name;
}

}  // namespace
}  // namespace lw
