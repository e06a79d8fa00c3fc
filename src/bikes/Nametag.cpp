#include "bikes/Nametag.h"

#include <cmath>

#include "bikes/AIcontrol.h"
#include "platform/scene/Camera.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"

namespace lw {

void Nametag::Start() {
    if (!Target && AIcontrol::Obj) Target = &AIcontrol::Obj->GetGameObject();
    if (Label) Label->GetGameObject().SetActive(false);
}

bool Nametag::Showing() const { return Label && Label->GetGameObject().ActiveInHierarchy(); }

void Nametag::LateUpdate() {
    if (!Label) return;
    GameObject* rider = Target.Get();
    const Camera* camera = Camera::Main();
    // Over the pause and results pages the tag would stand on the page itself.
    const UIcontrol* run = UIcontrol::Obj.Get();
    const bool onPage = run && (run->Currentpage() == "pause" || run->Currentpage() == "results");
    if (!rider || !camera || !rider->ActiveInHierarchy() || onPage) {
        Label->GetGameObject().SetActive(false);
        return;
    }
    const Vector2 canvas = World::Current().Module<UISystem>().CanvasSize();
    const Vector3 head = rider->GetTransform().Position() + Vector3{0, Heightabove, 0};
    const Vector3 view = camera->WorldToViewportPoint(head, canvas.x / canvas.y);
    const Gamecontrol* player = Gamecontrol::Obj.Get();
    const float ahead = player ? rider->GetTransform().Position().z - player->GetTransform().Position().z : 0.0f;
    // Beyond the fog, or off the sides: nothing to point at. Behind the camera the rider is
    // behind the player, who still wants to know by how much.
    const bool inView = view.z > camera->NearClip() && view.z < Farthest && view.x > -0.1f && view.x < 1.1f &&
                        view.y > -0.1f && view.y < 1.1f;
    const bool behindCamera = player && view.z <= camera->NearClip() && -ahead < Farthest;
    Label->GetGameObject().SetActive(inView || behindCamera);
    if (!inView && !behindCamera) return;
    Label->anchor = {0, 0};
    Label->pivot = {0.5f, 1.0f};
    Label->offset = inView ? Vector2{view.x * canvas.x, (1.0f - view.y) * canvas.y} : Vector2{canvas.x * 0.5f, Behindy};
    Label->text = player ? Tagtext(Ridername, ahead) : Ridername;
    Label->color = std::lround(ahead) < 0 ? Behindcolor : Aheadcolor;
    KeepClear(canvas);
}

std::string Nametag::Tagtext(const std::string& name, float ahead) {
    const long long metres = std::lround(ahead);
    // Alongside, the name is enough.
    if (metres == 0) return name;
    // A real minus sign, as wide as the plus.
    return name + (metres > 0 ? " +" : " \xE2\x88\x92") + std::to_string(metres > 0 ? metres : -metres) + " m";
}

void Nametag::KeepClear(const Vector2& canvas) {
    constexpr float kGap = 4;  // reference units between the tag and what it keeps clear of
    const Rect tag = Label->RectOn(canvas);
    // The tag hangs from its bottom edge (pivot y 1), at the offset. Where it may stand instead:
    // just above or just below each showing widget in its way across; the nearest place that
    // covers none of them is taken.
    auto covers = [&](float bottom) {
        for (const Widget* w : Keepclearof) {
            if (!w || !w->GetGameObject().ActiveInHierarchy()) continue;
            const Rect r = w->RectOn(canvas);
            if (tag.x < r.x + r.width && r.x < tag.x + tag.width && bottom - tag.height < r.y + r.height + kGap &&
                r.y - kGap < bottom)
                return true;
        }
        return false;
    };
    const float wanted = tag.y + tag.height;
    if (!covers(wanted)) return;
    float best = wanted, bestShift = -1;
    for (const Widget* w : Keepclearof) {
        if (!w || !w->GetGameObject().ActiveInHierarchy()) continue;
        const Rect r = w->RectOn(canvas);
        for (float bottom : {r.y - kGap, r.y + r.height + kGap + tag.height}) {
            const float shift = std::fabs(bottom - wanted);
            if ((bestShift < 0 || shift < bestShift) && !covers(bottom)) {
                best = bottom;
                bestShift = shift;
            }
        }
    }
    Label->offset.y += best - wanted;
}

}  // namespace lw
