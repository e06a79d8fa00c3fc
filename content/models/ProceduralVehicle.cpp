#include "models/VehicleModel.h"
#include "models/ModelRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace lw::content {

namespace {

const Color kPaint = Color::White();  // tinted by the chosen paint
const Color kGlass{0.14f, 0.19f, 0.25f};
const Color kRubber{0.06f, 0.06f, 0.07f};
const Color kPlastic{0.12f, 0.12f, 0.13f};
const Color kGrille{0.05f, 0.05f, 0.06f};
const Color kChrome{0.74f, 0.76f, 0.80f};
const Color kRim{0.66f, 0.68f, 0.72f};
const Color kSteel{0.48f, 0.50f, 0.53f};
const Color kDarkSteel{0.22f, 0.23f, 0.25f};
const Color kLens{0.88f, 0.89f, 0.90f};
const Color kAmber{0.98f, 0.55f, 0.08f};
const Color kTail{0.92f, 0.07f, 0.05f};
const Color kHeadGlow{1.0f, 0.97f, 0.86f};
const Color kRed{0.85f, 0.06f, 0.05f};
const Color kBlue{0.10f, 0.25f, 0.85f};
const Color kYellow{0.98f, 0.82f, 0.10f};
const Color kLime{0.78f, 0.92f, 0.12f};
const Color kWhite{0.96f, 0.96f, 0.95f};
const Color kBlack{0.05f, 0.05f, 0.05f};

constexpr float kSkin = 0.012f;  // m: decals and glass stand this far proud of the panel under them

// The meshes and colliders of one vehicle as they are put together.
struct Kit {
    const VehicleSpec& kind;
    float w, h, l;  // m, the body's size
    MeshBuilder body, trim, brake, night, bar, red, blue, ramp;
    std::vector<ColliderBox> colliders;

    explicit Kit(const VehicleSpec& s) : kind(s), w(s.size.x), h(s.size.y), l(s.size.z) {}
    float Front() const { return l * 0.5f; }
    float Rear() const { return -l * 0.5f; }

    // A solid box that the player can hit, painted or in a fixed colour.
    void Solid(MeshBuilder& b, const Color& c, const Vector3& center, const Vector3& size) {
        b.Color(c).Box(center, size);
        colliders.push_back({center, size});
        rec::Solid(&b, center, size);
    }
    void Panel(const Vector3& center, const Vector3& size) { Solid(body, kPaint, center, size); }

    // A wedge (full height at its back, `frontHeight` at its front) that collides through a
    // stack of boxes following its slope, so that no box stands more than a few cm proud of it.
    // `backwards` turns it round: the slope falls toward -z (rear windows, tailgates).
    void Slope(MeshBuilder& b, const Color& c, const Vector3& center, const Vector3& size, float frontHeight,
               bool backwards, int steps) {
        const int askedSteps = steps;
        if (backwards) {
            b.Color(c).At(center, {0, 180, 0}).Wedge({}, size, frontHeight);
            b.Reset();
        } else {
            b.Color(c).Wedge(center, size, frontHeight);
        }
        const float yb = center.y - size.y * 0.5f, zBack = center.z - size.z * 0.5f;
        const float H = size.y, fh = std::max(0.0f, frontHeight), run = size.z;
        auto place = [&](float y0, float y1, float z0, float z1) {
            if (y1 - y0 < 1e-4f || z1 - z0 < 1e-4f) return;
            if (backwards) {  // mirror about the wedge's middle
                float m0 = 2 * center.z - z1, m1 = 2 * center.z - z0;
                z0 = m0;
                z1 = m1;
            }
            colliders.push_back({{center.x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {size.x, y1 - y0, z1 - z0}});
        };
        if (fh > 0.01f) place(yb, yb + fh, zBack, zBack + run);
        // Steep, long slopes get more steps: each stands at most ~6 cm off the drawn slope.
        const float across = run * (H - fh) / std::max(1e-4f, std::sqrt(run * run + (H - fh) * (H - fh)));
        steps = std::max(steps, static_cast<int>(std::ceil(across / 0.12f)));
        for (int k = 0; k < steps; ++k) {
            float y0 = yb + fh + (H - fh) * static_cast<float>(k) / static_cast<float>(steps);
            float y1 = yb + fh + (H - fh) * static_cast<float>(k + 1) / static_cast<float>(steps);
            float yMid = (y0 + y1) * 0.5f - yb;
            float reach = run * (H - yMid) / std::max(1e-4f, H - fh);  // where the slope is at mid-band
            place(y0, y1, zBack, zBack + reach);
        }
        rec::Slope(&b, askedSteps, backwards);
    }
};

// ---- Parts shared by many kinds ----

void Wheel(MeshBuilder& b, const Vector3& c, float r, float width, bool heavy, bool spins = true) {
    rec::Label label_("wheel");
    b.Color(kRubber).CylinderX(c, r, width, 14);
    // The rim and hub stand just proud of both faces; spokes show a spinning wheel turn.
    b.Color(kRim).CylinderX(c, r * (heavy ? 0.58f : 0.64f), width + 0.02f, 10);
    b.Color(kDarkSteel).CylinderX(c, r * 0.22f, width + 0.05f, 6);
    for (int i = 0; i < (spins ? 3 : 0); ++i) {
        b.Color(kDarkSteel).At(c, {static_cast<float>(i) * 60.0f, 0, 0}).Box({}, {width + 0.035f, r * 1.05f, r * 0.09f});
        b.Reset();
    }
}

// A box that fits a wheel within a few cm all round (its corners a little outside the tyre, its
// faces a little inside), so that a bike's touch on a tyre is a touch on the vehicle.
void WheelCollider(Kit& k, const Vector3& c, float r, float width) {
    rec::Label label_("wheel");
    width += 0.05f;  // the hub stands proud of the tyre
    k.colliders.push_back({c, {width, r * 1.7f, r * 1.7f}});
}

void Mirrors(Kit& k, float y, float z, float reach, float height, float depth) {
    rec::Label label_("mirrors");
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (k.w * 0.5f + reach * 0.5f);
        k.trim.Color(kPlastic).Box({side * (k.w * 0.5f + 0.03f), y - height * 0.35f, z}, {0.06f, 0.05f, 0.06f});
        k.Solid(k.trim, kPlastic, {x, y, z}, {reach, height, depth});
        k.trim.Color({0.55f, 0.62f, 0.70f}).Box({x, y, z - depth * 0.5f - 0.004f}, {reach * 0.8f, height * 0.8f, 0.008f});
    }
}

// Head lamps at the front, tail lamps at the back, at the given heights and insets.
void Lamps(Kit& k, float headY, float headW, float headH, float tailY, float tailW, float tailH, float inset,
           float headZ, float tailZ) {
    rec::Label label_("lamps");
    for (float side : {-1.0f, 1.0f}) {
        float hx = side * (k.w * 0.5f - inset - headW * 0.5f);
        k.trim.Color(kChrome).Box({hx, headY, headZ - 0.01f}, {headW + 0.03f, headH + 0.03f, 0.02f});
        k.trim.Color(kLens).Box({hx, headY, headZ}, {headW, headH, 0.02f});
        k.night.Color(kHeadGlow).Box({hx, headY, headZ + 0.006f}, {headW * 0.92f, headH * 0.85f, 0.01f});
        k.trim.Color(kAmber).Box({side * (k.w * 0.5f - inset * 0.5f - 0.02f), headY, headZ}, {0.05f, headH * 0.7f, 0.02f});
        float tx = side * (k.w * 0.5f - inset - tailW * 0.5f);
        k.trim.Color(kPlastic).Box({tx, tailY, tailZ + 0.008f}, {tailW + 0.03f, tailH + 0.03f, 0.016f});
        k.brake.Color(kTail).Box({tx, tailY, tailZ - 0.004f}, {tailW, tailH, 0.016f});
        k.night.Color({1.0f, 0.12f, 0.08f}).Box({tx, tailY, tailZ - 0.013f}, {tailW * 0.8f, tailH * 0.7f, 0.006f});
    }
}

void Plates(Kit& k, float frontY, float rearY, float frontZ, float rearZ) {
    rec::Label label_("plates");
    for (float z : {frontZ, rearZ}) {
        float y = z > 0 ? frontY : rearY;
        float dz = z > 0 ? 0.006f : -0.006f;
        k.trim.Color({0.95f, 0.95f, 0.93f}).Box({0, y, z + dz}, {0.52f, 0.12f, 0.012f});
        k.trim.Color(kBlack).Box({0, y, z + 2 * dz}, {0.40f, 0.05f, 0.004f});
    }
}

// A light bar on a roof: a dark base and two lens halves, red on the left and blue on the right.
void LightBar(Kit& k, float y, float z, float width, float depth) {
    rec::Label label_("light bar");
    k.Solid(k.bar, kDarkSteel, {0, y + 0.03f, z}, {width, 0.06f, depth});
    k.bar.Color(kChrome).Box({0, y + 0.10f, z}, {0.10f, 0.08f, depth * 0.9f});
    k.red.Color({1.0f, 0.10f, 0.08f}).Box({-width * 0.27f, y + 0.10f, z}, {width * 0.42f, 0.08f, depth * 0.9f});
    k.blue.Color({0.15f, 0.35f, 1.0f}).Box({width * 0.27f, y + 0.10f, z}, {width * 0.42f, 0.08f, depth * 0.9f});
    k.colliders.push_back({{0, y + 0.10f, z}, {width * 0.96f, 0.08f, depth * 0.9f}});
}

// A band of colour along both sides, standing a little proud of the panel.
void SideBand(Kit& k, const Color& c, float y, float height, float z0, float z1, float halfWidth) {
    rec::Label label_("side band");
    for (float side : {-1.0f, 1.0f})
        k.trim.Color(c).Box({side * (halfWidth + kSkin * 0.5f), y, (z0 + z1) * 0.5f}, {kSkin, height, z1 - z0});
}

// Side windows as glass just proud of a panel, split by pillars.
void SideWindows(Kit& k, float y0, float y1, float z0, float z1, int panes, float halfWidth) {
    rec::Label label_("side windows");
    float pane = (z1 - z0) / static_cast<float>(panes);
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < panes; ++i) {
            float zc = z0 + pane * (static_cast<float>(i) + 0.5f);
            k.trim.Color(kGlass).Box({side * (halfWidth + kSkin * 0.5f), (y0 + y1) * 0.5f, zc},
                                     {kSkin, y1 - y0, pane - 0.10f});
        }
}

