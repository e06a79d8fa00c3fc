#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace lw {

void UISystem::SetScreenSize(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return;
    float w = static_cast<float>(widthPx), h = static_cast<float>(heightPx);
    scale_ = std::min(w / Canvas::kReferenceWidth, h / Canvas::kReferenceHeight);
    canvas_ = {w / scale_, h / scale_};
}

namespace {
void CollectUnder(const Transform& t, std::vector<Widget*>& out) {
    const GameObject& o = t.GetGameObject();
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->IsActiveAndEnabled()) out.push_back(w);
    for (Transform* child : t.Children()) CollectUnder(*child, out);
}
}  // namespace

void UISystem::CollectWidgets(std::vector<Widget*>& out) const {
    std::vector<Canvas*>& canvases = canvases_;
    canvases.clear();
    for (const auto& o : world_.Objects())
        if (o->ActiveInHierarchy())
            if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) CollectUnder(c->GetTransform(), out);
}

Button* UISystem::ButtonAt(const Vector2& p) const {
    std::vector<Widget*> widgets;
    CollectWidgets(widgets);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->raycastTarget || !w->RectOn(canvas_).Contains(p)) continue;
        // The topmost target under the pointer takes it, whatever it is.
        return dynamic_cast<Button*>(w);
    }
    return nullptr;
}

void UISystem::PointerDown(int pointerId, float xPx, float yPx) {
    PointerUp(pointerId, xPx, yPx);  // a lost release must not leave a control held
    Button* b = ButtonAt(ToCanvas(xPx, yPx));
    if (!b || !b->Interactable()) return;
    pointers_.push_back({pointerId, b});
    b->Press();
}

void UISystem::PointerUp(int pointerId, float xPx, float yPx) {
    for (size_t i = 0; i < pointers_.size(); ++i) {
        if (pointers_[i].id != pointerId) continue;
        Ref<Button> pressed = pointers_[i].button;
        pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!pressed) return;
        Button* b = pressed.Get();
        b->Release();
        if (pressed && ButtonAt(ToCanvas(xPx, yPx)) == b) b->Click();
        return;
    }
}

void UISystem::Box(const Rect& rect, std::string_view text) { boxes_.push_back({rect, std::string(text)}); }

}  // namespace lw
