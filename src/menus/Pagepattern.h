#pragma once
// What every page of the menu scene shares: it opens by activating itself and firing its
// animator's "Setin", closes by firing "Setout", showing the menu's fade and switching itself off
// 1 s later (Disablenow), so that the exit animation has time to play. Moves between pages close
// one and open the next 0.5 s later, so the entry starts while the exit still plays.
#include <cstdint>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

namespace lw {

class Pagepattern : public Behaviour {
public:
    static constexpr float kDisableDelay = 1.0f;  // s from a close to Disablenow
    static constexpr float kOpenDelay = 0.5f;     // s from a close to the next page's open

    // ---- Configuration, from the scene's set-up ----
    Animator* Setanim = nullptr;  // "Setin" plays the entry, "Setout" the exit

    // Shows the menu's fade and schedules Disablenow.
    void Closepopup();
    // Switches the page off once its exit has played.
    virtual void Disablenow();

    // The class name of the page, as the report and the scripts name it.
    virtual std::string_view Pagename() const = 0;
    // What Escape and the gamepad's B do on this page: usually its back button's handler.
    virtual void Backnow() {}

    // The page the player is looking at: of the active pages that are not on their way out, the
    // one opened last; while every page is on its way out, the one opened last of those.
    static Pagepattern* Showing(World& world);
    bool Closing() const { return closing_; }

protected:
    Pagepattern();
    // Step one of opening and closing; each page adds its own refresh.
    void Openpage();
    void Closepage();
    // Counts as open from the scene's start (the menu page).
    void MarkOpen();

private:
    static inline uint64_t nextOpening_ = 1;
    uint64_t openedOrder_ = 0;  // when the page last opened, in openings since launch; 0 never
    bool closing_ = false;
};

}  // namespace lw