// ---- Cars ----

struct CarShape {
    float clearance = 0.17f;  // m, sill above the road
    float belt = 0.82f;       // m, top of the doors
    float hood = 1.0f;        // m, bonnet length
    float hoodDrop = 0.10f;   // m, how much the bonnet falls to the grille
    float screen = 0.75f;     // m, run of the windscreen
    float backlight = 0.3f;   // m, run of the rear window
    float boot = 0.0f;        // m, length of a separate boot
    float bootDrop = 0.05f;
    float inset = 0.07f;      // m, the glasshouse inside the body's side
    float wheelRadius = 0.31f;
    float overhangFront = 0.80f, overhangRear = 0.75f;  // m, axle to the ends
    bool roofRails = false;
    bool spare = false;  // a spare wheel on the tailgate
};

CarShape ShapeOf(const VehicleSpec& s) {
    CarShape c;
    const std::string& n = s.name;
    if (n == "compact") {
        c.hood = 0.70f; c.screen = 0.62f; c.backlight = 0.22f; c.belt = 0.80f;
        c.wheelRadius = 0.29f; c.overhangFront = 0.62f; c.overhangRear = 0.52f;
    } else if (n == "hatchback") {
        c.hood = 0.92f; c.screen = 0.72f; c.backlight = 0.38f; c.wheelRadius = 0.30f;
        c.overhangFront = 0.80f; c.overhangRear = 0.62f;
    } else if (n == "estate") {
        c.hood = 1.05f; c.screen = 0.80f; c.backlight = 0.16f; c.roofRails = true; c.belt = 0.84f;
        c.overhangRear = 0.95f;
    } else if (n == "SUV") {
        c.clearance = 0.26f; c.belt = 1.06f; c.hood = 1.05f; c.hoodDrop = 0.06f; c.screen = 0.55f;
        c.backlight = 0.14f; c.roofRails = true; c.wheelRadius = 0.37f; c.spare = true; c.inset = 0.06f;
        c.overhangFront = 0.85f; c.overhangRear = 0.85f;
    } else {  // saloon, taxi, police car
        c.hood = 1.12f; c.screen = 0.78f; c.backlight = 0.55f; c.boot = 0.82f; c.overhangRear = 1.0f;
        c.overhangFront = 0.88f;
    }
    return c;
}

void Car(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const CarShape c = ShapeOf(k.kind);
    const float w = k.w, h = k.h, l = k.l, fz = k.Front(), rz = k.Rear();
    const float r = c.wheelRadius;
    m.wheelRadius = r;
    const float gc = c.clearance, belt = c.belt;
    const float bumperD = 0.12f;

    rec::SetLabel("body");
    // Lower body between the bumpers: the sides and doors up to the belt, the bonnet sloping
    // down to the grille, the boot sloping to the tail.
    const float hoodZ0 = fz - bumperD - c.hood, bootZ1 = rz + bumperD + c.boot;
    const float midZ0 = c.boot > 0 ? bootZ1 : rz + bumperD, midZ1 = hoodZ0;
    k.Panel({0, (gc + belt) * 0.5f, (midZ0 + midZ1) * 0.5f}, {w, belt - gc, midZ1 - midZ0});
    k.Slope(k.body, kPaint, {0, (gc + belt) * 0.5f, hoodZ0 + c.hood * 0.5f}, {w, belt - gc, c.hood},
            belt - gc - c.hoodDrop, false, 1);
    if (c.boot > 0)
        k.Slope(k.body, kPaint, {0, (gc + belt) * 0.5f, rz + bumperD + c.boot * 0.5f}, {w, belt - gc, c.boot},
                belt - gc - c.bootDrop, true, 1);
    rec::SetLabel("bumpers");
    // The bumpers fill the ends; the grille and the lamps sit above the front one.
    const float bumperY = gc + 0.16f;
    k.Solid(k.trim, kPlastic, {0, bumperY, fz - bumperD * 0.5f}, {w - 0.04f, 0.30f, bumperD});
    k.Solid(k.trim, kPlastic, {0, bumperY, rz + bumperD * 0.5f}, {w - 0.04f, 0.30f, bumperD});
    rec::SetLabel("ends");
    // The body's ends above the bumpers, up to the bonnet and boot lines.
    k.Panel({0, (gc + 0.31f + belt - c.hoodDrop) * 0.5f, fz - bumperD * 0.5f},
            {w - 0.06f, belt - c.hoodDrop - gc - 0.31f, bumperD});
    k.Panel({0, (gc + 0.31f + belt - c.bootDrop) * 0.5f, rz + bumperD * 0.5f},
            {w - 0.06f, belt - c.bootDrop - gc - 0.31f, bumperD});
    rec::SetLabel("grille");
    const float lampY = gc + 0.42f;
    k.trim.Color(kGrille).Box({0, lampY - 0.04f, fz + 0.004f}, {w * 0.42f, 0.16f, 0.01f});
    for (int i = 0; i < 3; ++i)
        k.trim.Color(kChrome).Box({0, lampY - 0.09f + 0.05f * static_cast<float>(i), fz + 0.008f}, {w * 0.40f, 0.012f, 0.008f});
    k.trim.Color(kGrille).Box({0, gc + 0.10f, fz + 0.004f}, {w * 0.55f, 0.07f, 0.01f});
    Lamps(k, lampY, 0.30f, 0.11f, lampY + 0.04f, 0.26f, 0.12f, 0.07f, fz, rz);
    Plates(k, gc + 0.14f, lampY - 0.05f, fz, rz);

    rec::SetLabel("glasshouse");
    // The glasshouse: windscreen, side glass, rear window, roof and pillars.
    const float cw = w - 2 * c.inset;
    const float cabZ1 = hoodZ0, cabZ0 = c.boot > 0 ? bootZ1 : rz + bumperD;
    const float glassH = h - 0.07f - belt;
    k.Slope(k.trim, kGlass, {0, belt + glassH * 0.5f, cabZ1 - c.screen * 0.5f}, {cw, glassH, c.screen}, 0.0f, false, 3);
    k.Slope(k.trim, kGlass, {0, belt + glassH * 0.5f, cabZ0 + c.backlight * 0.5f}, {cw, glassH, c.backlight}, 0.0f,
            true, c.backlight > 0.3f ? 3 : 2);
    const float sideZ0 = cabZ0 + c.backlight, sideZ1 = cabZ1 - c.screen;
    k.Solid(k.trim, kGlass, {0, belt + glassH * 0.5f, (sideZ0 + sideZ1) * 0.5f}, {cw, glassH, sideZ1 - sideZ0});
    rec::SetLabel("roof");
    // Roof, a touch wider than the glass so the pillars read.
    k.Panel({0, h - 0.035f, (sideZ0 + sideZ1) * 0.5f}, {cw + 0.02f, 0.07f, sideZ1 - sideZ0 + 0.06f});
    for (float z : {sideZ0 + 0.05f, (sideZ0 + sideZ1) * 0.5f})
        k.body.Color(kPaint).Box({0, belt + glassH * 0.5f, z}, {cw + 0.02f, glassH, 0.09f});
    rec::SetLabel("doors");
    // Door seams and handles.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (w * 0.5f + 0.003f);
        float seam = (sideZ0 + sideZ1) * 0.5f;
        k.trim.Color(kPlastic).Box({x, (gc + belt) * 0.5f + 0.05f, seam}, {0.006f, belt - gc - 0.16f, 0.012f});
        k.trim.Color(kChrome).Box({x, belt - 0.12f, seam + 0.35f}, {0.01f, 0.03f, 0.14f});
        if (k.kind.name != "compact")
            k.trim.Color(kChrome).Box({x, belt - 0.12f, seam - 0.45f}, {0.01f, 0.03f, 0.14f});
        // Sill trim.
        k.trim.Color(kPlastic).Box({side * (w * 0.5f + 0.004f), gc + 0.04f, (midZ0 + midZ1) * 0.5f},
                                   {0.008f, 0.08f, midZ1 - midZ0 - 0.3f});
    }
    Mirrors(k, belt + 0.08f, sideZ1 + 0.05f, 0.16f, 0.11f, 0.07f);
    rec::SetLabel("roof rails");
    if (c.roofRails)
        for (float side : {-1.0f, 1.0f})
            k.Solid(k.trim, kPlastic, {side * (cw * 0.5f - 0.06f), h + 0.03f, (sideZ0 + sideZ1) * 0.5f},
                    {0.05f, 0.06f, (sideZ1 - sideZ0) * 0.9f});
    rec::SetLabel("spare wheel");
    if (c.spare) {
        // Half sunk in the tailgate, so the table's length holds.
        k.trim.Color(kRubber).CylinderZ({0, belt - 0.10f, rz + 0.10f}, 0.33f, 0.20f, 14);
        k.trim.Color(kRim).CylinderZ({0, belt - 0.10f, rz + 0.10f}, 0.2f, 0.21f, 8);
        k.colliders.push_back({{0, belt - 0.10f, rz + 0.10f}, {0.56f, 0.56f, 0.20f}});
    }

    rec::SetLabel("wheel arches");
    // The tyres stand a little proud of the sides, in front of dark arches.
    const float axleF = fz - c.overhangFront, axleR = rz + c.overhangRear, wx = w * 0.5f - 0.11f + 0.02f;
    m.wheels = {Vector3{-wx, r, axleF}, Vector3{wx, r, axleF}, Vector3{-wx, r, axleR}, Vector3{wx, r, axleR}};
    // Dark wheel arches, so the wheels sit in the body rather than on it.
    for (const Vector3& p : m.wheels)
        k.trim.Color({0.03f, 0.03f, 0.03f}).Box({p.x > 0 ? w * 0.5f - 0.04f : -w * 0.5f + 0.04f, (gc + 2 * r + 0.05f) * 0.5f, p.z},
                                                  {0.09f, 2 * r + 0.05f - gc, 2 * r + 0.10f});
    m.brakeLightSpots = {{-(w * 0.5f - 0.20f), lampY + 0.04f, rz - 0.05f}, {w * 0.5f - 0.20f, lampY + 0.04f, rz - 0.05f}};
    m.probeOrigin = {0, bumperY, fz + 0.05f};

    // Kind marks.
    const std::string& n = k.kind.name;
    if (n == "taxi") {
        rec::SetLabel("taxi livery");
        // A checker band and the roof sign, lit at night.
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < 12; ++i)
                k.trim.Color((i % 2) ? kBlack : kWhite)
                    .Box({side * (w * 0.5f + kSkin * 0.5f), belt - 0.24f, sideZ0 - 0.25f + 0.18f * static_cast<float>(i)},
                         {kSkin, 0.09f, 0.18f});
        const float signZ = (sideZ0 + sideZ1) * 0.5f;
        k.Solid(k.trim, kYellow, {0, h + 0.11f, signZ}, {0.62f, 0.16f, 0.24f});
        k.trim.Color(kBlack).Box({0, h + 0.015f, signZ}, {0.30f, 0.03f, 0.12f});
        for (float dz : {-0.121f, 0.121f})
            k.trim.Color(kBlack).Box({0, h + 0.11f, signZ + dz}, {0.42f, 0.06f, 0.004f});
        k.night.Color({1.0f, 0.90f, 0.45f}).Box({0, h + 0.11f, signZ}, {0.58f, 0.12f, 0.25f});
    } else if (n == "police car") {
        rec::SetLabel("police livery");
        // Blue and yellow blocks along the sides, a black bonnet stripe, the bar on the roof.
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < 8; ++i) {
                float z = rz + 0.35f + (l - 0.7f) * static_cast<float>(i) / 8.0f + (l - 0.7f) / 16.0f;
                k.trim.Color((i % 2) ? kYellow : kBlue)
                    .Box({side * (w * 0.5f + kSkin * 0.5f), belt - 0.22f, z}, {kSkin, 0.22f, (l - 0.7f) / 8.0f});
            }
        SideBand(k, kBlue, belt - 0.06f, 0.05f, rz + 0.3f, fz - 0.3f, w * 0.5f);
        k.trim.Color(kBlack).Box({0, h + 0.005f, (sideZ0 + sideZ1) * 0.5f - 0.15f}, {0.5f, 0.01f, 0.3f});
        LightBar(k, h, (sideZ0 + sideZ1) * 0.5f + 0.1f, 1.15f, 0.26f);
        // A push bar ahead of the grille.
        k.trim.Color(kBlack).Box({0, bumperY + 0.12f, fz - 0.02f}, {w * 0.5f, 0.05f, 0.04f});
    } else if (n == "estate") {
        rec::SetLabel("tailgate trim");
        k.trim.Color(kChrome).Box({0, belt + 0.01f, rz + 0.06f}, {w * 0.5f, 0.02f, 0.02f});
    }
}

