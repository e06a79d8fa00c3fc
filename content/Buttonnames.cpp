#include "Buttonnames.h"

#include <algorithm>

#include "MissionTable.h"
#include "platform/ads/Ads.h"
#include "state/Bestruns.h"

namespace lw::content {

const std::vector<std::string>& KnownButtonNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            // The menu scene.
            "ShowModesNow", "ShowUpgradenow", "ShowDayNightmodeselection", "ShowChallengeselection",
            "Multiplayerbuttonclick", "ShowMenunow", "ShowSettingsnow", "Showmodenow", "Showmodespage",
            "Soundofffunc", "Soundonfunc", "Prevbuttonclicked", "Nextbuttonclicked", "Purchasebikenow",
            "Playbuttonclicked", "Backbuttonclicked", "Continuebuttonclicked",
            ButtonName("Onewayclicked", false), ButtonName("Onewayclicked", true),
            ButtonName("Twowayclicked", false), ButtonName("Twowayclicked", true),
            // The best runs, from the mode page.
            "ShowBestruns",
            // The title page's rate and share buttons, and the pop-ups over the menus.
            "RateClicked", "SharePage.Open", "RateClick", "ThankYouClick", "RatePage.Close", "ShareClick",
            "SharePage.Close", "claimBtnClick", "WelcomeGiftPage.Close", "MenuAdClick", "MenuAdPage.Close",
            // The run's HUD.
            "Leftmove", "Rightmove", "Deaccel", "Accelnow", "BoosterClicked", "Checkcamveiew", "Showarrowcontrol",
            "ShowTitlcontrol",
            // The run's pages (the results page's next button shares its name with the garage's).
            "Showpauseset", "Hidepauseset", "Resumegamenow", "Homeclicked",
            // The full-screen ad at a run's end, over whichever scene shows.
            ads::Names::InterstitialClose};
        // One button a mission of the table on the mission page.
        for (int i = 0; i < static_cast<int>(Missions().size()); ++i) n.push_back(ButtonName("Challengeclicked", i));
        for (int i = 0; i < static_cast<int>(Missions().size()); ++i) n.push_back(ButtonName("Lockedpressed", i));
        for (int i = 0; i < 6; ++i) n.push_back(ButtonName("Selecteduserpic", i));
        for (int stars = 1; stars <= 5; ++stars) n.push_back(ButtonName("StarClick", stars));
        for (int kind = 0; kind < Bestruns::kKinds; ++kind) n.push_back(ButtonName("Showbestrunskind", kind));
        return n;
    }();
    return names;
}

bool IsKnownButtonName(std::string_view name) {
    const auto& names = KnownButtonNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace lw::content
