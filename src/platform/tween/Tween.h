#pragma once
// Moves, scales and fades over a time, with an ease and a delay; moves along named paths of
// points on a smooth curve through every point.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace lw {

class Image;
class Transform;
class GameObject;

// Spring: overshoots its end and settles on it, like a panel dropped onto a spring.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack, Spring };
float EaseValue(Ease ease, float t);

// A curve through every point (Catmull-Rom), travelled at even speed: At(0) is the first point,
// At(1) the last.
class PathCurve {
public:
    PathCurve() = default;
    explicit PathCurve(std::vector<Vector3> points);
    Vector3 At(float fraction) const;
    float Length() const { return length_; }  // m
    bool Empty() const { return points_.empty(); }

private:
    Vector3 Segment(size_t i, float t) const;
    std::vector<Vector3> points_;
    std::vector<float> table_;  // arc length at each sample
    float length_ = 0;
    static constexpr int kSamplesPerSegment = 24;
};

// A named path laid out in the scene: its points, or else its children's positions.
class TweenPath : public Component {
public:
    std::string pathName;
    std::vector<Vector3> points;  // world, m
    std::vector<Vector3> Points() const;
    static TweenPath* Find(World& world, std::string_view name);
};

struct TweenOptions {
    Ease ease = Ease::Linear;
    float delay = 0;              // s before it starts
    bool ignoreTimeScale = false; // runs in real time, e.g. on the pause page
    std::function<void()> onComplete;
};

class TweenSystem : public EngineModule {
public:
    explicit TweenSystem(World& world) : world_(world) {}
    static TweenSystem& Get() { return World::Current().Module<TweenSystem>(); }

    using Options = TweenOptions;
    uint64_t MoveAlongPath(Transform& t, std::vector<Vector3> points, float seconds, Options o = {});
    uint64_t MoveAlongPath(Transform& t, std::string_view pathName, float seconds, Options o = {});
    uint64_t MoveTo(Transform& t, const Vector3& position, float seconds, Options o = {});
    uint64_t MoveLocalTo(Transform& t, const Vector3& localPosition, float seconds, Options o = {});
    uint64_t ScaleTo(Transform& t, const Vector3& scale, float seconds, Options o = {});
    uint64_t FadeAlpha(Image& image, float alpha, float seconds, Options o = {});
    void Cancel(uint64_t id);
    void CancelAll(const GameObject& object);
    bool IsTweening(const GameObject& object) const;
    size_t Count() const { return tweens_.size(); }

    void AfterUpdate(double deltaSeconds) override;

private:
    enum class Kind { Path, Move, MoveLocal, Scale, Fade };
    struct Running {
        uint64_t id;
        Kind kind;
        Ref<GameObject> object;
        Image* image;  // fades only, tested through `object`
        PathCurve curve;
        Vector3 from, to;
        float fromAlpha, toAlpha;
        float seconds, elapsed;
        bool started;
        Options options;
    };
    uint64_t Add(Running r);
    void Apply(Running& r, float fraction);

    World& world_;
    std::vector<Running> tweens_;
    uint64_t nextId_ = 1;
};

}  // namespace lw
