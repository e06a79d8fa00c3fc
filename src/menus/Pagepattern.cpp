#include "menus/Pagepattern.h"

#include "menus/Menupage.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw {

Pagepattern::Pagepattern() { Bind("Disablenow", &Pagepattern::Disablenow); }

void Pagepattern::MarkOpen() {
    openedOrder_ = nextOpening_++;
    closing_ = false;
}

void Pagepattern::Openpage() {
    GetGameObject().SetActive(true);
    // A page opened again before its last close ran out must not vanish under the player.
    CancelInvoke("Disablenow");
    MarkOpen();
    if (auto* root = GetGameObject().GetComponent<Widget>()) root->acceptsInput = true;
    if (Setanim) Setanim->SetTrigger("Setin");
}

void Pagepattern::Closepage() {
    if (Setanim) Setanim->SetTrigger("Setout");
    closing_ = true;
    // A page on its way out takes no more presses: a second tap during the exit would open a
    // second page beside the first.
    if (auto* root = GetGameObject().GetComponent<Widget>()) root->acceptsInput = false;
    Closepopup();
}

void Pagepattern::Closepopup() {
    Menupage::Showfadeobj();
    Invoke("Disablenow", kDisableDelay);
}

void Pagepattern::Disablenow() {
    closing_ = false;
    GetGameObject().SetActive(false);
}

Pagepattern* Pagepattern::Showing(World& world) {
    Pagepattern* open = nullptr;
    Pagepattern* leaving = nullptr;
    for (const auto& o : world.Objects()) {
        if (o->Destroyed() || !o->ActiveInHierarchy()) continue;
        auto* page = o->GetComponent<Pagepattern>();
        if (!page || page->openedOrder_ == 0) continue;
        Pagepattern*& best = page->closing_ ? leaving : open;
        if (!best || page->openedOrder_ > best->openedOrder_) best = page;
    }
    return open ? open : leaving;
}

}  // namespace lw
