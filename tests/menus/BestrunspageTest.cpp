// The BEST RUNS page: reached from the mode page and back, it opens on the kind of free ride
// chosen last and lists that kind's kept runs, best first; the kind buttons switch the list.
#include <gtest/gtest.h>

#include "menus/Bestrunspage.h"
#include "platform/input/Input.h"
#include "state/Bestruns.h"
#include "support/MenuFixture.h"

namespace lw {
namespace {

class BestrunspageTest : public test::MenuFixture {
protected:
    // The lines showing, as "rank score distance bike date".
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const Bestrunspage::Runline& l : Bestrunspage::Obj->Runlines)
            if (l.obj->ActiveInHierarchy())
                out.push_back(l.rank->text + " " + l.score->text + " " + l.distance->text + " " + l.bike->text + " " +
                              l.date->text);
        return out;
    }
};

TEST_F(BestrunspageTest, ItListsTheKindChosenLastAndSwitchesKinds) {
    Prefs::SetString(Bestruns::Key({true, true}), "B1;5120,1204,3,2027-01-04;4870,1150,20,2027-01-02;oops");
    Menupage::Nightmode = true;
    Menupage::Checkistwoway = true;
    OpenMenus();
    ASSERT_EQ(Showing(), "Modeselectionpage");
    TapAndSettle("ShowBestruns");
    ASSERT_EQ(Showing(), "Bestrunspage");
    EXPECT_EQ(Bestrunspage::Obj->Shownkind, 3);
    const std::vector<std::string>& names = Bestrunspage::Obj->Bikenames;
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1 5120 1204 " + names[2] + " 2027-01-04",
                                                 "2 4870 1150 " + names[19] + " 2027-01-02"}));
    EXPECT_FALSE(Active("Emptyobj"));
    EXPECT_TRUE(Bestrunspage::Obj->Kindmarks[3]->ActiveSelf());

    ASSERT_TRUE(Tap("Showbestrunskind:0"));
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Active("Emptyobj")) << "a kind with no run says so";
    EXPECT_TRUE(Bestrunspage::Obj->Kindmarks[0]->ActiveSelf());
    EXPECT_FALSE(Bestrunspage::Obj->Kindmarks[3]->ActiveSelf());
    Bestrunspage::Obj->Showbestrunskind(7);  // no such kind
    EXPECT_EQ(Bestrunspage::Obj->Shownkind, 0);

    TapAndSettle("Showmodenow");
    EXPECT_EQ(Showing(), "Modeselectionpage") << "back where it was opened";
    // And Escape goes back the same way.
    TapAndSettle("ShowBestruns");
    ASSERT_EQ(Showing(), "Bestrunspage");
    InputSystem::Get().SetKey(Key::Escape, true);
    world->RunFrames(1);
    InputSystem::Get().SetKey(Key::Escape, false);
    Run(1.1);
    EXPECT_EQ(Showing(), "Modeselectionpage");
}

TEST_F(BestrunspageTest, TenRunsFillEveryLine) {
    std::string ten = "B1";
    for (int i = 10; i >= 1; --i) ten += ";" + std::to_string(i * 1000) + "," + std::to_string(i) + ",1,2027-01-04";
    Prefs::SetString(Bestruns::Key({}), ten);
    OpenMenus();
    TapAndSettle("ShowBestruns");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), Bestruns::kKept);
    EXPECT_EQ(lines.front().substr(0, 8), "1 10000 ");
    EXPECT_EQ(lines.back().substr(0, 8), "10 1000 ");
}

}  // namespace
}  // namespace lw
