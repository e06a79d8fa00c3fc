// Scripts press buttons by name, and refuse names the game does not have: the list of names is
// exactly the buttons the two scenes build.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Buttonnames.h"
#include "platform/ui/Widget.h"
#include "prompts/AdsManager.h"
#include "support/GameFixture.h"
#include "state/Vocabulary.h"

namespace lw {
namespace {

class ButtonnamesTest : public test::GameFixture {};

TEST_F(ButtonnamesTest, TheKnownNamesAreTheButtonsOfBothScenes) {
    std::set<std::string> built;
    for (std::string_view scene : {Scenes::Menu, Scenes::Ingame}) {
        LoadScene(scene);
        for (const auto& o : world->Objects())
            if (!o->Destroyed() && o->GetComponent<Button>()) built.insert(o->Name());
    }
    // And the full-screen ad the results page shows, once one has arrived.
    world->RunFor(3.5);
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(AdsManager::instance->showInterstitialFakeReward());
    world->Frame(1.0 / 60);
    for (const auto& o : world->Objects())
        if (!o->Destroyed() && o->GetComponent<Button>()) built.insert(o->Name());
    const auto& known = content::KnownButtonNames();
    std::set<std::string> listed(known.begin(), known.end());
    EXPECT_EQ(listed.size(), known.size()) << "no name twice";
    for (const std::string& name : built) EXPECT_TRUE(listed.count(name)) << name << " is built but not listed";
    for (const std::string& name : listed) EXPECT_TRUE(built.count(name)) << name << " is listed but not built";
    EXPECT_TRUE(content::IsKnownButtonName("Challengeclicked:29"));
    EXPECT_FALSE(content::IsKnownButtonName("Challengeclicked:30"));
    EXPECT_FALSE(content::IsKnownButtonName("Challengeclicked"));
}

}  // namespace
}  // namespace lw
