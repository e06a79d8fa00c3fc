#pragma once
// The "Menu" scene as a player meets it: presses of the buttons on screen by their handler's
// name, time in frames of 1/60 s, and the page showing.
#include <string>
#include <string_view>

#include "Script.h"
#include "menus/Menupage.h"
#include "menus/Pagepattern.h"
#include "menus/Profilepage.h"
#include "menus/Upgradepage.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw::test {

class MenuFixture : public GameFixture {
protected:
    // The first load of a launch: the title, then the mode page.
    // A fresh install also offers the welcome gift over it, which the player closes here.
    void OpenMenus() {
        LoadScene(Scenes::Menu);
        Run(3.0);
        if (Active("Welcomegiftpage")) Tap("WelcomeGiftPage.Close");
    }
    void Run(double seconds) { world->RunFor(seconds); }
    // Taps the showing button of this name; false when none shows.
    bool Tap(const std::string& name) {
        Button* b = app::ShowingButton(*world, name);
        if (!b) return false;
        Ref<Button> keep = b;
        b->Press();
        if (keep) b->Release();
        if (keep) b->Click();
        return true;
    }
    // Taps and lets the move to the next page play out.
    void TapAndSettle(const std::string& name) {
        ASSERT_TRUE(Tap(name)) << name << " is not showing on " << Showing();
        Run(1.1);
    }
    std::string Showing() const {
        Pagepattern* page = Pagepattern::Showing(*world);
        return page ? std::string(page->Pagename()) : std::string("(none)");
    }
    bool Active(std::string_view name) const {
        GameObject* o = world->Find(name);
        return o && o->ActiveInHierarchy();
    }
    // Stands in for the results page's next button: the run's counters cleared, "Menu" loaded.
    void BackFromRun() {
        ClearRunCounters();
        LoadScene(Scenes::Menu);
    }

private:
    static void ClearRunCounters() {
        Ridestate::Gamestopnow = false;
        Ridestate::Collectedcoins = 0;
        Ridestate::Travelleddistance = 0;
    }
};

}  // namespace lw::test
