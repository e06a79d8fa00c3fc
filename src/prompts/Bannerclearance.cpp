#include "prompts/Bannerclearance.h"

#include "platform/ui/Widget.h"
#include "prompts/AdsManager.h"

namespace lw {

void Bannerclearance::Start() {
    placed_.clear();
    for (Widget* w : Widgets) placed_.push_back(w->offset);
    LateUpdate();  // the first drawn frame already has them in place
}

void Bannerclearance::LateUpdate() {
    // The request is what counts: a banner that is still loading must not land on the widgets.
    const bool banner = AdsManager::instance && AdsManager::instance->isBannerOnView;
    if (banner == shifted_ && !placed_.empty()) return;
    shifted_ = banner;
    for (size_t i = 0; i < Widgets.size() && i < placed_.size(); ++i)
        Widgets[i]->offset = {placed_[i].x, placed_[i].y + (banner ? Shift : 0.0f)};
}

}  // namespace lw
