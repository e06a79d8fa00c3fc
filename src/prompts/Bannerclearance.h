#pragma once
// Keeps widgets clear of the top banner: while a banner is asked for, they stand lower by
// `Shift` canvas units, and go back to their places once it is taken down.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace lw {

class Widget;

class Bannerclearance : public Behaviour {
public:
    // ---- Configuration, from the scene's set-up ----
    std::vector<Widget*> Widgets;
    float Shift = 0;  // canvas units downwards

    void Start() override;
    void LateUpdate() override;
    bool Shifted() const { return shifted_; }

private:
    std::vector<Vector2> placed_;  // the offsets the set-up gave
    bool shifted_ = false;
};

}  // namespace lw