// ---- Vans, minibus, ambulance ----

void Van(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const std::string& n = k.kind.name;
    const bool ambulance = n == "ambulance", minibus = n == "minibus";
    const float w = k.w, h = k.h, fz = k.Front(), rz = k.Rear();
    const float r = ambulance ? 0.37f : 0.35f;
    m.wheelRadius = r;
    const float gc = 0.22f, belt = 1.10f, bumperD = 0.14f, hood = 0.85f, screen = 0.75f;
    // The cab is narrower and lower than an ambulance's box behind it.
    const float cabW = ambulance ? w - 0.14f : w, cabH = ambulance ? h - 0.35f : h;
    const float cabLen = ambulance ? 1.55f : 0.0f;  // the cab's own length behind the screen
    const float hoodZ0 = fz - bumperD - hood;
    const float screenZ0 = hoodZ0 - screen;
    const float boxZ1 = ambulance ? screenZ0 - cabLen : screenZ0;

    rec::SetLabel("front");
    // Bonnet and front.
    k.Slope(k.body, kPaint, {0, (gc + belt) * 0.5f, hoodZ0 + hood * 0.5f}, {cabW, belt - gc, hood}, belt - gc - 0.14f,
            false, 1);
    k.Solid(k.trim, kPlastic, {0, gc + 0.17f, fz - bumperD * 0.5f}, {cabW - 0.04f, 0.32f, bumperD});
    k.Panel({0, (gc + 0.33f + belt - 0.14f) * 0.5f, fz - bumperD * 0.5f}, {cabW - 0.06f, belt - 0.14f - gc - 0.33f, bumperD});
    rec::SetLabel("body");
    // The cab (or the whole body of a van) from the rear up to the windscreen.
    const float bodyZ0 = rz + bumperD;
    if (ambulance) {
        k.Panel({0, (gc + belt) * 0.5f, (screenZ0 - cabLen + hoodZ0) * 0.5f}, {cabW, belt - gc, hoodZ0 - screenZ0 + cabLen});
        k.Slope(k.trim, kGlass, {0, (belt + cabH - 0.08f) * 0.5f, screenZ0 + screen * 0.5f}, {cabW - 0.12f, cabH - 0.08f - belt, screen},
                0.0f, false, 3);
        k.Panel({0, cabH - 0.04f, screenZ0 - cabLen * 0.5f + 0.03f}, {cabW - 0.1f, 0.08f, cabLen + 0.06f});
        k.Solid(k.trim, kGlass, {0, (belt + cabH - 0.08f) * 0.5f, screenZ0 - cabLen * 0.5f}, {cabW - 0.12f, cabH - 0.08f - belt, cabLen});
        for (float side : {-1.0f, 1.0f})
            k.body.Color(kPaint).Box({side * (cabW * 0.5f - 0.07f), (belt + cabH) * 0.5f, screenZ0 - cabLen * 0.5f},
                                     {0.02f, cabH - belt, 0.08f});
        // The box body, full width and height, square to the cab.
        k.Panel({0, (gc + h) * 0.5f, (bodyZ0 + boxZ1) * 0.5f}, {w, h - gc, boxZ1 - bodyZ0});
    } else {
        k.Panel({0, (gc + belt) * 0.5f, (bodyZ0 + hoodZ0) * 0.5f}, {w, belt - gc, hoodZ0 - bodyZ0});
        k.Slope(k.trim, kGlass, {0, (belt + h - 0.1f) * 0.5f, screenZ0 + screen * 0.5f}, {w - 0.14f, h - 0.1f - belt, screen}, 0.0f,
                false, 3);
        // A roof cap over the top of the screen, the upper body back to the rear doors.
        k.Panel({0, h - 0.05f, screenZ0 + 0.15f}, {w - 0.08f, 0.10f, 0.30f});
        k.Panel({0, (belt + h) * 0.5f, (bodyZ0 + screenZ0) * 0.5f}, {w, h - belt, screenZ0 - bodyZ0});
        // Cab doors' glass, and the minibus's windows down its whole side.
        float winZ1 = screenZ0 - 0.05f;
        float winZ0 = minibus ? bodyZ0 + 0.3f : screenZ0 - 1.0f;
        SideWindows(k, belt + 0.12f, h - 0.25f, winZ0, winZ1, minibus ? 5 : 1, w * 0.5f);
        if (minibus) {
            k.trim.Color(kGlass).Box({0, (belt + h - 0.25f) * 0.5f, rz - kSkin * 0.5f + 0.0f}, {w - 0.5f, h - 0.45f - belt, kSkin});
            SideBand(k, {0.15f, 0.15f, 0.17f}, belt - 0.05f, 0.06f, bodyZ0, hoodZ0, w * 0.5f);
        } else {
            // Rear doors' seam and windows, a sliding door's track.
            k.trim.Color(kPlastic).Box({0, (gc + h) * 0.5f, rz - 0.004f}, {0.014f, h - gc - 0.2f, 0.008f});
            for (float side : {-1.0f, 1.0f})
                k.trim.Color(kGlass).Box({side * w * 0.22f, h - 0.6f, rz - 0.004f}, {w * 0.36f, 0.45f, 0.008f});
            for (float side : {-1.0f, 1.0f})
                k.trim.Color(kPlastic).Box({side * (w * 0.5f + 0.004f), belt + 0.05f, (bodyZ0 + screenZ0) * 0.5f},
                                           {0.008f, 0.03f, 2.0f});
        }
    }
    rec::SetLabel("rear");
    // Rear bumper and a step.
    k.Solid(k.trim, kPlastic, {0, gc + 0.15f, rz + bumperD * 0.5f}, {w - 0.04f, 0.30f, bumperD});
    // The back face above the bumper.
    k.Panel({0, (gc + 0.30f + belt) * 0.5f, rz + bumperD * 0.5f}, {w - 0.06f, belt - gc - 0.30f, bumperD});
    if (ambulance) k.Panel({0, (belt + h) * 0.5f, rz + bumperD * 0.5f}, {w - 0.06f, h - belt, bumperD});
    else k.Panel({0, (belt + h) * 0.5f, rz + bumperD * 0.5f}, {w - 0.06f, h - belt, bumperD});

    rec::SetLabel("grille");
    const float lampY = gc + 0.55f;
    k.trim.Color(kGrille).Box({0, lampY - 0.04f, fz + 0.004f}, {cabW * 0.45f, 0.22f, 0.01f});
    for (int i = 0; i < 4; ++i)
        k.trim.Color(kChrome).Box({0, lampY - 0.12f + 0.055f * static_cast<float>(i), fz + 0.008f}, {cabW * 0.43f, 0.012f, 0.008f});
    Lamps(k, lampY, 0.28f, 0.14f, lampY + 0.1f, 0.16f, 0.34f, 0.05f, fz, rz);
    // The back lamps stand up the rear corners on a tall body.
    for (float side : {-1.0f, 1.0f})
        k.brake.Color(kTail).Box({side * (w * 0.5f - 0.12f), h - 0.25f, rz - 0.004f}, {0.14f, 0.06f, 0.016f});
    Plates(k, gc + 0.16f, gc + 0.36f, fz, rz);
    Mirrors(k, belt + 0.25f, screenZ0 + 0.1f, 0.20f, 0.26f, 0.08f);

    if (ambulance) {
        rec::SetLabel("ambulance livery");
        // Battenberg checks of yellow and green, a red band, the bar above the cab and blue
        // lamps at the box's top corners.
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < 10; ++i) {
                float z = bodyZ0 + 0.1f + (boxZ1 - bodyZ0 - 0.2f) * (static_cast<float>(i) + 0.5f) / 10.0f;
                for (int row = 0; row < 2; ++row)
                    k.trim.Color(((i + row) % 2) ? kYellow : kLime)
                        .Box({side * (w * 0.5f + kSkin * 0.5f), 0.62f + 0.3f * static_cast<float>(row), z},
                             {kSkin, 0.30f, (boxZ1 - bodyZ0 - 0.2f) / 10.0f});
            }
        SideBand(k, kRed, 1.42f, 0.14f, bodyZ0, boxZ1, w * 0.5f);
        SideBand(k, kLime, 0.80f, 0.30f, boxZ1, fz - 0.4f, cabW * 0.5f);
        k.trim.Color(kRed).Box({0, h - 0.6f, rz - 0.004f}, {0.5f, 0.12f, 0.008f});
        k.trim.Color(kRed).Box({0, h - 0.6f, rz - 0.008f}, {0.12f, 0.5f, 0.008f});
        LightBar(k, cabH, screenZ0 - 0.35f, cabW - 0.3f, 0.30f);
        for (float side : {-1.0f, 1.0f}) {
            k.red.Color({1.0f, 0.10f, 0.08f}).Box({-0.8f * w * 0.5f, h - 0.1f, boxZ1 + 0.004f}, {0.25f, 0.10f, 0.01f});
            k.blue.Color({0.15f, 0.35f, 1.0f}).Box({0.8f * w * 0.5f, h - 0.1f, boxZ1 + 0.004f}, {0.25f, 0.10f, 0.01f});
            (void)side;
        }
    }

    rec::SetLabel("wheel arches");
    const float axleF = fz - 0.95f, axleR = rz + (ambulance ? 1.35f : (minibus ? 1.55f : 1.15f));
    const float wx = w * 0.5f - 0.12f + 0.02f;
    m.wheels = {Vector3{-wx, r, axleF}, Vector3{wx, r, axleF}, Vector3{-wx, r, axleR}, Vector3{wx, r, axleR}};
    for (const Vector3& p : m.wheels)
        k.trim.Color({0.03f, 0.03f, 0.03f}).Box({p.x > 0 ? w * 0.5f - 0.04f : -w * 0.5f + 0.04f, (gc + 2 * r + 0.06f) * 0.5f, p.z},
                                                  {0.09f, 2 * r + 0.06f - gc, 2 * r + 0.12f});
    m.brakeLightSpots = {{-(w * 0.5f - 0.13f), lampY + 0.1f, rz - 0.05f}, {w * 0.5f - 0.13f, lampY + 0.1f, rz - 0.05f}};
    m.probeOrigin = {0, gc + 0.17f, fz + 0.05f};
}

