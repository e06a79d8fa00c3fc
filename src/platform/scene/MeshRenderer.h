#pragma once
#include <array>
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
    // A new mesh drops the coarser levels of the old one.
    void SetMesh(std::shared_ptr<const Mesh> mesh) {
        mesh_ = std::move(mesh);
        lodCount_ = 0;
    }

    // Coarser levels of the mesh, for far away: past `fromM` (m from the eye to the middle of
    // the mesh's bounds, for a 60-degree view; a narrower view keeps the detail further out) a
    // level's mesh is drawn instead. A level without a mesh draws nothing there: a small part
    // that would be a few pixels. Levels go nearest first; at most kMaxLods of them.
    struct Lod {
        std::shared_ptr<const Mesh> mesh;
        float fromM = 0;  // m
    };
    static constexpr int kMaxLods = 2;
    // False (and nothing kept) past kMaxLods, or nearer than the level before.
    bool AddLod(std::shared_ptr<const Mesh> mesh, float fromM);
    int LodCount() const { return lodCount_; }
    const Lod& LodAt(int i) const { return lods_[static_cast<size_t>(i)]; }
    // The mesh to draw at this distance (m, already corrected for the view's width); null for
    // none.
    const std::shared_ptr<const Mesh>& MeshAt(float distanceM) const {
        for (int i = lodCount_ - 1; i >= 0; --i)
            if (distanceM >= lods_[static_cast<size_t>(i)].fromM) return lods_[static_cast<size_t>(i)].mesh;
        return mesh_;
    }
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
    // its bounds. A shadow over nothing that receives falls at height 0. Such ground takes the
    // point and spot lights as pools of light drawn over it, which cost only the pixels the
    // lights reach, never in its own shader.
    bool ReceivesShadows() const { return receivesShadows_; }
    void SetReceivesShadows(bool on) { receivesShadows_ = on; }
    // Drawn only under the night sky: what is lit only after dark (windows lit from within).
    bool NightOnly() const { return nightOnly_; }
    void SetNightOnly(bool on) { nightOnly_ = on; }
    // By night, a rim of cool light round its silhouette and a little light on its face, at this
    // strength (0 to 1): the player's bike and rider read against a dark road. Nothing by day.
    float RimLight() const { return rimLight_; }
    void SetRimLight(float strength) { rimLight_ = strength; }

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
    std::array<Lod, kMaxLods> lods_{};
    int lodCount_ = 0;
    Color tint_ = Color::White();
    std::string texture_;
    int textureId_ = -1;  // Pictures::kNoTexture
    bool castsShadow_ = false;
    bool receivesShadows_ = false;
    bool nightOnly_ = false;
    float rimLight_ = 0;
};

}  // namespace lw
