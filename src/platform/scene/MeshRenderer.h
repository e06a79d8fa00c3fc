#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/scene/Mesh.h"

namespace lw {

template <typename T>
class CompactList;

// Draws a mesh at its object's placement. The colour tints the mesh's own vertex colours; a
// texture, when named, is one of the registered Pictures ("asphalt", "grass", ...). Its name is
// resolved to the texture's id as the renderer joins the draw lists (or is given another
// texture while in them), never while a frame is drawn.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    const std::string& Texture() const { return texture_; }
    void SetTexture(std::string name);
    // Pictures::kNoTexture while out of the draw lists, or when the name is none of theirs.
    int TextureId() const { return textureId_; }
    // Casts a soft shadow blob on the road below it.
    bool CastsShadow() const { return castsShadow_; }
    void SetCastsShadow(bool on) { castsShadow_ = on; }
    // Takes the shadows cast above it (the road, the verges, a ramp): they fall on the top of
    // its bounds. A shadow over nothing that receives falls at height 0.
    bool ReceivesShadows() const { return receivesShadows_; }
    void SetReceivesShadows(bool on) { receivesShadows_ = on; }

    // Joins and leaves the World's draw lists.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <typename T>
    friend class CompactList;
    int listSlot_ = -1;  // where it stands in its RenderLists list, -1 while out of it
    std::shared_ptr<const Mesh> mesh_;
    Color tint_ = Color::White();
    std::string texture_;
    int textureId_ = -1;  // Pictures::kNoTexture
    bool castsShadow_ = false;
    bool receivesShadows_ = false;
};

}  // namespace lw
