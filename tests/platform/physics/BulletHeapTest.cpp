// Bullet's recycled heap: blocks of every size are distinct, aligned and kept for the next
// request, and small ones come from the system a chunk at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/BulletHeap.h"

namespace lw::detail {
namespace {

TEST(BulletHeap, BlocksAreDistinctAlignedAndRecycledAndSmallOnesComeInChunks) {
    struct Case {
        size_t bytes;
        int alignment;
        size_t count;
        size_t mostSystemAllocations;  // for the first round
    };
    const Case cases[] = {
        {48, 16, 200, 200 / 32 + 1},    // broadphase nodes and proxies: chunked
        {1000, 16, 70, 70 / 32 + 1},    // a compound's child pairs
        {2000, 16, 70, 70 / 32 + 1},    // the largest chunked class: a compound of 250 boxes
        {5000, 16, 6, 6},               // one at a time
        {64, 64, 5, 5},                 // over-aligned: straight to the system
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (int round = 0; round < 2; ++round) {
            const size_t before = BulletHeapSystemAllocations();
            std::vector<unsigned char*> blocks;
            for (size_t i = 0; i < c.count; ++i) {
                auto* block = static_cast<unsigned char*>(BulletHeapAllocate(c.bytes, c.alignment));
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % static_cast<uintptr_t>(c.alignment), 0u);
                std::memset(block, static_cast<int>(i & 0xff), c.bytes);
                blocks.push_back(block);
            }
            // No block overlaps another: each still holds what was written into it.
            for (size_t i = 0; i < blocks.size(); ++i)
                for (size_t b = 0; b < c.bytes; ++b) ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xff));
            const size_t made = BulletHeapSystemAllocations() - before;
            if (round == 0 || c.alignment > 16)
                EXPECT_LE(made, c.mostSystemAllocations);
            else
                EXPECT_EQ(made, 0u);  // the freed blocks of the first round serve the second
            for (unsigned char* block : blocks) BulletHeapFree(block);
        }
    }
}

// Bullet writes through whatever its allocator returns: a request the system cannot meet must
// throw, through Bullet's own entry point as through the heap's.
TEST(BulletHeap, ARequestTheSystemCannotMeetThrows) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the program on a request this large";
#endif
    constexpr size_t kTooLarge = size_t{1} << 62;
    EXPECT_THROW(BulletHeapAllocate(kTooLarge, 16), std::bad_alloc);
    EXPECT_THROW(BulletHeapAllocate(kTooLarge, 64), std::bad_alloc);
    EXPECT_THROW(btAlignedAlloc(kTooLarge, 16), std::bad_alloc);
}

}  // namespace
}  // namespace lw::detail
