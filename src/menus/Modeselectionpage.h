#pragma once
// The mode page: free ride, missions, the race, settings, back to the title.
#include "menus/Pagepattern.h"

namespace lw {

class Modeselectionpage : public Pagepattern {
public:
    static inline Ref<Modeselectionpage> Obj;

    Modeselectionpage();

    void Awake() override;

    // Opening it is the one place where the origin flags and the run's kind are cleared.
    void Modeselectionup();
    void ModeselectionDown();
    void ShowDayNightmodeselection();
    void ShowChallengeselection();
    void Multiplayerbuttonclick();
    // The race's choices as the race button makes them: night and two-way traffic at random.
    static void Chooserace();
    void ShowMenunow();
    // The best runs of the free rides.
    void ShowBestruns();

    std::string_view Pagename() const override { return "Modeselectionpage"; }
    void Backnow() override { ShowMenunow(); }
};

}  // namespace lw
