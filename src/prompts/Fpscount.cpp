#include "prompts/Fpscount.h"

#include <fmt/format.h>

#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UISystem.h"
#include "state/Vocabulary.h"

namespace lw {

namespace {
constexpr float kWindowEpsilon = 1e-5f;  // s: sixty frames of 1/60 s end a window of one second
}

void Fpscount::BeginWindow() {
    timeleft = updateInterval;
    // Real time in double: as a float it stops telling frames apart after a few days up, and a
    // frame of no time would count as an endless rate.
    lastSample = GetWorld().RealTime();
}

void Fpscount::Start() { BeginWindow(); }

void Fpscount::OnEnable() {
    if (!Started()) return;
    // Back after being switched off: the time it was off is no frame of ours.
    accum = 0;
    frames = 0;
    BeginWindow();
}

void Fpscount::Update() {
    double now = GetWorld().RealTime();
    double dt = now - lastSample;
    if (!(dt > 0)) return;  // no time passed: no rate to take
    lastSample = now;
    ++frames;
    timeleft -= static_cast<float>(dt);
    accum += static_cast<float>(1.0 / dt);
    if (timeleft > kWindowEpsilon) return;
    fps = accum / static_cast<float>(frames);
    accum = 0;
    frames = 0;
    timeleft = updateInterval;  // the overshoot is dropped
    ++gotIntervals;
}

std::string Fpscount::BoxText() const {
    return fmt::format("{:.2f} | QSetting: {}", fps, GetWorld().Module<DeviceSystem>().QualityName());
}

void Fpscount::OnGUI() {
    UISystem& ui = GetWorld().Module<UISystem>();
    float s = ui.Scale();  // pixels per canvas unit
    GUI::Box({kBoxX / s, kBoxY / s, kBoxWidth / s, kBoxHeight / s}, BoxText());
}

void Fpsswitch::Awake() { Show(Prefs::GetInt(Storedkeys::ShowFps, 0) != 0); }

void Fpsswitch::Update() {
    if (!Input::GetKeyDown(Key::F3)) return;
    Fpscount* overlay = GetGameObject().GetComponent<Fpscount>();
    bool on = !(overlay && overlay->Enabled());
    Show(on);
    Prefs::SetInt(Storedkeys::ShowFps, on ? 1 : 0);
}

void Fpsswitch::Show(bool on) {
    if (Fpscount* overlay = GetGameObject().GetComponent<Fpscount>()) overlay->SetEnabled(on);
    else Log::SetupFault("the frame-rate switch on \"{}\" has no overlay", GetGameObject().Name());
}

}  // namespace lw
