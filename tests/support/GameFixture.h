#pragma once
// Boots the engine as the game does, headless: a temporary preference store, a fixed seed, every
// shared flag at its launch value, the game's content registered, the log captured.
#include <gtest/gtest.h>

#include <memory>

#include "Content.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/Sharedflags.h"
#include "support/TempDir.h"

namespace lw::test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        ResetSharedState();
        OpenStore();
        world = std::make_unique<World>(kSeed);
        content::RegisterContent();
    }
    void TearDown() override {
        world.reset();
        Prefs::Use(nullptr);
        store.reset();
        Log::SetEcho(true);
    }
    // Closes and reopens the store file, as a new launch would.
    void OpenStore() {
        Prefs::Use(nullptr);
        store.reset();
        store = PreferenceStore::Open(StoreFile());
        ASSERT_TRUE(store);
        Prefs::Use(store.get());
    }
    std::filesystem::path StoreFile() const { return dir.Path() / kPrefsFileName; }
    void LoadScene(std::string_view name) { ASSERT_TRUE(world->LoadSceneNow(name)); }

    static constexpr uint64_t kSeed = 7;
    TempDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<World> world;
};

}  // namespace lw::test
