#include "menus/Menukeys.h"

#include "menus/Pagepattern.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw {

void Menukeys::Update() {
    UISystem& ui = UISystem::Get();
    if (ui.FocusedField()) return;  // keys type into the field
    InputSystem& in = InputSystem::Get();
    // The pad's A and B also hold Up and Down for riding: in the menus they press and go back.
    const bool padA = in.GetKey(Key::PadA), padB = in.GetKey(Key::PadB);
    if (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::PadA)) {
        if (!ui.ClickFocused()) ui.MoveFocus(+1);
        return;
    }
    if (in.GetKeyDown(Key::Escape) || in.GetKeyDown(Key::PadB)) {
        if (EscapePopup()) return;
        if (Pagepattern* page = Pagepattern::Showing(GetWorld())) page->Backnow();
        return;
    }
    if (in.GetKeyDown(Key::Tab)) ui.MoveFocus(in.GetKey(Key::LeftShift) ? -1 : +1);
    if (in.GetKeyDown(Key::Right) || (in.GetKeyDown(Key::Down) && !padB)) ui.MoveFocus(+1);
    if (in.GetKeyDown(Key::Left) || (in.GetKeyDown(Key::Up) && !padA)) ui.MoveFocus(-1);
}

bool Menukeys::EscapePopup() {
    UISystem& ui = UISystem::Get();
    for (auto it = Popups.rbegin(); it != Popups.rend(); ++it) {  // the one drawn last is on top
        if (!it->root || !it->root->ActiveInHierarchy()) continue;
        Button* close = it->close;
        // A close button still to spring up cannot be pressed, by key no more than by finger.
        Rect r = close ? close->RectOn(ui.CanvasSize()) : Rect{};
        if (close && close->GetGameObject().ActiveInHierarchy() && close->Interactable() && r.width > 0 && r.height > 0) {
            close->Press();
            close->Release();
            close->Click();
        }
        return true;
    }
    return false;
}

}  // namespace lw
