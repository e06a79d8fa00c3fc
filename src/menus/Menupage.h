#pragma once
// The title page and the menu scene's director. Every load of "Menu" creates it, and with it the
// stored progress gets its first-launch values. It owns the fade overlay, the background, the
// menu music and the choice, at each load, between the title page (first time this launch) and
// the page the player came from (back from a run).
#include <string>
#include <string_view>

#include "menus/Pagepattern.h"
#include "menus/Upgradepage.h"
#include "state/Sharedflags.h"

namespace lw {

class Image;

class Menupage : public Pagepattern, public Menuflags {
public:
    static inline Ref<Menupage> Obj;
    static constexpr float kTitleSeconds = 2.0f;  // s the title shows at the first load

    Menupage();

    // ---- Configuration, from the scene's set-up ----
    GameObject* Fadeobj = nullptr;          // full-screen fade, shown whenever a page closes
    GameObject* AudiosourceMenu = nullptr;  // carries the menu music's source
    Image* Bgimage = nullptr;               // the scene's background
    std::string Blurimg;                    // blurred background sprite, once past the title
    GameObject* Loadingset = nullptr;       // loading screen, hidden when the page starts

    void Awake() override;
    void Start() override;

    void Menupageup();
    void MenupageDown();
    void ShowModesNow();
    void ShowChallengespage();
    void ShowDayNightmodepage();
    void ShowUpgradenow();
    void ShowSettingsnow();
    void Showachievements() {}
    void Showleaderboard() {}
    static void Showfadeobj();

    std::string_view Pagename() const override { return "Menupage"; }
};

}  // namespace lw
