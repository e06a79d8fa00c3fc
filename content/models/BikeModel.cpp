#include "models/BikeModel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace lw::content {

namespace {

Color Shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

const Color kRubber{0.07f, 0.07f, 0.08f};
const Color kChrome{0.78f, 0.80f, 0.84f};
const Color kEngine{0.22f, 0.23f, 0.25f};
const Color kMetal{0.45f, 0.46f, 0.49f};
const Color kGlass{0.25f, 0.35f, 0.45f};
const Color kLeather{0.10f, 0.09f, 0.09f};
const Color kLamp{1.0f, 0.97f, 0.85f};
const Color kTail{0.95f, 0.08f, 0.06f};
const Color kAmber{1.0f, 0.62f, 0.10f};

// A rounded bar from one point to another in the bike's middle plane (they differ in y and z
// only): `width` across, `height` square to its length, its edges rounded by `round`.
void Bar(MeshBuilder& b, const Vector3& from, const Vector3& to, float width, float height, float round, int segments = 12) {
    const Vector3 d = to - from;
    const float pitch = -std::atan2(d.y, d.z) * kRadToDeg;
    b.At((from + to) * 0.5f, {pitch, 0, 0}).RoundedBox({}, {width, height, d.Magnitude()}, {round, round, round}, segments);
    b.Reset();
}

// A part turned about x by `pitch` degrees (its front end down for a positive pitch).
MeshBuilder& Pitched(MeshBuilder& b, const Vector3& at, float pitch) { return b.At(at, {pitch, 0, 0}); }

// A mudguard over a wheel: a curved strip of rounded plates round the top of the tyre from
// `fromDegrees` to `toDegrees` (0 straight up, positive toward the front).
void Mudguard(MeshBuilder& b, const Vector3& axle, float radius, float width, float fromDegrees, float toDegrees, int plates) {
    for (int i = 0; i < plates; ++i) {
        const float a0 = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(plates)) * kDegToRad;
        const float a1 = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i + 1) / static_cast<float>(plates)) * kDegToRad;
        const Vector3 p0 = axle + Vector3{0, std::cos(a0), std::sin(a0)} * radius;
        const Vector3 p1 = axle + Vector3{0, std::cos(a1), std::sin(a1)} * radius;
        Bar(b, p0, p1 + (p1 - p0) * 0.08f, width, 0.025f, 0.012f, 8);
    }
}

struct Pose {
    Vector3 hip, knee, ankle;  // the right leg; the left mirrors it
    float hipY, shoulderY, shoulderZ;
};

// The rider over the seat, in his riding pose: boots on the pegs, knees against the tank, his
// back bent toward the bars as far as the bike asks. His arms are separate meshes posed on the
// grips. Returns the right shoulder.
Vector3 Rider(MeshBuilder& b, const BikeLook& look, const Pose& p, float seatZ, float lean) {
    const Color suit = Shade(look.trim, 0.5f), panel = Shade(look.trim, 0.32f), accent = look.paint;
    // Legs: thighs to the knees, shins down to the pegs, boots on them.
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 m{side, 1, 1};
        const Vector3 hip = Vector3::Scale(p.hip, m), knee = Vector3::Scale(p.knee, m), ankle = Vector3::Scale(p.ankle, m);
        b.Color(suit).Limb(hip, knee, 0.088f, 0.066f, 12);
        b.Color(panel).Ellipsoid(knee, {0.062f, 0.068f, 0.07f}, 8);  // knee slider
        b.Color(suit).Limb(knee, ankle + Vector3{0, 0.06f, 0}, 0.06f, 0.046f, 8);
        b.Color(kLeather).RoundedBox(ankle + Vector3{0, 0.0f, 0.05f}, {0.095f, 0.11f, 0.25f}, {0.04f, 0.04f, 0.06f}, 8);
    }
    // Seat of the suit, torso leaning toward the bars, a hump on the back in the bike's colour.
    const Vector3 pelvis{0, p.hipY, seatZ};
    const Vector3 chest{0, p.shoulderY - 0.06f, p.shoulderZ - 0.03f};
    b.Color(suit).Ellipsoid(pelvis + Vector3{0, 0.0f, -0.02f}, {0.17f, 0.11f, 0.14f}, 12);
    b.Color(suit).At(pelvis, {}, {1.35f, 1, 1}).Limb({}, chest - pelvis, 0.12f, 0.135f, 12);
    b.Reset();
    const Vector3 back = pelvis + (chest - pelvis) * 0.55f;
    const float backPitch = -std::atan2(chest.y - pelvis.y, chest.z - pelvis.z) * kRadToDeg + 90.0f;
    Pitched(b.Color(accent), back + Vector3{0, lean * 0.06f, -0.09f - lean * 0.02f}, backPitch)
        .RoundedBox({}, {0.26f, 0.26f, 0.07f}, {0.1f, 0.1f, 0.035f}, 8);
    b.Reset();
    // Shoulders, where the sleeves start, and the neck.
    const Vector3 shoulder{0.2f, p.shoulderY - 0.04f, p.shoulderZ};
    for (float side : {-1.0f, 1.0f}) b.Color(suit).Ellipsoid({side * shoulder.x, shoulder.y, shoulder.z}, {0.075f, 0.07f, 0.075f}, 8);
    const float headY = p.shoulderY + 0.21f, headZ = p.shoulderZ + 0.07f + lean * 0.03f;
    b.Color(panel).Limb({0, p.shoulderY - 0.02f, p.shoulderZ}, {0, headY - 0.08f, headZ - 0.02f}, 0.06f, 0.055f, 8);
    // Helmet: the shell in the bike's colour with a stripe of its trim, a dark visor across the
    // front and a chin bar under it.
    b.Color(look.paint).Ellipsoid({0, headY, headZ}, {0.145f, 0.15f, 0.165f}, 16);
    b.Color(look.trim).Ellipsoid({0, headY + 0.004f, headZ - 0.004f}, {0.03f, 0.153f, 0.167f}, 12);
    Pitched(b.Color(kGlass), {0, headY + 0.005f, headZ + 0.095f}, 8.0f)
        .RoundedBox({}, {0.23f, 0.085f, 0.09f}, {0.06f, 0.04f, 0.04f}, 8);
    b.Reset();
    b.Color(Shade(look.paint, 0.7f)).Ellipsoid({0, headY - 0.085f, headZ + 0.07f}, {0.1f, 0.05f, 0.08f}, 8);
    return shoulder;
}

