#include "models/BikeModel.h"
#include "models/ModelRecorder.h"

#include <algorithm>
#include <cmath>

namespace lw::content {

namespace {

Color Shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

const Color kRubber{0.07f, 0.07f, 0.08f};
const Color kChrome{0.78f, 0.80f, 0.84f};
const Color kEngine{0.22f, 0.23f, 0.25f};
const Color kGlass{0.25f, 0.35f, 0.45f};
const Color kLeather{0.10f, 0.09f, 0.09f};
const Color kLamp{1.0f, 0.97f, 0.85f};
const Color kTail{0.95f, 0.08f, 0.06f};

// The rider sits over the seat; his arms are separate meshes posed on the grips. Taller bars
// sit him upright. Returns the right shoulder.
Vector3 Rider(MeshBuilder& b, const BikeLook& look, float seatY, float seatZ, float lean) {
    rec::SetLabel("legs");
    Color suit = Shade(look.trim, 0.5f);
    Color accent = look.paint;
    float hipY = seatY + 0.12f;
    float shoulderY = hipY + 0.55f - lean * 0.15f;
    float shoulderZ = seatZ + 0.12f + lean * 0.35f;
    // Legs: thighs forward to the knees, shins down to the pegs.
    for (float side : {-1.0f, 1.0f}) {
        b.Color(suit).Box({side * 0.17f, hipY - 0.02f, seatZ + 0.22f}, {0.15f, 0.15f, 0.48f});
        b.Color(suit).Box({side * 0.19f, seatY - 0.25f, seatZ + 0.40f}, {0.13f, 0.42f, 0.14f});
        b.Color(kLeather).Box({side * 0.19f, seatY - 0.48f, seatZ + 0.45f}, {0.12f, 0.10f, 0.24f});
    }
    rec::SetLabel("torso");
    // Torso, leaning toward the bars.
    float torsoZ = (seatZ + shoulderZ) * 0.5f;
    b.Color(suit).At({0, (hipY + shoulderY) * 0.5f, torsoZ}, {-lean * 55.0f, 0, 0}).Box({}, {0.40f, 0.58f, 0.26f});
    b.Color(accent).At({0, (hipY + shoulderY) * 0.5f + 0.05f, torsoZ - 0.01f}, {-lean * 55.0f, 0, 0})
        .Box({}, {0.42f, 0.12f, 0.24f});
    b.Reset();
    rec::SetLabel("shoulders");
    // Shoulder caps, where the sleeves start.
    for (float side : {-1.0f, 1.0f}) b.Color(suit).Sphere({side * 0.22f, shoulderY - 0.04f, shoulderZ}, 0.075f, 10);
    rec::SetLabel("helmet");
    // Helmet with its visor.
    float headY = shoulderY + 0.22f;
    float headZ = shoulderZ + 0.06f;
    b.Color(look.paint).Sphere({0, headY, headZ}, 0.16f, 14);
    b.Color(look.trim).Box({0, headY + 0.06f, headZ - 0.02f}, {0.05f, 0.06f, 0.30f});
    b.Color(kGlass).At({0, headY - 0.01f, headZ + 0.12f}, {-10, 0, 0}).Box({}, {0.24f, 0.10f, 0.06f});
    b.Reset();
    return {0.22f, shoulderY - 0.04f, shoulderZ};
}

}  // namespace

BikeMeshes BuildBikeMeshesProcedural(const BikeLook& look) {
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

    MeshBuilder b;
    rec::Name(&b, "body");
    rec::SetLabel("frame");
    // Frame spine from the steering head down to the swingarm pivot.
    b.Color(trim).At({0, r + 0.30f, 0.05f}, {cruiser ? 8.0f : 18.0f, 0, 0}).Box({}, {0.10f, 0.10f, m.wheelBase * 0.75f});
    b.Reset();
    rec::SetLabel("swingarm");
    // Swingarm to the rear axle, fork to the front axle.
    b.Color(kEngine).At({0, r + 0.06f, rz * 0.5f}, {-8, 0, 0}).Box({}, {0.28f, 0.07f, -rz + 0.05f});
    b.Reset();
    rec::SetLabel("fork");
    float forkRake = cruiser ? 32.0f : (moto ? 22.0f : 25.0f);
    for (float side : {-1.0f, 1.0f}) {
        b.Color(moto ? Color{0.85f, 0.65f, 0.15f} : kChrome)
            .At({side * 0.11f, r + 0.32f, fz - 0.16f}, {-forkRake, 0, 0})
            .CylinderY({}, 0.028f, 0.75f, 8);
        b.Reset();
    }
    rec::SetLabel("engine");
    // Engine and exhaust.
    b.Color(kEngine).Box({0, r + 0.08f, 0.05f}, {cruiser ? 0.36f : 0.32f, 0.30f, 0.42f});
    b.Color(Shade(kEngine, 1.4f)).Box({0, r + 0.26f, 0.08f}, {0.26f, 0.10f, 0.30f});
    rec::SetLabel("exhaust");
    if (cruiser) {
        // Twin cylinders in a vee, chrome pipes low along the side.
        b.Color(kChrome).At({0, r + 0.32f, 0.18f}, {-30, 0, 0}).CylinderY({}, 0.085f, 0.28f, 10);
        b.Reset();
        b.Color(kChrome).At({0, r + 0.32f, -0.06f}, {30, 0, 0}).CylinderY({}, 0.085f, 0.28f, 10);
        b.Reset();
        for (float y : {0.16f, 0.26f}) b.Color(kChrome).CylinderZ({0.20f, y, -0.45f}, 0.04f, 1.1f, 8);
    } else if (moto) {
        b.Color(kChrome).At({0.14f, r + 0.45f, -0.45f}, {-12, 0, 0}).CylinderZ({}, 0.055f, 0.55f, 10);
        b.Reset();
    } else {
        b.Color(kChrome).At({0.17f, r + 0.10f, -0.55f}, {-10, 0, 0}).CylinderZ({}, 0.06f, 0.55f, 10);
        b.Reset();
        b.Color(kEngine).CylinderZ({0.17f, r + 0.15f, -0.85f}, 0.045f, 0.08f, 10);
    }
    // Tank, seat and tail.
    rec::SetLabel("tank");
    float seatY = m.seatHeight, seatZ = cruiser ? -0.30f : -0.22f;
    if (cruiser) {
        b.Color(paint).At({0, seatY + 0.05f, 0.22f}, {-6, 0, 0}).Box({}, {0.32f, 0.20f, 0.50f});
        b.Reset();
        b.Color(trim).Box({0, seatY + 0.06f, 0.22f}, {0.05f, 0.21f, 0.52f});
        rec::SetLabel("seat");
        b.Color(kLeather).Wedge({0, seatY - 0.02f, seatZ}, {0.38f, 0.12f, 0.48f}, 0.06f);
        rec::SetLabel("rear fender");
        b.Color(paint).Box({0, r + 0.18f, rz + 0.05f}, {0.30f, 0.05f, 0.55f});  // rear fender
    } else {
        float tankH = moto ? 0.16f : 0.22f;
        b.Color(paint).At({0, seatY + 0.05f, 0.20f}, {-8, 0, 0}).Box({}, {0.36f, tankH, 0.46f});
        b.Reset();
        b.Color(trim).At({0, seatY + 0.06f + tankH * 0.5f, 0.20f}, {-8, 0, 0}).Box({}, {0.10f, 0.02f, 0.42f});
        b.Reset();
        rec::SetLabel("seat");
        b.Color(kLeather).Box({0, seatY, seatZ}, {0.30f, 0.08f, 0.50f});
        rec::SetLabel("tail");
        b.Color(paint).Wedge({0, seatY + 0.03f, seatZ - 0.38f}, {0.26f, 0.16f, 0.34f}, 0.06f);  // tail
        b.Color(kTail).Box({0, seatY + 0.02f, seatZ - 0.56f}, {0.16f, 0.05f, 0.03f});
    }
    rec::SetLabel("bodywork");
    // Bodywork by style.
    if (sport || touring) {
        // Full fairing around the engine, nose cone and screen.
        b.Color(paint).Box({0, r + 0.20f, 0.22f}, {0.44f, 0.40f, 0.70f});
        b.Color(dark).Box({0, r + 0.05f, 0.20f}, {0.46f, 0.10f, 0.66f});
        b.Color(trim).Box({0.225f, r + 0.26f, 0.22f}, {0.01f, 0.08f, 0.6f});
        b.Color(trim).Box({-0.225f, r + 0.26f, 0.22f}, {0.01f, 0.08f, 0.6f});
        b.Color(paint).Wedge({0, seatY + 0.02f, fz - 0.12f}, {0.42f, 0.30f, 0.36f}, 0.12f);
        b.Color(kGlass).At({0, seatY + (touring ? 0.30f : 0.20f), fz - 0.20f}, {touring ? -60.0f : -40.0f, 0, 0})
            .Box({}, {touring ? 0.40f : 0.30f, 0.02f, touring ? 0.42f : 0.28f});
        b.Reset();
        if (touring) {
            // Panniers and a top case.
            for (float side : {-1.0f, 1.0f}) b.Color(dark).Box({side * 0.30f, r + 0.30f, -0.55f}, {0.18f, 0.34f, 0.48f});
            b.Color(dark).Box({0, seatY + 0.18f, -0.78f}, {0.40f, 0.28f, 0.34f});
        }
    } else if (naked) {
        // Round lamp, short flyscreen, radiator shrouds.
        b.Color(kEngine).CylinderZ({0, seatY + 0.05f, fz - 0.06f}, 0.11f, 0.12f, 14);
        for (float side : {-1.0f, 1.0f})
            b.Color(paint).Wedge({side * 0.21f, seatY - 0.10f, 0.30f}, {0.05f, 0.24f, 0.30f}, 0.12f);
    } else if (moto) {
        // Number plates and high mudguard.
        b.Color(trim).Box({0, seatY + 0.06f, fz - 0.05f}, {0.26f, 0.26f, 0.03f});
        for (float side : {-1.0f, 1.0f}) b.Color(trim).Box({side * 0.17f, seatY - 0.08f, seatZ - 0.30f}, {0.02f, 0.20f, 0.26f});
        b.Color(paint).Wedge({0, r * 2.0f + 0.04f, fz + 0.05f}, {0.16f, 0.04f, 0.50f}, 0.02f);
    } else if (cruiser) {
        b.Color(kChrome).CylinderZ({0, seatY - 0.05f, fz - 0.02f}, 0.12f, 0.14f, 16);
        b.Color(paint).Box({0, r * 2.0f + 0.02f, fz}, {0.22f, 0.04f, 0.55f});  // front fender
    }
    rec::SetLabel("headlamp");
    // Headlamp glass; the handlebar is its own mesh, for it turns.
    float gripY = seatY + (cruiser ? 0.40f : (moto || touring ? 0.30f : (naked ? 0.26f : 0.14f)));
    float gripZ = fz - (cruiser ? 0.40f : 0.26f);
    b.Color(kLamp).CylinderZ({0, seatY + (sport ? -0.06f : 0.05f), fz + (sport ? 0.08f : 0.01f)}, 0.07f, 0.02f, 12);
    // The steering head, under the bar's clamp.
    rec::SetLabel("steering head");
    b.Color(kEngine).CylinderY({0, gripY - 0.08f, gripZ + 0.02f}, 0.035f, 0.14f, 8);

    rec::SetLabel("rider");
    float lean = sport ? 0.75f : (naked ? 0.35f : (cruiser ? 0.0f : 0.2f));
    RiderArms& arms = m.arms;
    MeshBuilder rb;
    rec::Name(&rb, "rider");
    arms.shoulder = Rider(rb, look, seatY, seatZ, lean);
    m.rider = rb.Build();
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
    m.body = b.Build();

    rec::SetLabel("wheel");
    // Wheel: tyre, rim, hub and brake disc; spokes make its turning visible.
    MeshBuilder w;
    rec::Name(&w, "wheel");
    w.Color(kRubber).CylinderX({}, r, cruiser ? 0.16f : 0.13f, 20);
    w.Color(moto ? kChrome : trim).CylinderX({}, r * 0.72f, cruiser ? 0.17f : 0.14f, 18);
    w.Color(kEngine).CylinderX({}, r * 0.22f, 0.18f, 10);
    w.Color(kChrome).CylinderX({0.08f, 0, 0}, r * 0.58f, 0.01f, 16);
    for (int i = 0; i < 5; ++i)
        w.Color(trim).At({}, {static_cast<float>(i) * 36.0f, 0, 0}).Box({}, {0.15f, r * 1.40f, 0.035f});
    w.Reset();
    m.wheel = w.Build();

    rec::SetLabel("flame");
    MeshBuilder f;
    rec::Name(&f, "flame");
    f.Color({0.25f, 0.55f, 1.0f}).CylinderZ({0, 0, -0.25f}, 0.07f, 0.5f, 10);
    f.Color({1.0f, 0.85f, 0.35f}).CylinderZ({0, 0, -0.12f}, 0.045f, 0.25f, 10);
    m.flame = f.Build(1.0f);

    rec::SetLabel("handlebar");
    // Handlebar about its centre: bar, rubber grips, bar ends and mirrors on stalks.
    MeshBuilder hb;
    rec::Name(&hb, "handlebar");
    float barWidth = arms.grip * 2.0f + 0.06f;
    hb.Color(kEngine).CylinderX({}, 0.018f, barWidth, 8);
    hb.Color(kChrome).Box({0, 0, 0}, {0.08f, 0.05f, 0.06f});  // clamp
    for (float side : {-1.0f, 1.0f}) {
        hb.Color(kRubber).CylinderX({side * arms.grip, 0, 0}, 0.026f, 0.12f, 10);
        hb.Color(kChrome).CylinderX({side * (arms.grip + 0.065f), 0, 0}, 0.022f, 0.015f, 8);
        hb.Color(kEngine).CylinderY({side * (arms.grip - 0.09f), 0.05f, 0}, 0.007f, 0.10f, 6);
        hb.Color(kEngine).Box({side * (arms.grip - 0.09f), 0.11f, 0.01f}, {0.08f, 0.045f, 0.02f});
        hb.Color(kGlass).Box({side * (arms.grip - 0.09f), 0.11f, -0.002f}, {0.066f, 0.034f, 0.005f});
        // Brake and clutch levers ahead of the grips.
        hb.Color(kChrome).Box({side * (arms.grip - 0.01f), 0.0f, 0.06f}, {0.14f, 0.012f, 0.018f});
    }
    m.handlebar = hb.Build();

    rec::SetLabel("sleeve");
    // Sleeves of the riding suit, tapering toward the wrist; a glove closed round the grip.
    Color sleeve = Shade(trim, 0.5f);
    MeshBuilder up;
    rec::Name(&up, "upperArm");
    up.Color(sleeve).Sphere({}, 0.062f, 10);                                       // shoulder
    up.Color(sleeve).Box({0, 0, arms.upperArm * 0.5f}, {0.10f, 0.10f, arms.upperArm});
    up.Color(paint).Box({0, 0.0f, arms.upperArm * 0.35f}, {0.105f, 0.105f, 0.05f});  // stripe
    up.Color(sleeve).Sphere({0, 0, arms.upperArm}, 0.052f, 8);                      // elbow
    m.upperArm = up.Build();
    rec::SetLabel("forearm");
    MeshBuilder fa;
    rec::Name(&fa, "forearm");
    fa.Color(sleeve).Box({0, 0, arms.forearm * 0.42f}, {0.09f, 0.085f, arms.forearm * 0.84f});
    fa.Color(kLeather).Box({0, 0, arms.forearm * 0.84f}, {0.08f, 0.075f, arms.forearm * 0.16f});  // cuff
    m.forearm = fa.Build();
    rec::SetLabel("glove");
    const Color glove{0.30f, 0.28f, 0.27f};
    MeshBuilder gl;
    rec::Name(&gl, "glove");
    gl.Color(glove).Box({0, 0.014f, -0.006f}, {0.105f, 0.075f, 0.08f});             // fist over the grip
    gl.Color(glove).Box({0, 0.03f, 0.03f}, {0.098f, 0.04f, 0.035f});                // knuckles
    gl.Color(paint).Box({0, 0.054f, 0.006f}, {0.09f, 0.012f, 0.06f});               // knuckle guard
    gl.Color(Shade(glove, 0.8f)).Box({0, -0.032f, 0.016f}, {0.10f, 0.032f, 0.045f}); // fingers under
    gl.Color(glove).Box({0, 0.02f, -0.06f}, {0.085f, 0.07f, 0.06f});                // wrist
    m.glove = gl.Build();

    rec::SetLabel("aura");
    MeshBuilder a;
    rec::Name(&a, "aura");
    for (int i = 0; i < 16; ++i) {
        float ang = static_cast<float>(i) * 22.5f;
        a.Color({0.35f, 0.75f, 1.0f}).At({}, {0, ang, 0}).Box({0, 0.05f, 1.25f}, {0.30f, 0.04f, 0.08f});
    }
    a.Reset();
    m.aura = a.Build(1.0f);

    rec::SetLabel("shield");
    MeshBuilder sh;
    rec::Name(&sh, "shield");
    sh.Color({0.45f, 0.85f, 1.0f, 0.35f}).Sphere({0, 0.8f, 0}, 1.35f, 18);
    m.shield = sh.Build(0.6f);

    rec::SetLabel("puff");
    MeshBuilder p;
    rec::Name(&p, "puff");
    p.Color({0.82f, 0.82f, 0.84f, 0.7f}).Sphere({}, 0.22f, 8);
    m.puff = p.Build();
    return m;
}

}  // namespace lw::content