// ---- Heavy vehicles ----

// A truck's cab at the front: a tall box with a near-upright screen, a big grille, steps and
// mirrors on arms. Returns the z of the cab's back.
float TruckCab(Kit& k, float cabW, float cabH, float cabLen, float gc, bool crew) {
    rec::Label label_("cab");
    const float fz = k.Front(), bumperD = 0.22f;
    const float cz0 = fz - cabLen;
    // Bumper, then the cab's lower part up to the dash, the screen leaning back a little.
    k.Solid(k.trim, kDarkSteel, {0, gc + 0.25f, fz - bumperD * 0.5f}, {cabW, 0.50f, bumperD});
    const float dash = 1.75f, screenRun = 0.28f;
    k.Panel({0, (gc + 0.5f + dash) * 0.5f, (cz0 + fz - bumperD) * 0.5f}, {cabW, dash - gc - 0.5f, cabLen - bumperD});
    k.Panel({0, (gc + 0.5f) * 0.5f + 0.12f, (cz0 + fz - bumperD) * 0.5f}, {cabW, 0.5f - 0.24f + gc, cabLen - bumperD - 0.9f});
    const float top = cabH - 0.12f;
    k.Slope(k.trim, kGlass, {0, (dash + top) * 0.5f, fz - bumperD - screenRun * 0.5f}, {cabW - 0.16f, top - dash, screenRun}, 0.0f,
            false, 2);
    k.Panel({0, (dash + top) * 0.5f, (cz0 + fz - bumperD - screenRun) * 0.5f}, {cabW, top - dash, cabLen - bumperD - screenRun});
    k.Panel({0, cabH - 0.06f, (cz0 + fz - bumperD) * 0.5f - 0.05f}, {cabW - 0.06f, 0.12f, cabLen - bumperD - 0.1f});
    // Grille with bars, lamps in the bumper, a sun visor, the door glass and steps.
    k.trim.Color(kGrille).Box({0, gc + 1.05f, fz - bumperD + 0.006f}, {cabW * 0.62f, 0.95f, 0.012f});
    for (int i = 0; i < 4; ++i)
        k.trim.Color(kChrome).Box({0, gc + 0.70f + 0.22f * static_cast<float>(i), fz - bumperD + 0.014f}, {cabW * 0.60f, 0.04f, 0.01f});
    k.Solid(k.trim, kDarkSteel, {0, top + 0.05f, fz - bumperD - 0.05f}, {cabW - 0.1f, 0.06f, 0.14f});
    for (float side : {-1.0f, 1.0f}) {
        float hx = side * (cabW * 0.5f - 0.28f);
        k.trim.Color(kLens).Box({hx, gc + 0.30f, fz + 0.004f}, {0.34f, 0.16f, 0.01f});
        k.night.Color(kHeadGlow).Box({hx, gc + 0.30f, fz + 0.012f}, {0.30f, 0.13f, 0.008f});
        k.trim.Color(kAmber).Box({side * (cabW * 0.5f - 0.05f), gc + 0.30f, fz + 0.004f}, {0.08f, 0.12f, 0.01f});
        float sx = side * (cabW * 0.5f + kSkin * 0.5f);
        k.trim.Color(kGlass).Box({sx, (dash + top) * 0.5f + 0.05f, fz - bumperD - screenRun - 0.55f}, {kSkin, top - dash - 0.15f, crew ? 0.8f : 0.95f});
        if (crew)
            k.trim.Color(kGlass).Box({sx, (dash + top) * 0.5f + 0.05f, cz0 + 0.55f}, {kSkin, top - dash - 0.15f, 0.8f});
        k.trim.Color(kDarkSteel).Box({side * (cabW * 0.5f + 0.006f), gc + 0.45f, fz - 0.9f}, {0.012f, 0.08f, 0.5f});
        k.trim.Color(kDarkSteel).Box({side * (cabW * 0.5f + 0.006f), gc + 0.85f, fz - 0.9f}, {0.012f, 0.08f, 0.5f});
        // Roof marker lamps, amber, lit at night.
        k.night.Color(kAmber).Box({side * (cabW * 0.5f - 0.15f), cabH + 0.03f, fz - bumperD - 0.2f}, {0.12f, 0.06f, 0.06f});
        k.trim.Color(kAmber).Box({side * (cabW * 0.5f - 0.15f), cabH + 0.02f, fz - bumperD - 0.2f}, {0.11f, 0.04f, 0.05f});
        k.colliders.push_back({{side * (cabW * 0.5f - 0.15f), cabH + 0.02f, fz - bumperD - 0.2f}, {0.11f, 0.04f, 0.05f}});
    }
    // Big mirrors on arms.
    Mirrors(k, 2.15f, fz - bumperD - 0.25f, 0.26f, 0.42f, 0.10f);
    return cz0;
}

