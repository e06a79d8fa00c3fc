#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Deactivates its object a set time after each activation (effects, the magnet's flying coins).
class Disableit : public Behaviour {
public:
    Disableit() { Bind("Disableitnow", &Disableit::Disableitnow); }

    float Timedelay = 2;  // s from activation to deactivation

    void OnEnable() override {
        CancelInvoke("Disableitnow");  // shown again early: the time runs from the latest showing
        Invoke("Disableitnow", Timedelay);
    }
    void Disableitnow() { GetGameObject().SetActive(false); }
};

}  // namespace lw
