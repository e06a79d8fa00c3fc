#include "run/Missiongoalline.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Widget.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"

namespace lw {

namespace {
std::string Tally(const char* name, long long done, long long target) {
    // A goal met shows as met, not past it: the bike rides on for a moment after.
    return std::string(name) + " " + std::to_string(std::clamp(done, 0LL, std::max(target, 0LL))) + "/" +
           std::to_string(target);
}
}  // namespace

std::string Missiongoalline::Goalline(const UIcontrol& run) {
    const Missiondata* m = run.Currentmission();
    if (!m) return {};
    using Kind = Missiondata::Missiontype;
    switch (m->Currentmissintype) {
        case Kind::Coins: return Tally("COINS", run.Collectedcoincount, run.Coinstarget);
        case Kind::Distance:
            // Whole units travelled: the line reads the target only once the goal is met.
            return Tally("DISTANCE", static_cast<long long>(std::floor(std::max(0.0f, Gamecontrol::Travelleddistance))),
                         static_cast<long long>(run.Distancetarget));
        case Kind::Overtake: return Tally("HEAVY", run.OvertakeHeavyvehilcecount, run.Overtakevehicletarget);
        case Kind::Stunts: return Tally("STUNTS", run.Performedstunts, run.Stuntstarget);
        case Kind::Checkpoint: {
            const GameObject* gate = run.Checkpointobj.Get();
            const Gamecontrol* player = Gamecontrol::Obj.Get();
            if (!gate || !player) return "CHECKPOINT";
            // Metres from the bike to the gate, the way still to go; 0 once through it.
            const float metres = gate->GetTransform().Position().z - player->GetTransform().Position().z;
            return "CHECKPOINT " + std::to_string(static_cast<long long>(std::ceil(std::max(0.0f, metres)))) + " m";
        }
    }
    return {};
}

void Missiongoalline::LateUpdate() {
    if (!Goaltext || !Goalobj) return;
    const UIcontrol* run = UIcontrol::Obj.Get();
    std::string line = run ? Goalline(*run) : std::string();
    GameObject& o = *Goalobj;
    if (line.empty()) {
        if (o.ActiveSelf()) o.SetActive(false);
        return;
    }
    if (!o.ActiveSelf()) o.SetActive(true);
    if (Goaltext->text != line) Goaltext->text = std::move(line);
}

}  // namespace lw
