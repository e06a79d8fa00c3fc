#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The flashing light bar of an emergency vehicle: its red and blue halves lit in turn.
class Sirenlights : public Behaviour {
public:
    GameObject* Redlight = nullptr;
    GameObject* Bluelight = nullptr;
    float Flashperiod = 0.25f;  // s each half stays lit

    void OnEnable() override {
        elapsed_ = 0;
        Show(true);
    }
    void Update() override {
        elapsed_ += Time::DeltaTime();
        if (elapsed_ < Flashperiod) return;
        elapsed_ -= Flashperiod;
        if (elapsed_ >= Flashperiod) elapsed_ = 0;  // a long stall does not flash to catch up
        Show(!redLit_);
    }
    bool RedLit() const { return redLit_; }

private:
    void Show(bool red) {
        redLit_ = red;
        if (Redlight) Redlight->SetActive(red);
        if (Bluelight) Bluelight->SetActive(!red);
    }
    float elapsed_ = 0;  // s since the last switch
    bool redLit_ = true;
};

}  // namespace lw
