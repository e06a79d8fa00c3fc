#pragma once
// A simple emitter: while it emits, its puff (a mesh renderer on its object or a child) shows in
// the start colour, swelling with the rate. Smoke behind a skidding tyre, flames of a boost.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/scene/MeshRenderer.h"

namespace lw {

class ParticleEmitter : public Component {
public:
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool on) {
        emitting_ = on;
        Show();
    }
    float Rate() const { return rate_; }  // particles per second; below 1 nothing shows
    void SetRate(float perSecond) {
        rate_ = perSecond < 0 ? 0 : perSecond;
        Show();
    }
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) {
        startColor_ = c;
        if (puff_) puff_->SetTint(c);
    }
    // The renderer that shows the puff; its object is switched on while it emits.
    void SetPuff(MeshRenderer* puff) {
        puff_ = puff;
        Show();
    }

private:
    void Show() {
        if (!puff_) return;
        bool visible = emitting_ && rate_ >= 1.0f;
        GameObject& o = puff_->GetGameObject();
        if (o.ActiveSelf() != visible) o.SetActive(visible);
    }
    bool emitting_ = false;
    float rate_ = 10.0f;
    Color startColor_ = Color::White();
    MeshRenderer* puff_ = nullptr;
};

}  // namespace lw