void HeavyWheels(Kit& k, VehicleMeshes& m, float r, float axleF, float axleR, float extraAxle, float w) {
    rec::Label label_("wheels");
    m.wheelRadius = r;
    const float wx = w * 0.5f - 0.20f + 0.01f;
    m.wheels = {Vector3{-wx, r, axleF}, Vector3{wx, r, axleF}, Vector3{-wx, r, axleR}, Vector3{wx, r, axleR}};
    for (const Vector3& p : m.wheels) WheelCollider(k, p, r, 0.40f);
    // A third axle of a tandem stands still: only the four wheels above are spun.
    if (extraAxle != 0)
        for (float side : {-1.0f, 1.0f}) {
            Vector3 p{side * wx, r, extraAxle};
            Wheel(k.trim, p, r, 0.40f, true, false);
            WheelCollider(k, p, r, 0.40f);
        }
    // Mud guards over the wheels.
    for (float z : {axleF, axleR, extraAxle}) {
        if (z == 0) continue;
        for (float side : {-1.0f, 1.0f})
            k.Solid(k.trim, kPlastic, {side * wx, 2 * r + 0.08f, z}, {0.46f, 0.04f, 2 * r + 0.2f});
    }
}

// Chassis rails under a heavy vehicle, from the cab back to the rear.
void Chassis(Kit& k, float z0, float z1, float y) {
    rec::Label label_("chassis");
    for (float side : {-1.0f, 1.0f}) k.Solid(k.trim, kDarkSteel, {side * 0.45f, y, (z0 + z1) * 0.5f}, {0.12f, 0.28f, z1 - z0});
}

// A rear bar that keeps cars from running under, and the rear lamps on it.
void RearBar(Kit& k, VehicleMeshes& m, float y, float lampY) {
    rec::Label label_("rear bar");
    const float rz = k.Rear(), w = k.w;
    k.Solid(k.trim, kDarkSteel, {0, y, rz + 0.08f}, {w - 0.1f, 0.14f, 0.16f});
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (w * 0.5f - 0.30f);
        k.trim.Color(kPlastic).Box({x, lampY, rz + 0.02f}, {0.40f, 0.18f, 0.04f});
        k.brake.Color(kTail).Box({x, lampY, rz - 0.006f}, {0.36f, 0.14f, 0.016f});
        k.night.Color({1.0f, 0.12f, 0.08f}).Box({x, lampY, rz - 0.016f}, {0.30f, 0.1f, 0.006f});
        k.trim.Color(kAmber).Box({side * (w * 0.5f - 0.08f), lampY, rz - 0.004f}, {0.10f, 0.12f, 0.016f});
    }
    m.brakeLightSpots = {{-(w * 0.5f - 0.30f), lampY, rz - 0.08f}, {w * 0.5f - 0.30f, lampY, rz - 0.08f}};
    k.trim.Color({0.95f, 0.95f, 0.93f}).Box({0, lampY, rz - 0.006f}, {0.52f, 0.12f, 0.012f});
}

void CityBus(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const float w = k.w, h = k.h, l = k.l, fz = k.Front(), rz = k.Rear();
    const float gc = 0.30f;
    rec::SetLabel("body");
    // One long box, its front a tall sheet of glass, windows along the sides, a roof pod.
    k.Panel({0, (gc + h - 0.2f) * 0.5f, 0}, {w, h - 0.2f - gc, l - 0.2f});
    k.Panel({0, h - 0.1f, -0.05f}, {w - 0.06f, 0.2f, l - 0.3f});
    k.Solid(k.trim, kDarkSteel, {0, gc + 0.2f, fz - 0.1f}, {w - 0.04f, 0.4f, 0.2f});
    k.Panel({0, (gc + 0.4f + h - 0.2f) * 0.5f, fz - 0.1f}, {w - 0.04f, h - 0.6f - gc, 0.2f});
    k.trim.Color(kGlass).Box({0, 1.95f, fz + 0.004f}, {w - 0.25f, 1.55f, 0.01f});
    k.Solid(k.trim, kDarkSteel, {0, gc + 0.2f, rz + 0.1f}, {w - 0.04f, 0.4f, 0.2f});
    k.Panel({0, (gc + 0.4f + h - 0.2f) * 0.5f, rz + 0.1f}, {w - 0.04f, h - 0.6f - gc, 0.2f});
    k.trim.Color(kGlass).Box({0, 2.2f, rz - 0.004f}, {w - 0.5f, 0.8f, 0.01f});
    k.Solid(k.trim, {0.80f, 0.80f, 0.82f}, {0, h + 0.15f, -1.0f}, {w * 0.7f, 0.3f, 3.2f});
    rec::SetLabel("destination sign");
    // Destination sign over the screen, lit at night.
    k.trim.Color(kBlack).Box({0, h - 0.28f, fz + 0.006f}, {w * 0.7f, 0.28f, 0.012f});
    k.night.Color(kAmber).Box({0, h - 0.28f, fz + 0.014f}, {w * 0.6f, 0.18f, 0.006f});
    rec::SetLabel("windows");
    // Side windows down both sides, the doors on the kerb side (right, +x), a skirt.
    SideWindows(k, 1.2f, 2.65f, rz + 0.6f, fz - 1.5f, 6, w * 0.5f);
    for (float zc : {fz - 0.85f, -0.6f})
        for (float side : {1.0f})
            k.trim.Color(kGlass).Box({side * (w * 0.5f + kSkin * 0.5f), (gc + 2.7f) * 0.5f + 0.1f, zc}, {kSkin, 2.5f - gc, 1.1f});
    k.trim.Color(kGlass).Box({-(w * 0.5f + kSkin * 0.5f), 1.92f, fz - 0.85f}, {kSkin, 1.45f, 1.0f});
    SideBand(k, {0.12f, 0.12f, 0.13f}, gc + 0.14f, 0.28f, rz + 0.2f, fz - 0.2f, w * 0.5f);
    SideBand(k, kWhite, 1.05f, 0.08f, rz + 0.2f, fz - 1.4f, w * 0.5f);
    for (float side : {-1.0f, 1.0f}) {
        rec::SetLabel("lamps");
        float hx = side * (w * 0.5f - 0.32f);
        k.trim.Color(kLens).Box({hx, gc + 0.62f, fz + 0.004f}, {0.40f, 0.16f, 0.01f});
        k.night.Color(kHeadGlow).Box({hx, gc + 0.62f, fz + 0.012f}, {0.36f, 0.13f, 0.008f});
        float tx = side * (w * 0.5f - 0.18f);
        k.brake.Color(kTail).Box({tx, gc + 0.75f, rz - 0.006f}, {0.22f, 0.40f, 0.016f});
        k.night.Color({1.0f, 0.12f, 0.08f}).Box({tx, gc + 0.75f, rz - 0.016f}, {0.18f, 0.34f, 0.006f});
    }
    k.trim.Color({0.95f, 0.95f, 0.93f}).Box({0, gc + 0.55f, rz - 0.006f}, {0.52f, 0.12f, 0.012f});
    m.brakeLightSpots = {{-(w * 0.5f - 0.18f), gc + 0.75f, rz - 0.08f}, {w * 0.5f - 0.18f, gc + 0.75f, rz - 0.08f}};
    Mirrors(k, 2.55f, fz - 0.25f, 0.28f, 0.40f, 0.10f);
    const float axleF = fz - 2.6f, axleR = rz + 3.4f;
    HeavyWheels(k, m, 0.50f, axleF, axleR, 0, w);
    m.probeOrigin = {0, gc + 0.2f, fz + 0.05f};
}

void BoxTruck(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const float w = k.w, h = k.h, fz = k.Front(), rz = k.Rear(), gc = 0.35f;
    const float cabW = w - 0.12f;
    float cz0 = TruckCab(k, cabW, 3.0f, 2.15f, gc, false);
    rec::SetLabel("cargo box");
    // Cargo box on the chassis, a gap behind the cab, a roll-up door at the back.
    const float floorY = 1.15f, bz1 = cz0 - 0.15f, bz0 = rz + 0.05f;
    Chassis(k, rz + 0.2f, cz0 + 0.2f, floorY - 0.2f);
    k.Panel({0, (floorY + h) * 0.5f, (bz0 + bz1) * 0.5f}, {w, h - floorY, bz1 - bz0});
    k.trim.Color(kDarkSteel).Box({0, floorY - 0.04f, (bz0 + bz1) * 0.5f}, {w, 0.08f, bz1 - bz0});
    for (int i = 0; i < 8; ++i)
        k.trim.Color(kSteel).Box({0, floorY + 0.3f + 0.3f * static_cast<float>(i), bz0 - 0.004f}, {w - 0.3f, 0.02f, 0.008f});
    for (float side : {-1.0f, 1.0f}) {
        k.trim.Color(kSteel).Box({side * (w * 0.5f - 0.06f), (floorY + h) * 0.5f, bz0 - 0.004f}, {0.1f, h - floorY, 0.008f});
        // Side skirts between the axles, and a band along the box.
        k.Solid(k.trim, kDarkSteel, {side * (w * 0.5f - 0.08f), floorY - 0.3f, -0.6f}, {0.04f, 0.35f, 3.0f});
    }
    SideBand(k, {0.15f, 0.15f, 0.17f}, floorY + 0.25f, 0.2f, bz0, bz1, w * 0.5f);
    SideBand(k, kAmber, h - 0.25f, 0.10f, bz0, bz1, w * 0.5f);
    RearBar(k, m, 0.55f, 0.85f);
    HeavyWheels(k, m, 0.50f, fz - 1.25f, rz + 1.9f, 0, w);
    m.probeOrigin = {0, gc + 0.25f, fz + 0.05f};
}