// A glove closed round a grip along x: the back of the hand over the grip, four curled fingers
// wrapped round its front, the thumb under it on the bike's side, a knuckle guard in the bike's
// colour. `inward` is the side the bike's middle is on (-1 for the right hand).
std::shared_ptr<Mesh> Glove(const Color& paint, float inward) {
    const Color glove{0.30f, 0.28f, 0.27f}, finger = Shade(glove, 0.85f);
    MeshBuilder g;
    g.Color(glove).RoundedBox({0, 0.03f, -0.035f}, {0.095f, 0.05f, 0.1f}, {0.03f, 0.022f, 0.03f}, 8);  // back of the hand
    g.Color(glove).Limb({0, 0.018f, -0.095f}, {0, 0.026f, -0.05f}, 0.034f, 0.04f, 8);                  // wrist
    g.Color(paint).RoundedBox({0, 0.057f, -0.015f}, {0.085f, 0.014f, 0.05f}, {0.02f, 0.006f, 0.02f}, 8);  // knuckle guard
    for (int i = 0; i < 4; ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * 0.022f;
        // Over the top of the grip, round its front and back under it.
        g.Color(finger).Limb({x, 0.034f, 0.0f}, {x, 0.012f, 0.036f}, 0.011f, 0.0105f, 8);
        g.Color(finger).Limb({x, 0.012f, 0.036f}, {x, -0.026f, 0.022f}, 0.0105f, 0.0095f, 8);
    }
    g.Color(glove).Limb({inward * 0.05f, 0.012f, -0.05f}, {inward * 0.058f, -0.022f, 0.0f}, 0.014f, 0.011f, 8);  // thumb
    return std::move(g).Build();
}

// One wheel about its axle: tyre, rim, hub, brake disc, and spokes (wire on the dirt bikes,
// cruisers and tourers, cast arms on the road bikes) that make its turning visible.
std::shared_ptr<Mesh> Wheel(float r, float width, bool wire, int arms, const Color& rim) {
    MeshBuilder w;
    w.Color(kRubber).Tyre({}, r, r * 0.79f, width, 20);
    w.Color(rim).CylinderX({}, r * 0.79f, width * 0.82f, 20);
    w.Color(kEngine).CylinderX({}, r * 0.72f, width * 0.84f, 20);  // the rim's inside, in shade
    w.Color(kMetal).Limb({-0.075f, 0, 0}, {0.075f, 0, 0}, 0.045f, 0.045f, 8);
    w.Color(kChrome).CylinderX({0.075f, 0, 0}, r * 0.56f, 0.008f, 16);
    if (wire) w.Color(kChrome).WireSpokes({}, 0.04f, r * 0.74f, 0.11f, 24, 0.006f);
    else w.Color(rim).CastSpokes({}, 0.04f, r * 0.74f, arms, 0.05f, 0.035f);
    return std::move(w).Build();
}

}  // namespace

