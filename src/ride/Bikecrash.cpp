#include "ride/Bikecrash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioSource.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Widget.h"
#include "run/UIcontrol.h"

namespace lw {

namespace {

constexpr float kGravity = 9.81f;  // m/s²

// Eases out to a stop at `seconds`: 0 at the start, 1 from `seconds` on, its speed falling
// steadily to nothing, as a body sliding on the road slows.
float Slid(float t, float seconds) {
    if (t <= 0) return 0;
    if (t >= seconds) return 1;
    const float left = 1 - t / seconds;
    return 1 - left * left;
}

// A number in [0, 1) for a spark and its turn: the same every run, and nothing drawn from the
// game's random source, which the ride's own draws must keep to themselves.
float Scatter(uint32_t spark, uint32_t turn, uint32_t what) {
    uint32_t h = spark * 0x9E3779B1u ^ (turn + 0x7F4A7C15u) * 0x85EBCA77u ^ what * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Degrees of the fall: slow at first, quickest as the bike meets the road, then a small bounce
// off its pegs.
float FallDegrees(float t) {
    if (t <= 0) return 0;
    if (t < Bikecrash::kFallSeconds) {
        const float u = t / Bikecrash::kFallSeconds;
        return Bikecrash::kRollDegrees * u * u;
    }
    constexpr float kBounceSeconds = 0.2f, kBounceDegrees = 8.0f;
    const float after = t - Bikecrash::kFallSeconds;
    if (after < kBounceSeconds) return Bikecrash::kRollDegrees - kBounceDegrees * std::sin(kPi * after / kBounceSeconds);
    return Bikecrash::kRollDegrees;
}

// The rider's middle above the road when he touches it, by how far he has turned head over
// heels and over onto his side: a crouched body stands tallest upright or upside down.
constexpr float kLyingM = 0.2f, kCrouchedM = 0.24f;  // m
float GroundedMiddle(float pitchDegrees, float rollDegrees) {
    return kLyingM +
           kCrouchedM * std::fabs(std::cos(pitchDegrees * kDegToRad)) * std::fabs(std::cos(rollDegrees * kDegToRad));
}

constexpr float kTumbleDegrees = 360.0f;  // once head over heels
constexpr float kOntoSideDegrees = 90.0f; // and over onto his side, where he lies
constexpr float kLaunchSpeed = 2.6f;      // m/s upward as he leaves the seat
constexpr float kBounce = 0.3f;           // of his falling speed, back up off the road

// His height above where he would touch the road: a throw over the bars and one small bounce.
float Hop(float t, float startM) {
    const float v0 = kLaunchSpeed;
    const float landed = (v0 + std::sqrt(v0 * v0 + 2 * kGravity * std::max(startM, 0.0f))) / kGravity;  // s
    if (t < landed) return std::max(0.0f, startM + v0 * t - 0.5f * kGravity * t * t);
    const float v1 = kBounce * (kGravity * landed - v0), after = t - landed;
    return std::max(0.0f, v1 * after - 0.5f * kGravity * after * after);
}

}  // namespace

Bikecrash::Throw Bikecrash::ThrowFor(float speed, int side, float bikeX) {
    Throw how;
    how.side = side < 0 ? -1 : 1;
    const float s = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    how.slideM = std::clamp(0.16f * s, 3.0f, 9.0f);
    how.riderM = std::clamp(0.26f * s, 5.0f, 13.0f);
    // Across the road, each keeps to its own side, and neither leaves the tarmac: the bike lies a
    // metre out to the side it fell on.
    constexpr float kRoadEdge = 5.0f;  // m either side of the middle
    const float x = std::isfinite(bikeX) ? bikeX : 0.0f;
    how.driftM = static_cast<float>(how.side) * std::clamp(kRoadEdge - static_cast<float>(how.side) * x, 0.0f, 1.2f);
    how.riderDriftM = -static_cast<float>(how.side) * std::clamp(kRoadEdge + static_cast<float>(how.side) * x, 0.0f, 0.9f);
    return how;
}

Bikecrash::Pose Bikecrash::PoseAt(const Throw& how, float t) {
    Pose p;
    const float side = static_cast<float>(how.side);

    // The bike: over onto its side about the edge it lands on, then along the road, turning.
    const float slid = Slid(t, kSlideSeconds);
    p.bikeRollDegrees = FallDegrees(t);
    p.bikeTurn = Quaternion::AngleAxis(side * 40.0f * slid, Vector3::Up()) *
                 Quaternion::AngleAxis(-side * p.bikeRollDegrees, Vector3::Forward());
    const Vector3 edge{side * kHalfWidth, 0, 0};
    p.bikeOffset = Vector3{how.driftM * slid, 0, how.slideM * slid} + edge - p.bikeTurn * edge;
    p.slideSpeed = t < kSlideSeconds ? 2 * how.slideM / kSlideSeconds * (1 - std::max(t, 0.0f) / kSlideSeconds) : 0;

    // The rider: over the bars, head over heels along the road, and still.
    const float thrown = Slid(t, kRiderSeconds);
    const float pitch = kTumbleDegrees * thrown, roll = kOntoSideDegrees * thrown;
    // He rolls away from the bike, onto the side that faces it.
    p.riderTurn = Quaternion::AngleAxis(-side * 30.0f * thrown, Vector3::Up()) *
                  Quaternion::AngleAxis(pitch, Vector3::Right()) * Quaternion::AngleAxis(-side * roll, Vector3::Forward());
    const float seated = how.seatedM;
    const float middle = GroundedMiddle(pitch, roll) + Hop(t, seated - GroundedMiddle(0, 0));
    p.riderOffset = {how.riderDriftM * thrown, middle - seated, how.riderM * thrown};

    if (t >= 0 && t < kFlashSeconds) {
        const float left = 1 - t / kFlashSeconds;
        p.flash = left * left;
    }
    return p;
}

Bikecrash::Spark Bikecrash::SparkAt(const Throw& how, int index, float t) {
    Spark s;
    if (index < 0 || t < 0) return s;
    // Each spark is born again every period, at a phase of its own, so that a steady stream
    // leaves the road while the bike slides fast enough to strike them.
    constexpr float kPeriod = 0.3f;  // s
    const auto i = static_cast<uint32_t>(index);
    const float phase = kPeriod * Scatter(i, 0, 0);
    const float turns = std::floor((t - phase) / kPeriod);
    if (turns < 0) return s;
    const auto turn = static_cast<uint32_t>(turns);
    const float born = phase + turns * kPeriod, age = t - born;
    const float life = 0.15f + 0.15f * Scatter(i, turn, 1);
    if (born < kFallSeconds * 0.9f || age >= life) return s;
    const Pose then = PoseAt(how, born);
    if (then.slideSpeed < kSparkSpeed) return s;

    const float side = static_cast<float>(how.side);
    // Struck where the pegs, the bar end and the engine's side meet the road, and thrown up and
    // behind the sliding bike, fanning out either way.
    const Quaternion spin = Quaternion::AngleAxis(side * 40.0f * Slid(born, kSlideSeconds), Vector3::Up());
    const Vector3 struck = then.bikeOffset + spin * Vector3{side * (0.35f + 0.55f * Scatter(i, turn, 2)), 0.03f,
                                                             -0.7f + 1.4f * Scatter(i, turn, 3)};
    const Vector3 thrown{(2 * Scatter(i, turn, 4) - 1) * 3.5f, 1.0f + 4.0f * Scatter(i, turn, 5),
                         then.slideSpeed * (0.1f + 0.4f * Scatter(i, turn, 6)) - 1.5f * Scatter(i, turn, 7)};
    s.shown = true;
    s.at = struck + thrown * age + Vector3{0, -0.5f * kGravity * age * age, 0};
    s.at.y = std::max(s.at.y, 0.02f);  // skittering along the tarmac rather than through it
    s.velocity = thrown + Vector3{0, -kGravity * age, 0};
    s.heat = 1 - age / life;
    return s;
}

float Bikecrash::WobbleDegrees(float t) {
    if (t < 0 || t >= kWobbleSeconds) return 0;
    constexpr float kSwingSeconds = 0.16f, kSettleSeconds = 0.09f;
    return kWobbleDegrees * std::exp(-t / kSettleSeconds) * std::sin(2 * kPi * t / kSwingSeconds);
}

void Bikecrash::Keep(Transform* t, std::vector<Kept>& into) {
    if (t) into.push_back({t, t->LocalPosition(), t->LocalRotation(), t->LocalScale()});
}

Image* Bikecrash::Flash() const {
    if (Flashimage) return Flashimage;
    const UIcontrol* ui = UIcontrol::Obj.Get();
    return ui ? ui->Crashflash : nullptr;
}

void Bikecrash::Fall(float speed, float contactX) {
    Settle();
    knocked_ = false;
    if (fallen_) return;
    Transform& root = GetTransform();
    const Vector3 at = root.Position();
    const int side = contactX <= at.x ? 1 : -1;  // struck on its left, it goes down to its right
    throw_ = ThrowFor(speed, side, at.x);
    throw_.seatedM = Ridermiddle.y;
    fallen_ = true;
    fallenAt_ = Time::Now();

    riding_.clear();
    Keep(Drawnbike, riding_);
    Keep(Drawnbody, riding_);
    for (Transform* w : Wheels) Keep(w, riding_);
    for (Transform* p : Riderparts) Keep(p, riding_);
    Keep(Eyemount, riding_);
    for (MeshRenderer* s : Sparks)
        if (s) Keep(&s->GetTransform(), riding_);

    const Quaternion unturn = root.Rotation().Inverse();
    riderAt_.clear();
    riderTurn_.clear();
    for (Transform* p : Riderparts) {
        riderAt_.push_back(p ? root.InverseTransformPoint(p->Position()) : Vector3{});
        riderTurn_.push_back(p ? unturn * p->Rotation() : Quaternion{});
    }
    if (Eyemount) {
        eyeAt_ = root.InverseTransformPoint(Eyemount->Position());
        eyeTurn_ = unturn * Eyemount->Rotation();
    }
}

void Bikecrash::Knock(float contactX) {
    if (Scrapesound) Scrapesound->Play();
    if (fallen_) return;
    knockSide_ = contactX <= GetTransform().Position().x ? 1 : -1;
    knocked_ = true;
    knockedAt_ = Time::Now();
}

void Bikecrash::Standup() {
    Settle();
    knocked_ = false;
    if (!fallen_) return;
    fallen_ = false;
    for (const Kept& k : riding_) {
        k.transform->RestoreLocal(k.position, k.rotation);
        k.transform->SetLocalScale(k.scale);
    }
    for (MeshRenderer* s : Sparks)
        if (s) s->GetGameObject().SetActive(false);
    if (Image* flash = Flash()) flash->GetGameObject().SetActive(false);
}

void Bikecrash::Settle() {
    if (!wobbleShown_) return;
    wobbleShown_ = false;
    bodyRide_.transform->RestoreLocal(bodyRide_.position, bodyRide_.rotation);
    if (eyeRide_.transform) eyeRide_.transform->RestoreLocal(eyeRide_.position, eyeRide_.rotation);
}

void Bikecrash::FixedUpdate() { Settle(); }

void Bikecrash::LateUpdate() {
    Settle();
    if (fallen_) {
        ShowCrash(static_cast<float>(Time::Now() - fallenAt_));
        return;
    }
    if (!knocked_) return;
    const auto t = static_cast<float>(Time::Now() - knockedAt_);
    if (t >= kWobbleSeconds) {
        knocked_ = false;
        return;
    }
    ShowWobble(-static_cast<float>(knockSide_) * WobbleDegrees(t));
}

void Bikecrash::ShowWobble(float degrees) {
    if (!Drawnbody) return;
    bodyRide_ = {Drawnbody, Drawnbody->LocalPosition(), Drawnbody->LocalRotation(), Drawnbody->LocalScale()};
    eyeRide_ = {};
    Vector3 eye;
    Quaternion eyeTurn;
    if (Eyemount) {
        eyeRide_ = {Eyemount, Eyemount->LocalPosition(), Eyemount->LocalRotation(), Eyemount->LocalScale()};
        eye = Eyemount->Position();
        eyeTurn = Eyemount->Rotation();
    }
    // Rocked about the tyres' line on the road, where the body's origin sits.
    Drawnbody->SetLocalRotation(Quaternion::AngleAxis(degrees, Vector3::Forward()) * bodyRide_.rotation);
    if (Eyemount) {
        Eyemount->SetPosition(eye);
        Eyemount->SetRotation(eyeTurn);
    }
    wobbleShown_ = true;
}

void Bikecrash::ShowCrash(float t) {
    const Pose pose = PoseAt(throw_, t);
    Transform& root = GetTransform();
    const Quaternion rootTurn = root.Rotation();
    auto kept = [this](const Transform* t) -> const Kept* {
        for (const Kept& k : riding_)
            if (k.transform == t) return &k;
        return nullptr;
    };

    if (const Kept* bike = kept(Drawnbike))
{
        Drawnbike->SetLocalPosition(bike->position + pose.bikeOffset);
        Drawnbike->SetLocalRotation(pose.bikeTurn * bike->rotation);
    }
    // The wheels run on, slowing, as the bike slides on its side.
    constexpr float kWheelSpinDegrees = 1500.0f, kWheelSlowSeconds = 0.6f;  // deg/s at first, s
    const float spun = kWheelSpinDegrees * kWheelSlowSeconds * (1 - std::exp(-std::max(t, 0.0f) / kWheelSlowSeconds));
    for (Transform* w : Wheels)
        if (const Kept* k = kept(w)) w->SetLocalRotation(k->rotation * Quaternion::AngleAxis(spun, Vector3::Right()));

    for (size_t i = 0; i < Riderparts.size() && i < riderAt_.size(); ++i) {
        Transform* part = Riderparts[i];
        if (!part) continue;
        const Vector3 fromMiddle = pose.riderTurn * (riderAt_[i] - Ridermiddle);
        part->SetPosition(root.TransformPoint(Ridermiddle + pose.riderOffset + fromMiddle));
        part->SetRotation(rootTurn * pose.riderTurn * riderTurn_[i]);
    }
    // The first-person view stays where the rider's eyes were: the camera hangs on it.
    if (Eyemount) {
        Eyemount->SetPosition(root.TransformPoint(eyeAt_));
        Eyemount->SetRotation(rootTurn * eyeTurn_);
    }

    const Color hot{1.0f, 1.0f, 0.85f, 1.0f}, cooling{1.0f, 0.55f, 0.12f, 1.0f};
    for (size_t i = 0; i < Sparks.size(); ++i) {
        MeshRenderer* r = Sparks[i];
        if (!r) continue;
        const Spark s = SparkAt(throw_, static_cast<int>(i), t);
        GameObject& o = r->GetGameObject();
        if (o.ActiveSelf() != s.shown) o.SetActive(s.shown);
        if (!s.shown) continue;
        Transform& st = r->GetTransform();
        const float speed = s.velocity.Magnitude();
        const float streak = std::clamp(speed * 0.09f, 0.2f, 0.8f);  // m
        st.SetLocalPosition(s.at);
        if (speed > 1e-3f) st.SetLocalRotation(Quaternion::LookRotation(s.velocity / speed));
        st.SetLocalScale({1, 1, streak});
        r->SetTint(Color::Lerp(cooling, hot, s.heat));
    }

    if (Image* flash = Flash()) {
        GameObject& o = flash->GetGameObject();
        const bool on = pose.flash > 0.003f;
        if (o.ActiveSelf() != on) o.SetActive(on);
        // White at the blow, through orange as it fades.
        flash->color = Color::Lerp(Color{1.0f, 0.55f, 0.18f, 0}, Color{1.0f, 0.97f, 0.9f, 0}, pose.flash);
        flash->color.a = 0.85f * pose.flash;
    }
}

}  // namespace lw