void Tanker(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const float w = k.w, h = k.h, fz = k.Front(), rz = k.Rear(), gc = 0.35f;
    float cz0 = TruckCab(k, w - 0.12f, 3.0f, 2.2f, gc, false);
    const float rTank = (h - 1.1f) * 0.5f;  // the tank sits on the chassis
    const float tankY = 1.1f + rTank, tz0 = rz + 0.25f, tz1 = cz0 - 0.3f;
    Chassis(k, rz + 0.2f, cz0 + 0.2f, 0.95f);
    rec::SetLabel("tank");
    // The tank: a cylinder flattened a little into an oval, with its end caps and hoops.
    const float sx = w * 0.5f / rTank;
    k.body.Color(kPaint).At({0, tankY, (tz0 + tz1) * 0.5f}, {}, {sx, 1, 1}).CylinderZ({}, rTank, tz1 - tz0, 20);
    for (float z : {tz0, tz1})
        k.body.Color(kPaint).At({0, tankY, z}, {}, {sx * 0.97f, 0.97f, 1}).CylinderZ({}, rTank, 0.12f, 20);
    for (int i = 0; i < 3; ++i) {
        float z = tz0 + 0.6f + (tz1 - tz0 - 1.2f) * static_cast<float>(i) / 2.0f;
        k.trim.Color(kChrome).At({0, tankY, z}, {}, {sx * 1.01f, 1.01f, 1}).CylinderZ({}, rTank, 0.08f, 16);
    }
    k.trim.Reset();
    k.body.Reset();
    // Slabs that follow the tank's round section.
    const int slabs = 12;
    for (int i = 0; i < slabs; ++i) {
        float y0 = -rTank + 2 * rTank * static_cast<float>(i) / slabs, y1 = y0 + 2 * rTank / slabs;
        float yn = std::min(std::abs(y0), std::abs(y1));  // the slab's widest edge
        float yf = std::max(std::abs(y0), std::abs(y1));
        float yMid = (yn + yf) * 0.5f;
        float half = sx * std::sqrt(std::max(0.0f, rTank * rTank - yMid * yMid));
        k.colliders.push_back({{0, tankY + (y0 + y1) * 0.5f, (tz0 + tz1) * 0.5f}, {2 * half, y1 - y0, tz1 - tz0 + 0.06f}});
    }
    rec::SetLabel("walkway");
    // Walkway with rails on top, a ladder at the back, hazard plate, pipe boxes under the tank.
    k.trim.Color(kSteel).Box({0, tankY + rTank + 0.03f, (tz0 + tz1) * 0.5f}, {0.5f, 0.05f, tz1 - tz0 - 1.0f});
    for (float side : {-1.0f, 1.0f})
        k.trim.Color(kChrome).Box({side * 0.45f, tankY + rTank - 0.02f, (tz0 + tz1) * 0.5f}, {0.03f, 0.03f, tz1 - tz0 - 1.0f});
    for (float side : {-1.0f, 1.0f})
        k.trim.Color(kChrome).Box({side * 0.25f, tankY, tz0 - 0.10f}, {0.04f, 2 * rTank * 0.9f, 0.04f});
    for (int i = 0; i < 6; ++i)
        k.trim.Color(kChrome).Box({0, tankY - rTank * 0.8f + 0.3f * static_cast<float>(i), tz0 - 0.10f}, {0.5f, 0.03f, 0.03f});
    k.trim.Color({0.95f, 0.55f, 0.10f}).Box({0, tankY - 0.3f, tz0 - 0.08f}, {0.45f, 0.32f, 0.01f});
    for (float side : {-1.0f, 1.0f})
        k.Solid(k.trim, kSteel, {side * (w * 0.5f - 0.25f), 0.85f, -1.0f}, {0.48f, 0.45f, 2.2f});
    RearBar(k, m, 0.55f, 0.85f);
    HeavyWheels(k, m, 0.50f, fz - 1.3f, rz + 1.6f, rz + 2.75f, w);
    m.probeOrigin = {0, gc + 0.25f, fz + 0.05f};
}

void FireEngine(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const float w = k.w, h = k.h, fz = k.Front(), rz = k.Rear(), gc = 0.35f;
    const float cabH = 3.0f;
    float cz0 = TruckCab(k, w, cabH, 3.0f, gc, true);
    rec::SetLabel("lockers");
    // The body of lockers behind the crew cab, with their silver shutters.
    const float by0 = 0.75f, bz1 = cz0 - 0.05f, bz0 = rz + 0.05f, bodyH = h - 0.3f;
    k.Panel({0, (by0 + bodyH) * 0.5f, (bz0 + bz1) * 0.5f}, {w, bodyH - by0, bz1 - bz0});
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) {
            float z0 = bz0 + 0.2f + (bz1 - bz0 - 0.4f) * static_cast<float>(i) / 4.0f;
            float len = (bz1 - bz0 - 0.4f) / 4.0f - 0.12f;
            if (i == 1) continue;  // the rear wheels' arch
            k.trim.Color(kSteel).Box({side * (w * 0.5f + kSkin * 0.5f), (by0 + bodyH) * 0.5f + 0.15f, z0 + len * 0.5f + 0.06f},
                                     {kSkin, bodyH - by0 - 0.7f, len});
            for (int s = 0; s < 4; ++s)
                k.trim.Color(kDarkSteel).Box({side * (w * 0.5f + kSkin), by0 + 0.55f + 0.4f * static_cast<float>(s), z0 + len * 0.5f + 0.06f},
                                             {0.004f, 0.015f, len});
        }
    rec::SetLabel("stripe");
    // Chequered stripe along the sides and across the front, in yellow and red.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 14; ++i) {
            float z = rz + 0.3f + (k.l - 0.6f) * (static_cast<float>(i) + 0.5f) / 14.0f;
            k.trim.Color((i % 2) ? kYellow : kWhite).Box({side * (w * 0.5f + kSkin * 1.5f), by0 + 0.2f, z},
                                                          {kSkin, 0.16f, (k.l - 0.6f) / 14.0f});
        }
    k.trim.Color(kYellow).Box({0, gc + 0.5f, fz + 0.004f}, {w - 0.1f, 0.06f, 0.01f});
    rec::SetLabel("ladder");
    // The ladder on the roof, reaching over the cab, on its turntable at the back.
    const float ladderY = bodyH + 0.25f;
    k.Solid(k.trim, kSteel, {0, bodyH + 0.1f, bz0 + 1.0f}, {1.2f, 0.2f, 1.4f});
    for (float side : {-1.0f, 1.0f})
        k.trim.Color(kChrome).Box({side * 0.42f, ladderY, (bz0 + 0.6f + fz - 0.4f) * 0.5f}, {0.07f, 0.14f, fz - 0.4f - bz0 - 0.6f});
    for (int i = 0; i < 12; ++i) {
        float z = bz0 + 0.8f + (fz - 0.6f - bz0 - 0.8f) * static_cast<float>(i) / 11.0f;
        k.trim.Color(kChrome).Box({0, ladderY, z}, {0.8f, 0.035f, 0.035f});
    }
    // The rails collide; a bike that lands between them drops onto the roof below.
    for (float side : {-1.0f, 1.0f})
        k.colliders.push_back({{side * 0.42f, ladderY, (bz0 + 0.6f + fz - 0.4f) * 0.5f}, {0.07f, 0.14f, fz - 0.4f - bz0 - 0.6f}});
    k.Solid(k.trim, kSteel, {0, (cabH + ladderY - 0.07f) * 0.5f, fz - 0.9f}, {0.3f, ladderY - 0.07f - cabH, 0.2f});
    rec::SetLabel("pump panel");
    // Hose reel at the back and a pump panel.
    k.trim.Color(kRed).At({0, bodyH - 0.7f, bz0 - 0.001f}).Box({0, 0, 0.004f}, {w - 0.6f, 0.7f, 0.008f});
    k.trim.Reset();
    k.trim.Color(kChrome).Box({0, bodyH - 0.7f, bz0 - 0.01f}, {w - 0.8f, 0.04f, 0.01f});
    LightBar(k, cabH, fz - 0.45f, w - 0.5f, 0.30f);
    rec::SetLabel("corner lamps");
    // Blue corner lamps at the back as well, flashing with the bar.
    k.red.Color({1.0f, 0.10f, 0.08f}).Box({-(w * 0.5f - 0.2f), bodyH - 0.12f, bz0 - 0.006f}, {0.22f, 0.12f, 0.012f});
    k.blue.Color({0.15f, 0.35f, 1.0f}).Box({w * 0.5f - 0.2f, bodyH - 0.12f, bz0 - 0.006f}, {0.22f, 0.12f, 0.012f});
    RearBar(k, m, 0.55f, 0.9f);
    HeavyWheels(k, m, 0.50f, fz - 1.4f, rz + 2.1f, 0, w);
    m.probeOrigin = {0, gc + 0.25f, fz + 0.05f};
}

