#pragma once
// A small line under the mission timer with the goal and how far the run has come toward it
// ("COINS 3/10", "DISTANCE 120/300", "HEAVY 1/3", "CHECKPOINT 380 m", "STUNTS 0/1"). It stands
// beside the goal's banner, which says the goal once and goes: this line stays all run.
#include <string>

#include "platform/core/Engine.h"

namespace lw {

class Text;
class UIcontrol;

class Missiongoalline : public Behaviour {
public:
    // ---- Configuration, from the scene's set-up ----
    GameObject* Goalobj = nullptr;  // the line and its panel, shown while the run has a goal
    Text* Goaltext = nullptr;

    void LateUpdate() override;

    // What the line reads for the run's mission now; empty when the run has no goal set.
    static std::string Goalline(const UIcontrol& run);
};

}  // namespace lw
