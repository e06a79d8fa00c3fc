// The world's cache of built things: built once per name and type, and found again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/AssetCache.h"

namespace lw {
namespace {

// Counts how often the builders handed to Get really run, which tells a thing found again from one
// built anew.
TEST(AssetCache, BuildsOncePerNameAndTypeAndFindsWhatItBuilt) {
    World world{1};
    AssetCache& cache = world.Module<AssetCache>();
    int builds = 0;
    auto number = [&](int v) {
        return [&builds, v] {
            ++builds;
            return std::make_shared<const int>(v);
        };
    };
    std::shared_ptr<const int> a = cache.Get<const int>("a", number(1));
    // Compares pointers, not values: the object holding 1 must come back, and the builder for 2
    // must not run.
    EXPECT_EQ(cache.Get<const int>("a", number(2)), a);
    EXPECT_EQ(*cache.Get<const int>("b", number(3)), 3);
    auto text = cache.Get<std::string>("a", [] { return std::make_shared<std::string>("same name, other type"); });
    EXPECT_EQ(*text, "same name, other type");
    // One build each for "a" and "b"; the string's builder leaves this counter alone, yet its
    // entry is the third in Count.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Find<const int>("b"), cache.Get<const int>("b", number(4)));
    EXPECT_EQ(cache.Find<const int>("c"), nullptr);
    EXPECT_EQ(cache.Find<std::string>("b"), nullptr);
    EXPECT_EQ(builds, 2);
}

}  // namespace
}  // namespace lw