// A car on the carrier's decks, in a colour of its own.
void CarriedCar(Kit& k, float y, float z, const Color& paint, bool hatch) {
    rec::Label label_("carried car");
    const float w = 1.70f, l = hatch ? 3.9f : 4.3f, r = 0.29f;
    const float gc = 0.14f, belt = 0.72f, top = 1.36f;
    MeshBuilder& b = k.trim;
    b.Color(paint).Box({0, y + (gc + belt) * 0.5f, z}, {w, belt - gc, l});
    b.Color(paint).Box({0, y + top - 0.03f, z - (hatch ? 0.3f : 0.2f)}, {w - 0.18f, 0.06f, l * 0.42f});
    b.Color(kGlass).Box({0, y + (belt + top - 0.06f) * 0.5f, z - (hatch ? 0.3f : 0.2f)}, {w - 0.2f, top - 0.06f - belt, l * 0.42f});
    k.Slope(b, kGlass, {0, y + (belt + top - 0.06f) * 0.5f, z - (hatch ? 0.3f : 0.2f) + l * 0.21f + 0.3f},
            {w - 0.2f, top - 0.06f - belt, 0.6f}, 0.02f, false, 1);
    for (float side : {-1.0f, 1.0f})
        for (float dz : {l * 0.5f - 0.75f, -l * 0.5f + 0.7f})
            b.Color(kRubber).CylinderX({side * (w * 0.5f - 0.12f), y + r, z + dz}, r, 0.2f, 6);
    k.colliders.push_back({{0, y + (gc + belt) * 0.5f, z}, {w, belt - gc, l}});
    k.colliders.push_back({{0, y + (belt + top) * 0.5f, z - (hatch ? 0.3f : 0.2f)}, {w - 0.18f, top - belt, l * 0.42f}});
}

void CarCarrier(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const float w = k.w, fz = k.Front(), rz = k.Rear(), gc = 0.35f;
    float cz0 = TruckCab(k, w - 0.1f, 3.0f, 2.1f, gc, false);
    rec::SetLabel("decks");
    // The frame: a lower deck low over the wheels, an upper deck above it, uprights.
    const float lowerY = 1.05f, upperY = 2.48f, dz0 = rz + 0.05f, dz1 = cz0 - 0.1f;
    Chassis(k, rz + 0.2f, cz0 + 0.2f, 0.85f);
    k.Panel({0, lowerY - 0.08f, (dz0 + dz1) * 0.5f}, {w, 0.16f, dz1 - dz0});
    for (float side : {-1.0f, 1.0f}) k.trim.Color(kDarkSteel).Box({side * 0.6f, lowerY + 0.005f, (dz0 + dz1) * 0.5f}, {0.5f, 0.01f, dz1 - dz0});
    const float uz0 = dz0, uz1 = dz1;
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (w * 0.5f - 0.09f);
        k.Solid(k.body, kPaint, {x, upperY - 0.08f, (uz0 + uz1) * 0.5f}, {0.18f, 0.16f, uz1 - uz0});
        k.Solid(k.body, kPaint, {x, upperY + 0.55f, (uz0 + dz1) * 0.5f}, {0.10f, 0.08f, dz1 - uz0});
        for (int i = 0; i < 5; ++i) {
            float z = dz0 + 0.1f + (dz1 - dz0 - 0.2f) * static_cast<float>(i) / 4.0f;
            k.Solid(k.body, kPaint, {x, (lowerY + upperY + 0.6f) * 0.5f, z}, {0.12f, upperY + 0.6f - lowerY, 0.12f});
        }
        // The upper deck's tracks.
        k.trim.Color(kDarkSteel).Box({side * 0.6f, upperY - 0.01f, (uz0 + uz1) * 0.5f}, {0.5f, 0.02f, uz1 - uz0});
        k.colliders.push_back({{side * 0.6f, upperY - 0.01f, (uz0 + uz1) * 0.5f}, {0.5f, 0.02f, uz1 - uz0}});
    }
    rec::SetLabel("cars");
    // Cars: three below, two above.
    const Color cars[] = {{0.80f, 0.10f, 0.10f}, {0.15f, 0.35f, 0.75f}, {0.85f, 0.85f, 0.86f},
                          {0.12f, 0.12f, 0.13f}, {0.90f, 0.75f, 0.15f}};
    CarriedCar(k, lowerY, dz0 + 2.25f, cars[0], false);
    CarriedCar(k, lowerY, dz0 + 6.65f, cars[1], true);
    CarriedCar(k, lowerY, dz0 + 10.9f, cars[2], true);
    CarriedCar(k, upperY, dz0 + 3.4f, cars[3], false);
    CarriedCar(k, upperY, dz0 + 8.6f, cars[4], true);
    RearBar(k, m, 0.55f, 0.8f);
    HeavyWheels(k, m, 0.50f, fz - 1.25f, rz + 2.2f, 0, w);
    m.probeOrigin = {0, gc + 0.25f, fz + 0.05f};
}

void Pickup(Kit& k, VehicleMeshes& m) {
    rec::SetLabel(nullptr);
    const float w = k.w, h = k.h, l = k.l, fz = k.Front(), rz = k.Rear();
    const float r = 0.38f, gc = 0.30f, belt = 1.12f, bumperD = 0.14f, hood = 1.35f, screen = 0.62f;
    m.wheelRadius = r;
    const float hoodZ0 = fz - bumperD - hood, screenZ0 = hoodZ0 - screen, cabZ0 = screenZ0 - 1.45f;
    rec::SetLabel("front");
    k.Slope(k.body, kPaint, {0, (gc + belt) * 0.5f, hoodZ0 + hood * 0.5f}, {w, belt - gc, hood}, belt - gc - 0.08f, false, 1);
    k.Panel({0, (gc + belt) * 0.5f, (cabZ0 + hoodZ0) * 0.5f}, {w, belt - gc, hoodZ0 - cabZ0});
    k.Solid(k.trim, kChrome, {0, gc + 0.18f, fz - bumperD * 0.5f}, {w - 0.04f, 0.32f, bumperD});
    k.Panel({0, (gc + 0.34f + belt - 0.08f) * 0.5f, fz - bumperD * 0.5f}, {w - 0.06f, belt - 0.08f - gc - 0.34f, bumperD});
    rec::SetLabel("cab");
    // Cab: screen, glass, roof, the little back window.
    const float cw = w - 0.14f, glassH = h - 0.07f - belt;
    k.Slope(k.trim, kGlass, {0, belt + glassH * 0.5f, screenZ0 + screen * 0.5f}, {cw, glassH, screen}, 0.0f, false, 3);
    k.Solid(k.trim, kGlass, {0, belt + glassH * 0.5f, (cabZ0 + 0.08f + screenZ0) * 0.5f}, {cw, glassH, screenZ0 - cabZ0 - 0.08f});
    k.Panel({0, h - 0.035f, (cabZ0 + screenZ0) * 0.5f}, {cw + 0.02f, 0.07f, screenZ0 - cabZ0});
    k.Panel({0, belt + glassH * 0.5f, cabZ0 + 0.04f}, {cw + 0.02f, glassH, 0.08f});
    k.body.Color(kPaint).Box({0, belt + glassH * 0.5f, cabZ0 + 0.72f}, {cw + 0.02f, glassH, 0.09f});
    rec::SetLabel("bed");
    // The bed: floor, sides and front, open at the back where the tailgate lies down as a ramp.
    const float bedY = 0.95f, bz0 = rz + 0.05f, bz1 = cabZ0 - 0.06f;
    k.Panel({0, (gc + bedY) * 0.5f, (bz0 + bz1) * 0.5f}, {w, bedY - gc, bz1 - bz0});
    k.trim.Color(kPlastic).Box({0, bedY + 0.005f, (bz0 + bz1) * 0.5f}, {w - 0.2f, 0.01f, bz1 - bz0});
    for (float side : {-1.0f, 1.0f})
        k.Panel({side * (w * 0.5f - 0.05f), (bedY + belt) * 0.5f, (bz0 + bz1) * 0.5f}, {0.10f, belt - bedY, bz1 - bz0});
    k.Panel({0, (bedY + belt) * 0.5f, bz1 - 0.05f}, {w - 0.2f, belt - bedY, 0.10f});
    k.Solid(k.trim, kChrome, {0, gc + 0.15f, rz + 0.07f}, {w - 0.04f, 0.26f, 0.14f});
    rec::SetLabel("roll bar");
    // A roll bar behind the cab.
    for (float side : {-1.0f, 1.0f}) k.trim.Color(kDarkSteel).Box({side * (w * 0.5f - 0.12f), belt + 0.3f, bz1 - 0.2f}, {0.06f, 0.6f, 0.06f});
    k.Solid(k.trim, kDarkSteel, {0, belt + 0.6f, bz1 - 0.2f}, {w - 0.18f, 0.06f, 0.06f});
    rec::SetLabel("grille");
    const float lampY = gc + 0.50f;
    k.trim.Color(kChrome).Box({0, lampY - 0.02f, fz + 0.004f}, {w * 0.55f, 0.26f, 0.01f});
    k.trim.Color(kGrille).Box({0, lampY - 0.02f, fz + 0.01f}, {w * 0.50f, 0.20f, 0.006f});
    Lamps(k, lampY, 0.28f, 0.13f, 0.72f, 0.12f, 0.32f, 0.02f, fz, rz + 0.05f);
    Plates(k, gc + 0.16f, gc + 0.16f, fz, rz);
    Mirrors(k, belt + 0.12f, screenZ0 + 0.05f, 0.18f, 0.14f, 0.07f);
    rec::SetLabel("wheel arches");
    const float axleF = fz - 1.0f, axleR = rz + 1.2f, wx = w * 0.5f - 0.15f + 0.02f;
    m.wheels = {Vector3{-wx, r, axleF}, Vector3{wx, r, axleF}, Vector3{-wx, r, axleR}, Vector3{wx, r, axleR}};
    for (const Vector3& p : m.wheels) WheelCollider(k, p, r, 0.30f);
    for (const Vector3& p : m.wheels)
        k.trim.Color(kBlack).Box({p.x > 0 ? w * 0.5f + 0.02f : -w * 0.5f - 0.02f, 2 * r + 0.02f, p.z}, {0.05f, 0.06f, 2 * r + 0.2f});
    m.brakeLightSpots = {{-(w * 0.5f - 0.08f), 0.72f, rz - 0.05f}, {w * 0.5f - 0.08f, 0.72f, rz - 0.05f}};
    m.probeOrigin = {0, gc + 0.18f, fz + 0.05f};
    (void)l;
}

