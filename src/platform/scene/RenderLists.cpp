/*
 * Keeps each World's compact lists of mesh renderers, lights and cameras in step with those
 * components' life, and picks the main camera and the sun from them. A component's Awake reserves
 * room in its list, OnEnable adds it, OnDisable takes it out and OnDestroy gives the room back.
 * The two queries scan just these lists, so their cost follows what is enabled and not the size of
 * the scene.
 */
#include "platform/scene/RenderLists.h"

#include "platform/core/GameObject.h"
#include "platform/core/Pictures.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"

namespace lw {

namespace {

// The earliest-made of the listed items that pass `pick`: list order follows enabling, and a
// scene's meaning of "first" is the order it was built in.
template <typename T, typename Pick>
T* FirstMade(const std::vector<T*>& items, Pick pick) {
    // The comparison is strict, so two components on the same object tie and the one earlier in
    // the list stays.
    T* best = nullptr;
    for (T* item : items)
        if (pick(*item) && (!best || item->GetGameObject().CreationOrder() < best->GetGameObject().CreationOrder()))
            best = item;
    return best;
}

}  // namespace

Camera* RenderLists::MainCamera() const {
    return FirstMade(cameras.Items(), [](const Camera& c) { return c.IsActiveAndEnabled(); });
}

const Light* RenderLists::Sun() const {
    return FirstMade(lights.Items(),
                     [](const Light& l) { return l.Kind() == LightKind::Directional && l.IsActiveAndEnabled(); });
}

void MeshRenderer::Awake() { GetWorld().Module<RenderLists>().renderers.Expect(); }
void MeshRenderer::OnEnable() {
    textureId_ = Pictures::FindTexture(texture_);
    GetWorld().Module<RenderLists>().renderers.Add(*this);
}
// Distances must rise strictly: after a level from 50 m, another from 50 is refused and one from
// 80 taken. Writing the test as !(fromM > 0) refuses NaN too.
bool MeshRenderer::AddLod(std::shared_ptr<const Mesh> mesh, float fromM) {
    if (lodCount_ >= kMaxLods || !(fromM > 0) || (lodCount_ > 0 && fromM <= lods_[static_cast<size_t>(lodCount_ - 1)].fromM))
        return false;
    lods_[static_cast<size_t>(lodCount_++)] = {std::move(mesh), fromM};
    return true;
}
void MeshRenderer::SetTexture(std::string name) {
    texture_ = std::move(name);
    // A slot of 0 or more means the renderer is listed; otherwise the name waits for OnEnable to
    // look it up.
    if (listSlot_ >= 0) textureId_ = Pictures::FindTexture(texture_);
}
void MeshRenderer::OnDestroy() {
    // FindModule may give null, so teardown goes on without the lists.
    if (auto* lists = GetWorld().FindModule<RenderLists>()) lists->renderers.Forget();
}
void MeshRenderer::OnDisable() {
    if (auto* lists = GetWorld().FindModule<RenderLists>()) lists->renderers.Remove(*this);
    textureId_ = Pictures::kNoTexture;
}
void Light::Awake() { GetWorld().Module<RenderLists>().lights.Expect(); }
void Light::OnEnable() { GetWorld().Module<RenderLists>().lights.Add(*this); }
void Light::OnDestroy() {
    if (auto* lists = GetWorld().FindModule<RenderLists>()) lists->lights.Forget();
}
void Light::OnDisable() {
    if (auto* lists = GetWorld().FindModule<RenderLists>()) lists->lights.Remove(*this);
}
void Camera::Awake() { GetWorld().Module<RenderLists>().cameras.Expect(); }
void Camera::OnEnable() { GetWorld().Module<RenderLists>().cameras.Add(*this); }
void Camera::OnDestroy() {
    if (auto* lists = GetWorld().FindModule<RenderLists>()) lists->cameras.Forget();
}
void Camera::OnDisable() {
    if (auto* lists = GetWorld().FindModule<RenderLists>()) lists->cameras.Remove(*this);
}

}  // namespace lw