BikeMeshes BuildBikeMeshes(const BikeLook& look) {
    BikeMeshes m;
    const std::string& s = look.style;
    bool sport = s == "sport", naked = s == "naked", cruiser = s == "cruiser", moto = s == "supermoto",
         touring = s == "touring";
    float vary = static_cast<float>(look.seed % 3) * 0.02f;
    m.wheelRadius = cruiser ? 0.34f : (moto ? 0.36f : 0.33f);
    m.wheelBase = cruiser ? 1.62f : (touring ? 1.52f : (moto ? 1.45f : 1.40f + vary));
    m.seatHeight = cruiser ? 0.68f : (moto ? 0.92f : (touring ? 0.80f : 0.82f));
    const float r = m.wheelRadius, fz = m.wheelBase * 0.5f, rz = -m.wheelBase * 0.5f;
    const Color paint = look.paint, trim = look.trim, dark = Shade(paint, 0.55f);
    const float seatY = m.seatHeight, seatZ = cruiser ? -0.30f : -0.22f;
    const float gripY = seatY + (cruiser ? 0.40f : (moto || touring ? 0.30f : (naked ? 0.26f : 0.14f)));
    const float gripZ = fz - (cruiser ? 0.40f : 0.26f);
    const float forkRake = cruiser ? 32.0f : (moto ? 22.0f : 25.0f);
    const Vector3 front{0, r, fz}, rear{0, r, rz};

    MeshBuilder b;
    // Fork: two legs from the front axle up the steering axis to the bar's clamp, the sliders
    // below thicker than the tubes above, and the yokes that hold them.
    const Vector3 rakeUp{0, std::cos(forkRake * kDegToRad), -std::sin(forkRake * kDegToRad)};
    const float forkLength = (gripY - 0.05f - r) / rakeUp.y;
    const Color slider = moto ? Color{0.85f, 0.65f, 0.15f} : (cruiser ? kChrome : kEngine);
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 foot = front + Vector3{side * 0.1f, 0, 0};
        b.Color(slider).Limb(foot - rakeUp * 0.02f, foot + rakeUp * (forkLength * 0.45f), 0.034f, 0.032f, 8);
        b.Color(kChrome).Limb(foot + rakeUp * (forkLength * 0.4f), foot + rakeUp * forkLength, 0.025f, 0.025f, 8);
    }
    for (float at : {forkLength * 0.78f, forkLength * 0.98f})
        Pitched(b.Color(kMetal), front + rakeUp * at, forkRake).RoundedBox({}, {0.28f, 0.035f, 0.07f}, {0.02f, 0.015f, 0.03f}, 8);
    b.Reset();
    const Vector3 head = front + rakeUp * (forkLength * 0.88f);

    // Frame from the steering head back to the swingarm pivot, and the swingarm to the rear axle.
    const Vector3 pivot{0, r + 0.14f, -0.12f};
    if (naked || moto) {
        // A tube frame: twin rails, and down tubes round the engine.
        for (float side : {-1.0f, 1.0f}) {
            b.Color(trim).Limb(head + Vector3{side * 0.05f, -0.02f, 0}, {side * 0.12f, seatY - 0.04f, -0.05f}, 0.024f, 0.022f, 8);
            b.Color(trim).Limb({side * 0.12f, seatY - 0.04f, -0.05f}, pivot + Vector3{side * 0.12f, 0, 0}, 0.022f, 0.022f, 8);
            b.Color(trim).Limb(head + Vector3{side * 0.04f, -0.06f, 0}, {side * 0.1f, r - 0.02f, 0.22f}, 0.02f, 0.02f, 8);
            b.Color(trim).Limb({side * 0.1f, r - 0.02f, 0.22f}, pivot + Vector3{side * 0.12f, -0.06f, 0}, 0.02f, 0.02f, 8);
        }
    } else {
        // Twin beams, or a cruiser's single backbone.
        for (float side : cruiser ? std::initializer_list<float>{0.0f} : std::initializer_list<float>{-1.0f, 1.0f})
            Bar(b.Color(cruiser ? kEngine : kMetal), head + Vector3{side * 0.1f, 0, 0}, pivot + Vector3{side * 0.12f, 0.06f, 0},
                cruiser ? 0.07f : 0.05f, 0.11f, 0.025f, 8);
    }
    for (float side : {-1.0f, 1.0f})
        Bar(b.Color(kEngine), pivot + Vector3{side * 0.1f, 0, 0.02f}, rear + Vector3{side * 0.1f, 0, -0.03f}, 0.035f, 0.07f, 0.02f, 8);
    b.Color(kMetal).Limb(rear + Vector3{-0.11f, 0, 0}, rear + Vector3{0.11f, 0, 0}, 0.02f, 0.02f, 8);  // rear axle
    b.Color(kMetal).Limb(front + Vector3{-0.11f, 0, 0}, front + Vector3{0.11f, 0, 0}, 0.02f, 0.02f, 8);
    // Rear shock from the swingarm up under the seat.
    b.Color(kAmber).Limb({0, r + 0.1f, -0.36f}, {0, seatY - 0.12f, -0.18f}, 0.03f, 0.03f, 8);

    // Engine: crankcase, cylinders with cooling fins (a vee of two on the cruiser), and the
    // exhaust leaving them.
    b.Color(kEngine).RoundedBox({0, r + 0.04f, 0.04f}, {cruiser ? 0.34f : 0.3f, 0.28f, 0.42f}, {0.06f, 0.06f, 0.08f}, 12);
    b.Color(kMetal).Ellipsoid({cruiser ? 0.18f : 0.16f, r + 0.02f, 0.08f}, {0.02f, 0.09f, 0.09f}, 12);  // side cover
    const std::vector<Vector2> finned{{0.075f, 0}, {0.09f, 0.01f}, {0.09f, 0.03f}, {0.07f, 0.04f}, {0.09f, 0.05f},
                                      {0.09f, 0.07f}, {0.07f, 0.08f}, {0.09f, 0.09f}, {0.09f, 0.11f}, {0.07f, 0.12f},
                                      {0.08f, 0.13f}, {0.08f, 0.15f}, {0.05f, 0.17f}};
    if (cruiser) {
        b.Color(kMetal).At({0, r + 0.16f, 0.15f}, {30, 0, 0}).Lathe({}, finned, 12);
        b.Color(kMetal).At({0, r + 0.16f, -0.05f}, {-30, 0, 0}).Lathe({}, finned, 12);
        b.Reset();
        // Twin chrome pipes low along the right side, ending in fishtails.
        for (float y : {0.0f, 0.09f}) {
            const float up = r + 0.05f + y;
            b.Color(kChrome).Limb({0.12f, up + 0.12f, 0.2f - y}, {0.2f, up, 0.02f - y}, 0.035f, 0.035f, 8);
            b.Color(kChrome).Limb({0.2f, up, 0.02f - y}, {0.21f, up + 0.02f, -0.86f}, 0.038f, 0.045f, 8);
        }
    } else {
        b.Color(kMetal).At({0, r + 0.18f, 0.12f}, {25, 0, 0}).Lathe({}, finned, 12);
        b.Reset();
        if (moto) {
            // Header round the front, then high along the right under the side panel.
            b.Color(kChrome).Limb({0.04f, r + 0.22f, 0.2f}, {0.1f, r - 0.02f, 0.12f}, 0.025f, 0.025f, 8);
            b.Color(kChrome).Limb({0.1f, r - 0.02f, 0.12f}, {0.13f, r + 0.25f, -0.3f}, 0.025f, 0.03f, 8);
            b.Color(kMetal).Limb({0.13f, r + 0.25f, -0.3f}, {0.16f, r + 0.42f, -0.72f}, 0.05f, 0.045f, 10);
        } else {
            // Headers under the engine, a can on the right rising to the tail.
            b.Color(kChrome).Limb({0.05f, r + 0.12f, 0.24f}, {0.08f, r - 0.12f, 0.1f}, 0.025f, 0.025f, 8);
            b.Color(kChrome).Limb({0.08f, r - 0.12f, 0.1f}, {0.14f, r - 0.02f, -0.3f}, 0.028f, 0.032f, 8);
            b.Color(touring ? kChrome : kMetal).Limb({0.14f, r + 0.02f, -0.34f}, {0.17f, r + 0.13f, -0.8f}, 0.06f, 0.05f, 12);
            b.Color(kEngine).Limb({0.17f, r + 0.13f, -0.8f}, {0.17f, r + 0.135f, -0.83f}, 0.035f, 0.035f, 8);
        }
    }

    // Tank with a stripe of trim, seat, tail with its lamp.
    if (cruiser) {
        b.Color(paint).Ellipsoid({0, seatY + 0.06f, 0.2f}, {0.16f, 0.11f, 0.3f}, 16);
        b.Color(trim).Ellipsoid({0, seatY + 0.065f, 0.2f}, {0.03f, 0.115f, 0.305f}, 12);
        b.Color(kChrome).Ellipsoid({0, seatY + 0.17f, 0.18f}, {0.04f, 0.015f, 0.08f}, 8);  // dash on the tank
        b.Color(kLeather).RoundedBox({0, seatY - 0.01f, seatZ}, {0.36f, 0.1f, 0.42f}, {0.12f, 0.045f, 0.14f}, 12);
        b.Color(kLeather).RoundedBox({0, seatY + 0.03f, seatZ - 0.32f}, {0.24f, 0.08f, 0.22f}, {0.08f, 0.035f, 0.08f}, 8);
        Mudguard(b.Color(paint), rear, r + 0.05f, 0.24f, -110.0f, 15.0f, 5);
        Mudguard(b.Color(paint), front, r + 0.04f, 0.2f, -45.0f, 80.0f, 4);
        b.Color(kTail).RoundedBox({0, r + 0.35f, rz - 0.2f}, {0.1f, 0.05f, 0.04f}, {0.02f, 0.02f, 0.02f}, 8);
    } else {
        const float tankH = moto ? 0.15f : 0.2f;
        if (naked) b.Color(paint).RoundedBox({0, seatY + 0.06f, 0.16f}, {0.38f, tankH + 0.02f, 0.48f}, {0.14f, 0.08f, 0.18f}, 16);
        else Pitched(b.Color(paint), {0, seatY + 0.06f, 0.16f}, -6.0f).Ellipsoid({}, {0.19f, tankH * 0.6f, 0.27f}, 16);
        b.Reset();
        Pitched(b.Color(trim), {0, seatY + 0.065f, 0.16f}, -6.0f).Ellipsoid({}, {0.035f, tankH * 0.62f, 0.27f}, 12);
        b.Reset();
        b.Color(kMetal).Ellipsoid({0, seatY + 0.06f + tankH * 0.58f, 0.22f}, {0.035f, 0.012f, 0.035f}, 8);  // filler cap
        if (moto) {
            // A long flat seat over slim side panels, a high beak over the front wheel.
            b.Color(kLeather).RoundedBox({0, seatY + 0.01f, -0.28f}, {0.22f, 0.08f, 0.72f}, {0.08f, 0.035f, 0.1f}, 12);
            for (float side : {-1.0f, 1.0f})
                b.Color(trim).RoundedBox({side * 0.13f, seatY - 0.1f, -0.38f}, {0.03f, 0.2f, 0.36f}, {0.012f, 0.08f, 0.12f}, 8);
            Pitched(b.Color(paint), {0, seatY - 0.02f, -0.78f}, 10.0f).RoundedBox({}, {0.2f, 0.03f, 0.42f}, {0.08f, 0.012f, 0.1f}, 8);
            b.Reset();
            Pitched(b.Color(paint), {0, r * 2.0f + 0.07f, fz + 0.08f}, 12.0f).RoundedBox({}, {0.17f, 0.035f, 0.55f}, {0.07f, 0.015f, 0.12f}, 8);
            b.Reset();
            b.Color(trim).RoundedBox({0, seatY + 0.1f, fz - 0.13f}, {0.26f, 0.24f, 0.04f}, {0.08f, 0.08f, 0.015f}, 8);  // number plate
            b.Color(kLamp).RoundedBox({0, seatY + 0.08f, fz - 0.105f}, {0.09f, 0.06f, 0.02f}, {0.03f, 0.025f, 0.008f}, 8);
            b.Color(kTail).RoundedBox({0, seatY + 0.0f, -0.99f}, {0.08f, 0.03f, 0.03f}, {0.015f, 0.012f, 0.012f}, 8);
        } else {
            b.Color(kLeather).RoundedBox({0, seatY, seatZ}, {0.28f, 0.08f, 0.5f}, {0.1f, 0.035f, 0.12f}, 12);
            // The tail rises behind the seat; the rider's pillion seat on the tourer.
            Pitched(b.Color(paint), {0, seatY + 0.02f, seatZ - 0.36f}, -12.0f)
                .RoundedBox({}, {0.24f, 0.14f, 0.42f}, {0.1f, 0.06f, 0.16f}, 12);
            b.Reset();
            b.Color(kTail).RoundedBox({0, seatY + 0.06f, seatZ - 0.56f}, {0.15f, 0.045f, 0.04f}, {0.02f, 0.02f, 0.015f}, 8);
            Mudguard(b.Color(kEngine), front, r + 0.035f, 0.15f, -25.0f, 55.0f, 3);
            b.Color(kEngine).Limb({0, seatY - 0.12f, seatZ - 0.62f}, {0, r + 0.22f, rz + 0.1f}, 0.02f, 0.02f, 8);  // plate hanger
            b.Color(Color{0.9f, 0.9f, 0.85f}).RoundedBox({0, r + 0.2f, rz + 0.08f}, {0.18f, 0.1f, 0.01f}, {0.02f, 0.02f, 0.004f}, 8);
        }
    }

    // Bodywork by style, lamps and indicators.
    if (sport || touring) {
        // A full fairing: the nose over the front wheel with its lamps, the sides down round the
        // engine, a belly pan, and the screen.
        const float noseZ = fz - 0.06f, noseY = seatY - 0.02f;
        Pitched(b.Color(paint), {0, noseY, noseZ}, 8.0f).RoundedBox({}, {touring ? 0.5f : 0.38f, 0.3f, 0.42f}, {0.14f, 0.12f, 0.18f}, 16);
        b.Reset();
        for (float side : {-1.0f, 1.0f}) {
            Pitched(b.Color(paint), {side * 0.16f, r + 0.24f, 0.24f}, -8.0f)
                .RoundedBox({}, {0.1f, 0.36f, 0.62f}, {0.05f, 0.12f, 0.2f}, 12);
            b.Reset();
            b.Color(trim).RoundedBox({side * 0.2f, r + 0.26f, 0.24f}, {0.025f, 0.06f, 0.5f}, {0.012f, 0.025f, 0.15f}, 8);
            b.Color(kLamp).Ellipsoid({side * 0.085f, noseY - 0.03f, noseZ + 0.2f}, {0.06f, 0.035f, 0.03f}, 8);
            b.Color(kAmber).Ellipsoid({side * (touring ? 0.26f : 0.2f), noseY + 0.02f, noseZ + 0.08f}, {0.02f, 0.015f, 0.03f}, 8);
        }
        b.Color(dark).RoundedBox({0, r - 0.06f, 0.12f}, {0.3f, 0.1f, 0.5f}, {0.1f, 0.045f, 0.15f}, 8);
        Pitched(b.Color(kGlass), {0, seatY + (touring ? 0.3f : 0.17f), fz - (touring ? 0.18f : 0.14f)}, touring ? 55.0f : 40.0f)
            .RoundedBox({}, {touring ? 0.42f : 0.3f, 0.015f, touring ? 0.44f : 0.3f}, {0.12f, 0.007f, 0.1f}, 12);
        b.Reset();
        if (touring) {
            // Panniers and a top case.
            for (float side : {-1.0f, 1.0f}) {
                b.Color(dark).RoundedBox({side * 0.26f, r + 0.28f, -0.56f}, {0.18f, 0.34f, 0.48f}, {0.06f, 0.08f, 0.1f}, 12);
                b.Color(trim).RoundedBox({side * 0.35f, r + 0.3f, -0.56f}, {0.012f, 0.04f, 0.4f}, {0.005f, 0.015f, 0.1f}, 8);
            }
            b.Color(dark).RoundedBox({0, seatY + 0.2f, -0.82f}, {0.4f, 0.28f, 0.34f}, {0.1f, 0.09f, 0.1f}, 12);
            b.Color(kTail).RoundedBox({0, seatY + 0.2f, -0.995f}, {0.26f, 0.035f, 0.015f}, {0.015f, 0.015f, 0.006f}, 8);
        }
    } else if (naked) {
        // A round lamp in its shell, a short flyscreen, radiator shrouds beside the tank.
        const Vector3 lamp{0, seatY + 0.04f, fz - 0.06f};
        b.Color(kEngine).At(lamp, {90, 0, 0}).Lathe({}, {{0.0f, -0.12f}, {0.07f, -0.1f}, {0.11f, -0.02f}, {0.115f, 0.01f}}, 16);
        b.Reset();
        b.Color(kLamp).Ellipsoid(lamp + Vector3{0, 0, 0.01f}, {0.1f, 0.1f, 0.03f}, 16);
        Pitched(b.Color(paint), lamp + Vector3{0, 0.14f, -0.02f}, 35.0f).RoundedBox({}, {0.22f, 0.015f, 0.14f}, {0.08f, 0.006f, 0.05f}, 8);
        b.Reset();
        for (float side : {-1.0f, 1.0f}) {
            Pitched(b.Color(paint), {side * 0.19f, seatY - 0.08f, 0.3f}, 20.0f)
                .RoundedBox({}, {0.05f, 0.2f, 0.28f}, {0.02f, 0.08f, 0.1f}, 8);
            b.Reset();
            b.Color(kAmber).Ellipsoid({side * 0.14f, seatY - 0.0f, fz - 0.08f}, {0.02f, 0.015f, 0.03f}, 8);
        }
        b.Color(kEngine).RoundedBox({0, r + 0.26f, 0.33f}, {0.3f, 0.24f, 0.04f}, {0.02f, 0.04f, 0.015f}, 8);  // radiator
    } else if (moto) {
        for (float side : {-1.0f, 1.0f}) b.Color(kAmber).Ellipsoid({side * 0.13f, seatY + 0.02f, fz - 0.14f}, {0.018f, 0.014f, 0.025f}, 8);
    } else if (cruiser) {
        // A big chrome lamp between the fork legs, indicators beside it.
        const Vector3 lamp{0, seatY - 0.02f, fz - 0.05f};
        b.Color(kChrome).At(lamp, {90, 0, 0}).Lathe({}, {{0.0f, -0.14f}, {0.08f, -0.12f}, {0.125f, -0.03f}, {0.13f, 0.01f}}, 16);
        b.Reset();
        b.Color(kLamp).Ellipsoid(lamp + Vector3{0, 0, 0.01f}, {0.115f, 0.115f, 0.035f}, 16);
        for (float side : {-1.0f, 1.0f}) b.Color(kAmber).Ellipsoid({side * 0.2f, lamp.y + 0.02f, lamp.z - 0.05f}, {0.03f, 0.025f, 0.03f}, 8);
        // Footboards ahead of the engine.
        for (float side : {-1.0f, 1.0f})
            b.Color(kEngine).RoundedBox({side * 0.24f, r - 0.08f, 0.2f}, {0.12f, 0.025f, 0.28f}, {0.04f, 0.01f, 0.06f}, 8);
    }
    // Footpegs, and the steering head under the bar's clamp.
    float lean = sport ? 0.75f : (naked ? 0.35f : (cruiser ? 0.0f : 0.2f));
    Pose pose;
    pose.hipY = seatY + 0.12f;
    pose.shoulderY = pose.hipY + 0.55f - lean * 0.15f;
    pose.shoulderZ = seatZ + 0.12f + lean * 0.35f;
    pose.hip = {0.1f, pose.hipY - 0.02f, seatZ + 0.04f};
    if (sport) {
        pose.knee = {0.19f, seatY + 0.01f, seatZ + 0.44f};
        pose.ankle = {0.17f, r + 0.05f, seatZ + 0.12f};
    } else if (cruiser) {
        pose.knee = {0.21f, seatY + 0.08f, seatZ + 0.46f};
        pose.ankle = {0.23f, r - 0.04f, 0.22f};
    } else {
        pose.knee = {0.19f, seatY - 0.05f, seatZ + 0.42f};
        pose.ankle = {0.17f, r + 0.0f, seatZ + 0.26f};
    }
    if (!cruiser)
        for (float side : {-1.0f, 1.0f})
            b.Color(kMetal).Limb({side * 0.1f, pose.ankle.y - 0.04f, pose.ankle.z + 0.02f},
                                 {side * 0.2f, pose.ankle.y - 0.04f, pose.ankle.z + 0.02f}, 0.014f, 0.014f, 8);
    b.Color(kEngine).Limb({0, gripY - 0.16f, gripZ + 0.07f}, {0, gripY - 0.02f, gripZ}, 0.035f, 0.035f, 8);

    RiderArms& arms = m.arms;
    MeshBuilder rb;
    arms.shoulder = Rider(rb, look, pose, seatZ, lean);
    m.rider = std::move(rb).Build();
    arms.bar = {0, gripY, gripZ};
    arms.barTilt = forkRake;
    arms.grip = cruiser ? 0.36f : 0.30f;
    // Arms long enough to reach either grip with the bar at full lock, elbows still bent.
    Vector3 toGrip = Vector3{arms.grip, gripY, gripZ} - arms.shoulder;
    float reach = toGrip.Magnitude() + 0.12f;
    arms.upperArm = reach * 0.52f;
    arms.forearm = reach * 0.48f;
    arms.elbowHint = arms.shoulder + Vector3{0.35f, -0.30f, toGrip.z * 0.3f};
    // The eye sits at the rider's eye height, far enough behind the bars for both grips to
    // show within 22 degrees of the middle (clear of the on-screen buttons), and the lens tips
    // down until the grips show 15 degrees below it: the bars, hands and arms fill the bottom of
    // the picture, the road the rest. The rider's body, which would stand in the way, is hidden
    // while the view is in use.
    arms.eye = {0, arms.shoulder.y + 0.14f, gripZ - arms.grip / std::tan(22.0f * kDegToRad)};
    float gripDrop = std::atan2(arms.eye.y - gripY, gripZ - arms.eye.z) * kRadToDeg;
    arms.eyePitch = Clamp(gripDrop - 15.0f, 4.5f, 18.0f);
    m.body = std::move(b).Build();

    const bool wire = cruiser || moto || touring;
    m.wheel = Wheel(r, cruiser ? 0.16f : 0.13f, wire, 5 + look.seed % 2, moto ? kChrome : trim);

    MeshBuilder f;
    f.Color({0.25f, 0.55f, 1.0f}).CylinderZ({0, 0, -0.25f}, 0.07f, 0.5f, 10);
    f.Color({1.0f, 0.85f, 0.35f}).CylinderZ({0, 0, -0.12f}, 0.045f, 0.25f, 10);
    m.flame = f.Build(1.0f);

    // Handlebar about its centre: bar, rubber grips, bar ends, levers and mirrors on stalks.
    MeshBuilder hb;
    const float barEnd = arms.grip + 0.06f;
    hb.Color(kEngine).Limb({-barEnd, 0, 0}, {barEnd, 0, 0}, 0.016f, 0.016f, 8);
    hb.Color(kMetal).RoundedBox({}, {0.1f, 0.05f, 0.06f}, {0.02f, 0.02f, 0.02f}, 8);  // clamp
    for (float side : {-1.0f, 1.0f}) {
        hb.Color(kRubber).Limb({side * (arms.grip - 0.06f), 0, 0}, {side * (arms.grip + 0.06f), 0, 0}, 0.025f, 0.025f, 8);
        hb.Color(kChrome).Limb({side * (arms.grip + 0.06f), 0, 0}, {side * (arms.grip + 0.075f), 0, 0}, 0.02f, 0.02f, 8);
        hb.Color(kEngine).RoundedBox({side * (arms.grip - 0.1f), 0.0f, 0.0f}, {0.05f, 0.05f, 0.05f}, {0.02f, 0.02f, 0.02f}, 8);
        hb.Color(kEngine).Limb({side * (arms.grip - 0.1f), 0.02f, 0}, {side * (arms.grip - 0.05f), 0.12f, -0.02f}, 0.006f, 0.006f, 8);
        hb.Color(kEngine).Ellipsoid({side * (arms.grip - 0.04f), 0.14f, -0.02f}, {0.05f, 0.03f, 0.012f}, 8);
        hb.Color(kGlass).Ellipsoid({side * (arms.grip - 0.04f), 0.14f, -0.03f}, {0.043f, 0.024f, 0.005f}, 8);
        // Brake and clutch levers ahead of the grips.
        hb.Color(kChrome).Limb({side * (arms.grip - 0.09f), 0.0f, 0.03f}, {side * (arms.grip + 0.05f), -0.005f, 0.065f}, 0.007f, 0.006f, 8);
    }
    m.handlebar = std::move(hb).Build();

    // Sleeves of the riding suit, tapering toward the wrist, a band of the bike's colour round
    // the upper arm, and a gauntlet over the cuff.
    Color sleeve = Shade(trim, 0.5f);
    MeshBuilder up;
    up.Color(sleeve).Limb({}, {0, 0, arms.upperArm}, 0.06f, 0.048f, 12);
    up.Color(paint).Limb({0, 0, arms.upperArm * 0.3f}, {0, 0, arms.upperArm * 0.45f}, 0.06f, 0.058f, 12);
    m.upperArm = std::move(up).Build();
    MeshBuilder fa;
    fa.Color(sleeve).Limb({}, {0, 0, arms.forearm * 0.78f}, 0.048f, 0.038f, 12);
    fa.Color(kLeather).Limb({0, 0, arms.forearm * 0.7f}, {0, 0, arms.forearm * 0.86f}, 0.044f, 0.042f, 12);
    m.forearm = std::move(fa).Build();
    m.glove = Glove(paint, -1.0f);
    m.leftGlove = Glove(paint, 1.0f);

    MeshBuilder a;
    for (int i = 0; i < 16; ++i) {
        float ang = static_cast<float>(i) * 22.5f;
        a.Color({0.35f, 0.75f, 1.0f}).At({}, {0, ang, 0}).Box({0, 0.05f, 1.25f}, {0.30f, 0.04f, 0.08f});
    }
    a.Reset();
    m.aura = a.Build(1.0f);

    MeshBuilder sh;
    sh.Color({0.45f, 0.85f, 1.0f, 0.35f}).Sphere({0, 0.8f, 0}, 1.35f, 18);
    m.shield = sh.Build(0.6f);

    MeshBuilder p;
    p.Color({0.82f, 0.82f, 0.84f, 0.7f}).Sphere({}, 0.22f, 8);
    m.puff = p.Build();
    return m;
}

}  // namespace lw::content