// The ramp behind a carrier: a steel plate from the road up to `deckY`, its edges striped, on
// two legs. Its collider is the plate itself, turned to its slope.
void Ramp(Kit& k, VehicleMeshes& m, float deckY, float length, float width) {
    rec::Label label_("ramp");
    const float rz = k.Rear();
    const float thick = 0.08f, low = 0.04f;
    const float rise = deckY - low - thick;
    const float run = std::sqrt(std::max(0.01f, length * length - rise * rise));
    const float pitch = -std::atan2(rise, run) * kRadToDeg;  // about x: the front (+z) end up
    const Vector3 mid{0, low + rise * 0.5f + thick * 0.5f, rz - run * 0.5f};
    k.ramp.Color(kSteel).At(mid, {pitch, 0, 0}).Box({}, {width, thick, length});
    for (int i = 0; i < 5; ++i)
        k.ramp.Color({0.40f, 0.42f, 0.45f}).Box({0, thick * 0.5f + 0.005f, -length * 0.5f + 0.3f + static_cast<float>(i) * (length - 0.6f) / 4.0f},
                                                 {width - 0.1f, 0.01f, 0.05f});
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i)
            k.ramp.Color((i % 2) ? kBlack : kYellow)
                .Box({side * (width * 0.5f - 0.06f), thick * 0.5f + 0.006f, -length * 0.5f + length * (static_cast<float>(i) + 0.5f) / 6.0f},
                     {0.12f, 0.012f, length / 6.0f});
    k.ramp.Reset();
    for (float side : {-1.0f, 1.0f})
        k.ramp.Color(kDarkSteel).Box({side * (width * 0.5f - 0.15f), (low + deckY - thick) * 0.25f, rz - run * 0.3f},
                                     {0.06f, (low + deckY - thick) * 0.5f, 0.06f});
    m.ramp = k.ramp.Build();
    m.rampCollider = {mid, {width, thick, length}};
    m.rampPitch = pitch;
}

// Boxes that make one solid to the player become one box: the physics pays for every box of
// every vehicle each step. Two merge when the box around them stands nowhere more than kSliver
// m outside them: they match across two axes and meet along the third, or one holds the other.
std::vector<ColliderBox> Merged(std::vector<ColliderBox> boxes) {
    constexpr float kSliver = 0.02f;  // m
    auto axis = [](const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    auto mergeable = [&](const ColliderBox& a, const ColliderBox& b) {
        int differing = 0, bInA = 0, aInB = 0;
        for (int i = 0; i < 3; ++i) {
            float a0 = axis(a.center, i) - axis(a.size, i) * 0.5f, a1 = axis(a.center, i) + axis(a.size, i) * 0.5f;
            float b0 = axis(b.center, i) - axis(b.size, i) * 0.5f, b1 = axis(b.center, i) + axis(b.size, i) * 0.5f;
            bInA += b0 >= a0 - kSliver && b1 <= a1 + kSliver;
            aInB += a0 >= b0 - kSliver && a1 <= b1 + kSliver;
            if (std::abs(a0 - b0) <= kSliver && std::abs(a1 - b1) <= kSliver) continue;
            if (a0 > b1 + kSliver || b0 > a1 + kSliver) return false;  // apart along this axis
            ++differing;
        }
        return differing <= 1 || bInA == 3 || aInB == 3;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                if (!mergeable(boxes[i], boxes[j])) continue;
                Vector3 lo = boxes[i].center - boxes[i].size * 0.5f, hi = boxes[i].center + boxes[i].size * 0.5f;
                Vector3 blo = boxes[j].center - boxes[j].size * 0.5f, bhi = boxes[j].center + boxes[j].size * 0.5f;
                lo = {std::min(lo.x, blo.x), std::min(lo.y, blo.y), std::min(lo.z, blo.z)};
                hi = {std::max(hi.x, bhi.x), std::max(hi.y, bhi.y), std::max(hi.z, bhi.z)};
                boxes[i] = {(lo + hi) * 0.5f, hi - lo};
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    return boxes;
}

// Puts the whole vehicle together into the kit's builders, and its placements into `m`.
void Assemble(Kit& k, VehicleMeshes& m) {
    const VehicleSpec& kind = k.kind;
    const std::string& n = kind.name;
    if (n == "pickup") Pickup(k, m);
    else if (n == "van" || n == "minibus" || n == "ambulance") Van(k, m);
    else if (n == "city bus") CityBus(k, m);
    else if (n == "box truck") BoxTruck(k, m);
    else if (n == "tanker") Tanker(k, m);
    else if (n == "fire engine") FireEngine(k, m);
    else if (n == "car carrier") CarCarrier(k, m);
    else if (kind.heavy) BoxTruck(k, m);  // a heavy kind of its own: a truck of its size
    else if (kind.size.y > 2.1f) Van(k, m);
    else Car(k, m);

    rec::SetLabel(nullptr);
    // Car wheels collide too: the bike's box reaches the road.
    if (!kind.heavy && n != "pickup")
        for (const Vector3& p : m.wheels) WheelCollider(k, p, m.wheelRadius, 0.22f);

    if (kind.ramp) {
        // The deck the ramp reaches: a car carrier's lower deck, a pickup's bed.
        float deckY = n == "car carrier" ? 1.05f : (n == "pickup" ? 0.95f : std::min(1.1f, kind.size.y * 0.4f));
        Ramp(k, m, deckY, n == "car carrier" ? 3.2f : 2.6f, std::min(kind.size.x - 0.2f, 2.1f));
    }
    if (kind.siren && k.bar.VertexCount() == 0) {
        // A kind with a siren but no bar of its own gets one on its roof.
        LightBar(k, kind.size.y, 0, std::min(1.2f, kind.size.x * 0.6f), 0.26f);
    }

}

}  // namespace

VehicleMeshes BuildVehicleMeshesProcedural(const VehicleSpec& kind) {
    VehicleMeshes m;
    Kit k(kind);
    rec::SetColliders(&k.colliders);
    rec::Name(&k.body, "body"); rec::Name(&k.trim, "trim"); rec::Name(&k.brake, "brakeLights");
    rec::Name(&k.night, "nightLights"); rec::Name(&k.bar, "lightBar"); rec::Name(&k.red, "lightBarRed");
    rec::Name(&k.blue, "lightBarBlue"); rec::Name(&k.ramp, "ramp");
    Assemble(k, m);
    const float wheelWidth = kind.heavy ? 0.40f : (kind.name == "pickup" ? 0.30f : 0.22f);
    MeshBuilder wheel;
    rec::Name(&wheel, "wheel");
    Wheel(wheel, {}, m.wheelRadius, wheelWidth, kind.heavy);
    m.wheel = wheel.Build();
    // The coarser copies: the same vehicle with rounder parts in fewer segments and the smallest
    // parts (badges, bolts, thin trims) left out; far off, only what shapes its outline.
    struct Coarse {
        float segments, smallestM;
    };
    constexpr Coarse kCoarse[kVehicleLods] = {{0.5f, 0.1f}, {0.3f, 0.3f}};
    for (size_t level = 0; level < static_cast<size_t>(kVehicleLods); ++level) {
        Kit c(kind);
        for (MeshBuilder* b : {&c.body, &c.trim, &c.bar, &c.red, &c.blue, &c.ramp})
            b->Detail(kCoarse[level].segments, kCoarse[level].smallestM);
        // The lamps stay, however small: by night they are what shows of a vehicle far off.
        for (MeshBuilder* b : {&c.brake, &c.night}) b->Detail(kCoarse[level].segments);
        VehicleMeshes placements;
        Assemble(c, placements);
        VehicleMeshes::VehicleLod& lod = m.lods[level];
        lod.body = c.body.Build();
        lod.trim = c.trim.Build();
        lod.brakeLights = c.brake.Build(0.6f);
        lod.nightLights = c.night.Build(1.0f);
        // A wheel far off is its tyre and rim; further, its tyre. Eight sides keep it standing on
        // the road.
        MeshBuilder w;
        rec::Name(&w, level == 0 ? "wheel@1" : "wheel@2");
        w.Color(kRubber).CylinderX({}, m.wheelRadius, wheelWidth, 8);
        if (level == 0) w.Color(kRim).CylinderX({}, m.wheelRadius * (kind.heavy ? 0.58f : 0.64f), wheelWidth + 0.02f, 6);
        lod.wheel = w.Build();
    }
    m.body = k.body.Build();
    m.trim = k.trim.Build();
    m.brakeLights = k.brake.Build(0.6f);
    m.nightLights = k.night.Build(1.0f);
    if (kind.siren) {
        m.lightBar = k.bar.Build();
        m.lightBarRed = k.red.Build(1.0f);
        m.lightBarBlue = k.blue.Build(1.0f);
    }
    m.bodyColliders = Merged(std::move(k.colliders));
    return m;
}

}  // namespace lw::content
