#include "run/Keyboardcontrols.h"

#include "platform/input/Input.h"
#include "ride/Camfollow.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"

namespace lw {

namespace {
bool Down(Key a, Key b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); }
bool Up(Key a, Key b) { return Input::GetKeyUp(a) || Input::GetKeyUp(b); }
bool Held(Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); }
}  // namespace

void Keyboardcontrols::Update() {
    UIcontrol* ui = UIcontrol::Obj.Get();
    if (!ui) return;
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
