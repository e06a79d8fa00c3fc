#pragma once
// A name over a rider that the player can follow in the chase view: a HUD label kept where the
// rider shows through the main camera, with how far ahead of the player's bike the rider is
// ("RIVAL +36 m", in the ahead colour) or behind it ("RIVAL −12 m", in the behind colour). A
// rider out of sight behind the camera still says how far back it is, from a fixed place.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace lw {

class Text;
class Widget;

class Nametag : public Behaviour {
public:
    // ---- Configuration, from the scene's set-up ----
    Text* Label = nullptr;             // on a canvas, directly under its root
    std::string Ridername = "RIVAL";
    float Heightabove = 1.8f;          // m over the rider's origin
    float Farthest = 1500.0f;          // m from the camera: further off, the tag is not shown
    Color Aheadcolor{0.78f, 1.0f, 0.25f};  // the rider is ahead of the player, or alongside
    Color Behindcolor{1.0f, 1.0f, 1.0f};   // the rider is behind
    // Where the tag's bottom edge stands, in reference units down from the canvas's top centre,
    // while its rider is behind the camera.
    float Behindy = 262.0f;

    // HUD widgets the tag keeps clear of while they show (the distance box, the goal's banner, the
    // score pop-ups and the exclamation): it moves up or down, whichever is the shorter way, off
    // one it would cover. Widgets placed on the canvas, or on widgets placed on it.
    std::vector<Widget*> Keepclearof;

    // The rider followed: the race's rival unless the set-up names another.
    Ref<GameObject> Target;

    void Start() override;
    void LateUpdate() override;

    // Whether the tag showed in the last frame, and its text.
    bool Showing() const;
    // The tag's text for a rider `ahead` m in front of the player (negative: behind).
    static std::string Tagtext(const std::string& name, float ahead);

private:
    void KeepClear(const Vector2& canvas);
};

}  // namespace lw
