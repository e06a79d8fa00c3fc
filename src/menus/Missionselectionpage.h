#pragma once
// The mission page: a lock on every mission not yet unlocked, and a scrollbar that starts near
// the newest open mission.
#include <vector>

#include "menus/Pagepattern.h"

namespace lw {

class Scrollbar;

class Missionselectionpage : public Pagepattern {
public:
    static inline Ref<Missionselectionpage> Obj;
    // The scroll position is the number of unlocked missions over this.
    static constexpr float kScrollMissions = 15.0f;
    // Missions from this one on ride with two-way traffic.
    static constexpr int kFirstTwowaymission = 5;

    Missionselectionpage();

    // ---- Configuration, from the scene's set-up ----
    std::vector<GameObject*> Totallocks;  // lock i covers mission i, counted from 0
    Scrollbar* _scrollrectref = nullptr;

    void Awake() override;

    void Missionselectionup();
    void MissionselectionDown();
    // Removes the lock of every unlocked mission; locks are never put back.
    void CheckAllLevels();
    // A locked mission does nothing at all.
    void Challengeclicked(int Number);
    // The choices the page makes for mission `Number` (mission mode, its number, the way back
    // to this page, night at random, two-way from mission 5), without the page itself; false,
    // and nothing set, for a locked mission.
    static bool Choosemission(int Number);
    void ShowUpgradepage();
    void ShowMenunow();
    void Showmodenow();

    std::string_view Pagename() const override { return "Missionselectionpage"; }
    void Backnow() override { Showmodenow(); }
};

}  // namespace lw
