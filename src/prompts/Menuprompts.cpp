/*
 * Awake samples the first-start flag, Start queues at most one pop-up by its bound name, and the
 * delayed call opens it if its page exists.
 */
#include "prompts/Menuprompts.h"

#include "menus/Menupage.h"
#include "prompts/MenuAdPage.h"
#include "prompts/WelcomeGiftPage.h"

namespace lw {

Menuprompts::Menuprompts() {
    Bind("Showwelcomegift", &Menuprompts::Showwelcomegift);
    Bind("Showmenuad", &Menuprompts::Showmenuad);
}

void Menuprompts::Awake() { firstStart_ = !Menupage::Isstarted; }

void Menuprompts::Start() {
    if (firstStart_) {
        Invoke("Showwelcomegift", kGiftDelaySeconds);
        // Menuadshown stays untouched, so the gift's start does not use up the ad's turn.
        return;
    }
    if (!Menuadshown) {
        // Marked when queued, so an absent page still uses up the turn.
        Menuadshown = true;
        Invoke("Showmenuad", kMenuAdDelaySeconds);
    }
}

void Menuprompts::Showwelcomegift() {
    if (WelcomeGiftPage::instance) WelcomeGiftPage::instance->Open();
}

void Menuprompts::Showmenuad() {
    if (MenuAdPage::instance) MenuAdPage::instance->showMenuAd();
}

}  // namespace lw
