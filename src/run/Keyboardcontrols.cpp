#include "run/Keyboardcontrols.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "ride/Camfollow.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"

namespace lw {

namespace {
bool Down(Key a, Key b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); }
bool Up(Key a, Key b) { return Input::GetKeyUp(a) || Input::GetKeyUp(b); }
bool Held(Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); }
}  // namespace

namespace {
void Collect(GameObject& o, std::vector<Button*>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (Button* b = o.GetComponent<Button>(); b && b->Interactable()) out.push_back(b);
    for (Transform* child : o.GetTransform().Children()) Collect(child->GetGameObject(), out);
}
}  // namespace

void Keyboardcontrols::PageButtons(std::vector<Button*>& out) {
    out.clear();
    UIcontrol* ui = UIcontrol::Obj.Get();
    if (!ui) return;
    for (GameObject* page : {ui->Levelcompleteset, ui->Pauseset, ui->Resumpageset})
        if (page && page->ActiveInHierarchy()) {
            Collect(*page, out);
            return;
        }
}

void Keyboardcontrols::Update() {
    UIcontrol* ui = UIcontrol::Obj.Get();
    if (!ui) return;

    // Pages first: the keyboard's focus, Enter and Escape. The focus starts on the page's first
    // button and stays among its buttons.
    PageButtons(page_);
    if (!page_.empty()) {
        UISystem& focus = UISystem::Get();
        const auto at = std::find(page_.begin(), page_.end(), focus.FocusedButton());
        size_t i = at == page_.end() ? 0 : static_cast<size_t>(at - page_.begin());
        const size_t n = page_.size();
        const bool shift = Input::GetKey(Key::LeftShift);
        if (Down(Key::Left, Key::Up) || Down(Key::A, Key::W) || (Input::GetKeyDown(Key::Tab) && shift)) i = (i + n - 1) % n;
        if (Down(Key::Right, Key::Down) || Down(Key::D, Key::S) || (Input::GetKeyDown(Key::Tab) && !shift)) i = (i + 1) % n;
        focus.FocusButton(*page_[i]);
        if (Input::GetKeyDown(Key::Return)) {
            focus.ClickFocused();
            return;
        }
    }
    if (Input::GetKeyDown(Key::Escape)) {
        // Escape takes the pause button, or on the pause page the button that carries on.
        if (ui->Pauseset && ui->Pauseset->ActiveInHierarchy()) ui->Hidepauseset();
        else if (ui->Ingamecontrols && ui->Ingamecontrols->ActiveInHierarchy()) ui->Showpauseset();
        return;
    }
    if (!page_.empty()) return;  // a page takes the keys; the bike waits
    if (Down(Key::Left, Key::A)) ui->Leftmove();
    if (Down(Key::Right, Key::D)) ui->Rightmove();
    if (Up(Key::Left, Key::A) || Up(Key::Right, Key::D)) {
        ui->Idlenow();
        // Releasing one lean key while the other is held leans the other way.
        if (Held(Key::Left, Key::A)) ui->Leftmove();
        if (Held(Key::Right, Key::D)) ui->Rightmove();
    }
    if (Down(Key::Up, Key::W)) ui->Accelnow();
    if (Down(Key::Down, Key::S)) ui->Deaccel();
    if (Down(Key::LeftShift, Key::B)) ui->BoosterClicked();
    if (Up(Key::Up, Key::W) || Up(Key::Down, Key::S) || Up(Key::LeftShift, Key::B)) {
        // One release clears every pedal, as on screen; the keys still held press again.
        ui->Disablebooster();
        if (Held(Key::Up, Key::W)) ui->Accelnow();
        if (Held(Key::Down, Key::S)) ui->Deaccel();
        if (Held(Key::LeftShift, Key::B)) ui->BoosterClicked();
    }
    if (Input::GetKeyDown(Key::C) && Camfollow::Obj) Camfollow::Obj->Checkcamveiew();
}

}  // namespace lw
