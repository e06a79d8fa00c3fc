// The shared flags and run-state values: every class-level name is bound to the one struct of
// values, and a reset puts all of them back to their launch values.
#include <gtest/gtest.h>

#include <functional>

#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "menus/Settingspage.h"
#include "menus/Upgradepage.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Sharedflags.h"
#include "traffic/AIvehilcecontrol.h"

namespace lw {
namespace {

// Sets shared values through their class-level names and compares the whole struct with a freshly
// built one after each write and each reset. The table pairs a name for failure messages with a
// lambda that writes through that name. The loop takes the rows one at a time, then a last pass
// applies them all before a single reset. The rows act on the same global state, so each needs the
// reset of the row before it.
TEST(SharedflagsTest, EveryNameIsBoundToTheValuesAndTheResetRestoresThemAll) {
    struct Case {
        const char* name;
        // Must write something other than the launch value, or the inequality check fails even for
        // a correctly bound name. That is why IsTilt and both Intronow rows write false while the
        // other flags write true.
        std::function<void()> change;  // away from the launch value, through the class-level name
    };
    const Case cases[] = {
        {"Menupage::Isstarted", [] { Menupage::Isstarted = true; }},
        {"Menupage::Missionmode", [] { Menupage::Missionmode = true; }},
        {"Menupage::IsMultiplayer", [] { Menupage::IsMultiplayer = true; }},
        {"Menupage::Nightmode", [] { Menupage::Nightmode = true; }},
        {"Menupage::Checkistwoway", [] { Menupage::Checkistwoway = true; }},
        {"Menupage::IsFromChallengespage", [] { Menupage::IsFromChallengespage = true; }},
        {"Menupage::IsFromDayNightmodepage", [] { Menupage::IsFromDayNightmodepage = true; }},
        {"UIcontrol::IsTilt", [] { UIcontrol::IsTilt = false; }},
        {"UIcontrol::Missionnumber", [] { UIcontrol::Missionnumber = 7; }},
        {"Upgradepage::Bikeindexvalue", [] { Upgradepage::Bikeindexvalue = 12; }},
        {"Settingspage::IsMute", [] { Settingspage::IsMute = true; }},
        {"AIvehilcecontrol::Istwoway", [] { AIvehilcecontrol::Istwoway = true; }},
        {"Gamecontrol::Gamestopnow", [] { Gamecontrol::Gamestopnow = true; }},
        {"Gamecontrol::Intronow", [] { Gamecontrol::Intronow = false; }},
        {"Gamecontrol::Collectedcoins", [] { Gamecontrol::Collectedcoins = 31; }},
        {"Gamecontrol::Travelleddistance", [] { Gamecontrol::Travelleddistance = 812.5f; }},
        {"Gamecontrol::Magnetpower", [] { Gamecontrol::Magnetpower = true; }},
        {"Gamecontrol::Steerinput", [] { Gamecontrol::Steerinput = -0.4f; }},
        {"Gamecontrol::Leftlean", [] { Gamecontrol::Leftlean = true; }},
        {"Gamecontrol::Rightlean", [] { Gamecontrol::Rightlean = true; }},
        {"Gamecontrol::Accel", [] { Gamecontrol::Accel = true; }},
        {"Gamecontrol::Deaccel", [] { Gamecontrol::Deaccel = true; }},
        {"Gamecontrol::Boosterclicked", [] { Gamecontrol::Boosterclicked = true; }},
        {"AIcontrol::Steerinput", [] { AIcontrol::Steerinput = 0.6f; }},
        {"AIcontrol::Leftlean", [] { AIcontrol::Leftlean = true; }},
        {"AIcontrol::Rightlean", [] { AIcontrol::Rightlean = true; }},
        {"AIcontrol::Accel", [] { AIcontrol::Accel = true; }},
        {"AIcontrol::Deaccel", [] { AIcontrol::Deaccel = true; }},
        {"AIcontrol::Boosterclicked", [] { AIcontrol::Boosterclicked = true; }},
        {"AIcontrol::Intronow", [] { AIcontrol::Intronow = false; }},
        {"AIcontrol::Travelleddistance", [] { AIcontrol::Travelleddistance = 90.25f; }},
    };
    // Built separately from the global values, so no row or reset can alter the reference.
    const SharedValues launch{};
    // The later struct comparisons only show that two structs agree; these three pin the actual
    // launch values that the rows writing false rely on.
    EXPECT_TRUE(launch.IsTilt);
    EXPECT_TRUE(launch.player.Intronow);
    EXPECT_TRUE(launch.rival.Intronow);

    // Earlier tests in the same process may have left values changed, so the loop starts from a
    // reset.
    ResetSharedState();
    ASSERT_EQ(Sharedstate::values, launch);
    for (const Case& c : cases) {
        c.change();
        // A name with storage of its own would leave the struct equal to launch: Missionnumber = 7
        // counts only if the 7 lands in Sharedstate::values.
        EXPECT_NE(Sharedstate::values, launch) << c.name << " is not one of the shared values";
        // Without this, a leftover from this row would satisfy the next row's inequality check.
        ResetSharedState();
        EXPECT_EQ(Sharedstate::values, launch) << c.name << " survived the reset";
    }
    // All at once, as a run leaves them, then a reset.
    for (const Case& c : cases) c.change();
    ResetSharedState();
    EXPECT_EQ(Sharedstate::values, launch);
    // Read back through the class names this time: the last pass had set these to false, 12 and
    // false.
    EXPECT_TRUE(UIcontrol::IsTilt);
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 0);
    EXPECT_TRUE(Gamecontrol::Intronow);
}

}  // namespace
}  // namespace lw
