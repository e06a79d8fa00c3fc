#include "run/Racemargin.h"

#include <cmath>

#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "platform/ui/Widget.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"

namespace lw {

std::string Racemargin::Margintextfor(float metres) {
    const long long m = std::lround(std::fabs(metres));
    // Side by side through the gate: a whole metre would overstate it.
    if (m < 1) return "BY LESS THAN 1 m";
    return "BY " + std::to_string(m) + " m";
}

void Racemargin::LateUpdate() {
    const UIcontrol* run = UIcontrol::Obj.Get();
    if (!run || !Menupage::IsMultiplayer) {
        if (Margintext && Margintext->GetGameObject().ActiveSelf()) Margintext->GetGameObject().SetActive(false);
        return;
    }
    // The arrival counts in the physics step that saw it, before this: the riders have not moved
    // since.
    if (margin_ < 0 && run->Playerpostion >= 1) {
        const Gamecontrol* player = Gamecontrol::Obj.Get();
        const AIcontrol* rival = AIcontrol::Obj.Get();
        if (player && rival)
            margin_ = std::fabs(player->GetTransform().Position().z - rival->GetTransform().Position().z);
    }
    if (!Margintext) return;
    // Only beside the race's own heading, on the results page.
    const bool show = margin_ >= 0 && !run->Resultheading().empty();
    if (show) Margintext->text = Margintextfor(margin_);
    if (Margintext->GetGameObject().ActiveSelf() != show) Margintext->GetGameObject().SetActive(show);
}

}  // namespace lw
