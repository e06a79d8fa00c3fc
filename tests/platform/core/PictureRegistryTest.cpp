// The registry of pictures by name: ids that stay with their names, painters that can be
// replaced, and nothing painted for a name, an id or a size that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Pictures.h"

namespace lw {
namespace {

Picture Flat(int w, int h, uint8_t grey) {
    Picture p;
    p.width = w;
    p.height = h;
    // Four bytes a pixel, alpha included, all get the same value: 4 by 4 makes 64 bytes. Widening
    // before multiplying keeps the product out of int.
    p.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, grey);
    return p;
}

TEST(PictureRegistry, ATextureKeepsItsIdWhenItsPainterIsReplaced) {
    Pictures::RegisterTexture("registry test: first", [] { return Flat(4, 4, 10); });
    Pictures::RegisterTexture("registry test: second", [] { return Flat(8, 2, 20); });
    const int first = Pictures::FindTexture("registry test: first");
    const int second = Pictures::FindTexture("registry test: second");
    ASSERT_NE(first, Pictures::kNoTexture);
    ASSERT_NE(second, Pictures::kNoTexture);
    EXPECT_NE(first, second);
    Picture p;
    ASSERT_TRUE(Pictures::PaintTexture(second, p));
    EXPECT_EQ(p.width, 8);
    EXPECT_EQ(p.height, 2);
    // The last pixel of an 8 by 2 picture, so width and height cannot have been swapped unnoticed.
    EXPECT_EQ(p.At(7, 1)[0], 20);

    // Registering a known name again swaps its painter but keeps its id, so an id looked up
    // earlier stays good.
    Pictures::RegisterTexture("registry test: first", [] { return Flat(2, 2, 30); });
    EXPECT_EQ(Pictures::FindTexture("registry test: first"), first);
    ASSERT_TRUE(Pictures::PaintTexture(first, p));
    // The picture still held the second texture's 20s before this call, so a 30 can only come from
    // the new painter.
    EXPECT_EQ(p.At(1, 1)[2], 30) << "the new painter paints";
    const auto names = Pictures::TextureNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "registry test: first"), 1);
}

TEST(PictureRegistry, NothingIsPaintedForWhatIsNotThere) {
    Pictures::RegisterSprite("registry test: dot", [](int size) { return Flat(size, size, 255); });
    // It claims 4 by 4, which needs 64 bytes, but carries none.
    Pictures::RegisterTexture("registry test: broken", [] { return Picture{4, 4, {}}; });  // no pixels
    // Asked for 16, this paints 17 by 16, and a sprite of another size than the one asked for is
    // refused.
    Pictures::RegisterSprite("registry test: wrong size", [](int size) { return Flat(size + 1, size, 255); });
    Picture p;
    EXPECT_EQ(Pictures::FindTexture(""), Pictures::kNoTexture);
    EXPECT_EQ(Pictures::FindTexture("registry test: no such texture"), Pictures::kNoTexture);
    EXPECT_FALSE(Pictures::PaintTexture(Pictures::kNoTexture, p));
    EXPECT_FALSE(Pictures::PaintTexture(1 << 30, p));
    EXPECT_FALSE(Pictures::PaintTexture(Pictures::FindTexture("registry test: broken"), p)) << "no pixels for its size";
    EXPECT_FALSE(Pictures::PaintSprite("registry test: no such sprite", 16, p));
    EXPECT_FALSE(Pictures::PaintSprite("registry test: wrong size", 16, p));
    // The painter itself would answer 4097 with a matching picture, so the refusal comes from the
    // registry's own size limit. The same sprite paints at 16 just below.
    for (int size : {0, -3, 4097}) EXPECT_FALSE(Pictures::PaintSprite("registry test: dot", size, p)) << size;
    ASSERT_TRUE(Pictures::PaintSprite("registry test: dot", 16, p));
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.At(15, 15)[3], 255);
}

}  // namespace
}  // namespace lw
