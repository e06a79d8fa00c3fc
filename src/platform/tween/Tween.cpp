/*
 * Runs timed changes of position, scale and image alpha. The public calls fill a Running record
 * and hand it to Add, which queues it in tweens_ and returns an id for Cancel. AfterUpdate then
 * advances the live records, waits out their delay, captures a start value and lets Apply write
 * the eased result. Paths go through PathCurve, which measures its curve once when built so that
 * At can turn a share of the distance into a point. An empty object reference marks a dead record:
 * finishing and cancelling both set it, and AfterUpdate sweeps such records out at its end.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widget.h"

namespace lw {

float EaseValue(Ease ease, float t) {
    // Callers may pass a fraction beyond 1 on the last step; clamping makes the tween land on its
    // end value.
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(kPi * t);
        // Passes its end before settling: the result peaks near 1.10 at t of about 0.58, so a move
        // from 0 to 10 reaches about 11 and comes back.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// ---- PathCurve ----

PathCurve::PathCurve(std::vector<Vector3> points) : points_(std::move(points)) {
    // With fewer than two points the table stays empty and the length 0, which At checks before it
    // touches the table.
    if (points_.size() < 2) return;
    size_t segments = points_.size() - 1;
    // One entry for the start plus 24 per segment: three points give 49. Neighbouring segments
    // share their joint, so s starts at 1.
    table_.reserve(segments * kSamplesPerSegment + 1);
    table_.push_back(0);
    Vector3 prev = points_[0];
    for (size_t i = 0; i < segments; ++i)
        for (int s = 1; s <= kSamplesPerSegment; ++s) {
            Vector3 p = Segment(i, static_cast<float>(s) / kSamplesPerSegment);
            length_ += Vector3::Distance(prev, p);
            table_.push_back(length_);
            prev = p;
        }
}

Vector3 PathCurve::Segment(size_t i, float t) const {
    // The curve runs through every point; the ends repeat their point as the outer handle.
    const Vector3& p1 = points_[i];
    const Vector3& p2 = points_[i + 1];
    const Vector3& p0 = i > 0 ? points_[i - 1] : p1;
    const Vector3& p3 = i + 2 < points_.size() ? points_[i + 2] : p2;
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vector3 PathCurve::At(float fraction) const {
    if (points_.empty()) return {};
    // A zero length means all samples coincide, and there is no distance to divide up.
    if (points_.size() == 1 || length_ <= 0) return points_.front();
    // The clamp here also means that an overshooting ease stops at the path's end instead of
    // running past it.
    float target = Clamp01(fraction) * length_;
    auto it = std::lower_bound(table_.begin(), table_.end(), target);
    // A target of 0 finds entry 0, which has no entry before it, so k starts at 1 to keep table_[k
    // - 1] valid.
    size_t k = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - table_.begin()));
    if (k >= table_.size()) k = table_.size() - 1;
    float a = table_[k - 1], b = table_[k];
    // Repeated points give equal neighbouring lengths; the test avoids dividing by zero.
    float local = b > a ? (target - a) / (b - a) : 0;
    size_t sample = k - 1;  // samples are numbered from the start of the curve
    size_t segment = sample / kSamplesPerSegment;
    // For example, sample 30 with local 0.5 lies in segment 1 at t = 6.5 / 24, about 0.27.
    float t = (static_cast<float>(sample % kSamplesPerSegment) + local) / kSamplesPerSegment;
    return Segment(segment, t);
}

// ---- TweenPath ----

std::vector<Vector3> TweenPath::Points() const {
    if (!points.empty()) return points;
    std::vector<Vector3> out;
    for (Transform* child : GetTransform().Children()) out.push_back(child->Position());
    return out;
}

TweenPath* TweenPath::Find(World& world, std::string_view name) {
    for (const auto& o : world.Objects()) {
        if (o->Destroyed()) continue;
        // The first match in the world's object order wins when names repeat.
        if (TweenPath* p = o->GetComponent<TweenPath>(); p && p->pathName == name) return p;
    }
    return nullptr;
}

// ---- TweenSystem ----

uint64_t TweenSystem::Add(Running r) {
    // Ids count up from 1, which leaves 0 free to report a missing path. Nothing here replaces an
    // earlier tween of the same object: when two drive the same property, the later in the list
    // writes last.
    r.id = nextId_++;
    r.elapsed = 0;
    r.started = false;
    if (r.seconds < 0) r.seconds = 0;
    tweens_.push_back(std::move(r));
    return tweens_.back().id;
}

uint64_t TweenSystem::MoveAlongPath(Transform& t, std::vector<Vector3> points, float seconds, Options o) {
    Running r{};
    r.kind = Kind::Path;
    r.object = &t.GetGameObject();
    r.curve = PathCurve(std::move(points));
    r.seconds = seconds;
    r.options = std::move(o);
    return Add(std::move(r));
}

uint64_t TweenSystem::MoveAlongPath(Transform& t, std::string_view pathName, float seconds, Options o) {
    TweenPath* path = TweenPath::Find(world_, pathName);
    if (!path) {
        Log::SetupFault("there is no path named \"{}\"", pathName);
        return 0;
    }
    return MoveAlongPath(t, path->Points(), seconds, std::move(o));
}

uint64_t TweenSystem::MoveTo(Transform& t, const Vector3& position, float seconds, Options o) {
    Running r{};
    r.kind = Kind::Move;
    r.object = &t.GetGameObject();
    r.to = position;
    r.seconds = seconds;
    r.options = std::move(o);
    return Add(std::move(r));
}

uint64_t TweenSystem::MoveLocalTo(Transform& t, const Vector3& localPosition, float seconds, Options o) {
    uint64_t id = MoveTo(t, localPosition, seconds, std::move(o));
    // Relies on MoveTo having just appended its record at the back; only the kind differs, since
    // the target is stored the same way.
    tweens_.back().kind = Kind::MoveLocal;
    return id;
}

uint64_t TweenSystem::ScaleTo(Transform& t, const Vector3& scale, float seconds, Options o) {
    uint64_t id = MoveTo(t, scale, seconds, std::move(o));
    tweens_.back().kind = Kind::Scale;
    return id;
}

uint64_t TweenSystem::FadeAlpha(Image& image, float alpha, float seconds, Options o) {
    Running r{};
    r.kind = Kind::Fade;
    r.object = &image.GetGameObject();
    r.image = &image;
    r.toAlpha = alpha;
    r.seconds = seconds;
    r.options = std::move(o);
    return Add(std::move(r));
}

// Empties the reference instead of erasing, so an onComplete handler can cancel while AfterUpdate
// is walking the list by index. The cancelled tween's own onComplete does not run.
void TweenSystem::Cancel(uint64_t id) {
    for (auto& r : tweens_)
        if (r.id == id) r.object = Ref<GameObject>();
}

void TweenSystem::CancelAll(const GameObject& object) {
    for (auto& r : tweens_)
        if (r.object.Get() == &object) r.object = Ref<GameObject>();
}

bool TweenSystem::IsTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Running& r) { return r.object.Get() == &object; });
}

void TweenSystem::Apply(Running& r, float fraction) {
    GameObject* o = r.object.Get();
    if (!o) return;
    Transform& t = o->GetTransform();
    float e = EaseValue(r.options.ease, fraction);
    switch (r.kind) {
        case Kind::Path: t.SetPosition(r.curve.At(e)); break;
        case Kind::Move: t.SetPosition(r.from + (r.to - r.from) * e); break;
        case Kind::MoveLocal: t.SetLocalPosition(r.from + (r.to - r.from) * e); break;
        case Kind::Scale: t.SetLocalScale(r.from + (r.to - r.from) * e); break;
        case Kind::Fade: r.image->color.a = r.fromAlpha + (r.toAlpha - r.fromAlpha) * e; break;
    }
}

void TweenSystem::AfterUpdate(double deltaSeconds) {
    // Indexed, with the size read again each pass, because a handler may append and reallocate the
    // vector. A tween added that way is stepped in this same pass.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Running& r = tweens_[i];
        if (!r.object) continue;
        float dt = static_cast<float>(r.options.ignoreTimeScale ? world_.UnscaledDeltaTime() : deltaSeconds);
        r.elapsed += dt;
        if (r.elapsed < r.options.delay) continue;
        // A path needs no start value: it begins at its own first point, wherever the object
        // stood.
        if (!r.started) {
            // The start values are taken when the tween begins, after its delay.
            r.started = true;
            Transform& t = r.object->GetTransform();
            if (r.kind == Kind::Move) r.from = t.Position();
            if (r.kind == Kind::MoveLocal) r.from = t.LocalPosition();
            if (r.kind == Kind::Scale) r.from = t.LocalScale();
            if (r.kind == Kind::Fade) r.fromAlpha = r.image->color.a;
        }
        float run = r.elapsed - r.options.delay;
        // With a delay of 0.5 and a duration of 2, an elapsed time of 1.5 gives 0.5. A zero
        // duration finishes on its first step after the delay.
        float fraction = r.seconds > 0 ? run / r.seconds : 1.0f;
        Apply(r, fraction);
        if (fraction >= 1.0f) {
            // The handler is moved out first, since growing the vector during the call would
            // destroy the record holding it. Clearing the object before the call means this tween
            // no longer counts in IsTweening.
            std::function<void()> done = std::move(r.options.onComplete);
            r.object = Ref<GameObject>();
            if (done) done();  // may start new tweens: `r` is not used after this
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Running& r) { return !r.object; }),
                  tweens_.end());
}

}  // namespace lw
