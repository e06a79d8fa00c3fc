/*
 * Turns the drawing calls made on mesh builders into a list of Parts and prints these as JSON
 * text. Begin clears the shared state and installs Tap as the mesh hook; Tap then keeps each
 * builder's color and placement and appends a Part when a shape is drawn on a builder registered
 * through Name. Solid and Slope mark the newest part as colliding, so they must directly follow
 * its shape. Collider boxes not claimed that way become parts of their own in Flush. End removes
 * the hook and hands over the list. The state is file-wide, so only one recording can run at a
 * time.
 */
#include "models/ModelRecorder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lw::content::rec {

namespace {
struct State {
    Color color;
    Vector3 pos, euler, scale = Vector3::One();
};
bool active = false;
std::vector<ColliderBox>* colliders = nullptr;
// Index of the first collider box not yet accounted for, either as a part of its own or through
// Solid or Slope.
size_t seen = 0;
bool paintWhite = false, slotted = false;
Color paintC, trimC;
std::map<const void*, std::string> names;
std::map<const void*, State> states;
std::vector<Part> parts;
const char* label = nullptr;

// Tap calls this before it adds a shape and End calls it last, so loose boxes and shapes stay in
// the order they were made.
void Flush() {
    if (!colliders) return;
    while (seen < colliders->size()) {
        Part p;
        p.shape = "collider";
        p.center = (*colliders)[seen].center;
        p.size = (*colliders)[seen].size;
        p.collides = true;
        if (label) p.label = label;
        parts.push_back(p);
        ++seen;
    }
}

void Tap(const void* b, const MeshTap& t) {
    // Looked up before the name check, so a color or placement set before Name still applies to
    // later shapes.
    State& s = states[b];
    if (!std::strcmp(t.op, "color")) { s.color = t.color; return; }
    if (!std::strcmp(t.op, "at")) { s.pos = t.a; s.euler = t.b; s.scale = t.c; return; }
    auto it = names.find(b);
    if (it == names.end()) return;
    if (!std::strcmp(t.op, "detail")) throw std::runtime_error("detail on a recorded builder");
    if (!std::strcmp(t.op, "quad")) throw std::runtime_error("quad");
    Flush();
    Part p;
    p.mesh = it->second;
    p.shape = t.op;
    p.color = s.color;
    p.pos = s.pos; p.euler = s.euler; p.scale = s.scale;
    if (p.shape == "box" || p.shape == "wedge") { p.center = t.a; p.size = t.b; p.f = t.f; }
    else { p.center = t.a; p.f = t.f; p.g = t.g; p.n = t.n; }
    if (label) p.label = label;
    parts.push_back(p);
}

bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
Color Shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

std::string ColourJson(const Color& c) {
    if (paintWhite && Same(c, Color::White())) return "\"paint\"";
    if (slotted) {
        if (Same(c, paintC)) return "\"paint\"";
        if (Same(c, trimC)) return "\"trim\"";
        // The match is exact, so a shade is found only if the model computed it with the same
        // formula and factor: paint red 0.8 at 0.55 gives 0.44 on both sides. Paint is tried
        // before trim and wins when both fit.
        for (float f : {0.5f, 0.55f}) {
            if (Same(c, Shade(paintC, f))) return "{\"slot\": \"paint\", \"shade\": " + Num(f) + "}";
            if (Same(c, Shade(trimC, f))) return "{\"slot\": \"trim\", \"shade\": " + Num(f) + "}";
        }
    }
    std::string s = "[" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b);
    if (c.a != 1) s += ", " + Num(c.a);
    return s + "]";
}
}  // namespace

bool Active() { return active; }

void Begin(std::vector<ColliderBox>* c, bool paintIsWhite, bool slots, Color paint, Color trim) {
    active = true;
    colliders = c;
    seen = 0;
    paintWhite = paintIsWhite;
    slotted = slots;
    paintC = paint;
    trimC = trim;
    names.clear();
    states.clear();
    parts.clear();
    label = nullptr;
    gMeshTap = &Tap;
}

void SetColliders(std::vector<ColliderBox>* c) {
    // Boxes already in the new list count as seen and are not recorded, whereas Begin starts at 0
    // and records them.
    if (active) colliders = c, seen = c->size();
}

void Name(const void* builder, const std::string& mesh) {
    if (active) names[builder] = mesh;
}

void Solid(const void* b, const Vector3& center, const Vector3& size) {
    if (!active || !names.count(b)) return;
    Part& p = parts.back();
    if (p.shape != "box" || p.mesh != names[b]) throw std::runtime_error("solid: last part");
    if (!(p.center == center) || !(p.size == size)) throw std::runtime_error("solid: box");
    if (!(p.pos == Vector3{}) || !(p.euler == Vector3{}) || !(p.scale == Vector3::One())) throw std::runtime_error("solid: placed");
    // Exactly one box may be pending, the one that belongs to this shape: with seen at 3 the list
    // must hold 4. Moving seen to the end then keeps Flush from recording that box a second time.
    if (seen + 1 != colliders->size()) throw std::runtime_error("solid: count");
    p.collides = true;
    seen = colliders->size();
}

void Slope(const void* b, int steps, bool backwards) {
    if (!active || !names.count(b)) return;
    Part& p = parts.back();
    if (p.shape != "wedge" || p.mesh != names[b]) throw std::runtime_error("slope: last part");
    if (backwards) {
        // The half turn about y becomes the backwards flag and the position moves into center: pos
        // {0, 0, 5} with a zero center ends as center {0, 0, 5} with no position or turn.
        if (!(p.euler == Vector3{0, 180, 0}) || !(p.center == Vector3{})) throw std::runtime_error("slope: backwards");
        p.center = p.pos;
        p.pos = {};
        p.euler = {};
        p.backwards = true;
    } else if (!(p.pos == Vector3{}) || !(p.euler == Vector3{}) || !(p.scale == Vector3::One())) {
        throw std::runtime_error("slope: placed");
    }
    p.collides = true;
    p.steps = steps;
    // However many boxes are pending, they count as covered by this wedge, so Flush adds none of
    // them.
    seen = colliders->size();
}

void SetLabel(const char* l) { label = l; }

// Saves the label in force so that nested scopes restore the outer one. Only the pointer is held
// until a part copies the text, so the string must live that long.
Label::Label(const char* l) : saved(label) { label = l; }
Label::~Label() { label = saved; }

std::vector<Part> End() {
    // Must run while colliders is still set, since Flush does nothing on null.
    Flush();
    active = false;
    gMeshTap = nullptr;
    colliders = nullptr;
    names.clear();
    return std::move(parts);
}

std::string Num(float f) {
    // Negative zero also equals 0, so signbit is needed to keep its sign in the text.
    if (f == 0) return std::signbit(f) ? "-0.0" : "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    // The shortest text is exact when read straight as a float, but reading it as a double and
    // then narrowing rounds twice and can miss f. Seventeen digits pin down the double, so
    // narrowing gives f back. NaN never equals itself and ends in the throw below.
    if (static_cast<float>(std::strtod(s.c_str(), nullptr)) != f) {
        std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(f));
        s = buf;
    }
    if (static_cast<float>(std::strtod(s.c_str(), nullptr)) != f) throw std::runtime_error("num");
    return s;
}

std::string Vec(const Vector3& v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

std::string PartJson(const Part& p) {
    std::string s = "{";
    if (!p.label.empty()) s += "\"name\": \"" + p.label + "\", ";
    if (p.shape != "collider") s += "\"mesh\": \"" + p.mesh + "\", ";
    s += "\"shape\": \"" + p.shape + "\"";
    if (p.shape != "collider") s += ", \"color\": " + ColourJson(p.color);
    if (!(p.pos == Vector3{}) || !(p.euler == Vector3{}) || !(p.scale == Vector3::One())) {
        std::string at;
        if (!(p.pos == Vector3{})) at += "\"position\": " + Vec(p.pos);
        if (!(p.euler == Vector3{})) at += std::string(at.empty() ? "" : ", ") + "\"euler\": " + Vec(p.euler);
        if (!(p.scale == Vector3::One())) at += std::string(at.empty() ? "" : ", ") + "\"scale\": " + Vec(p.scale);
        s += ", \"at\": {" + at + "}";
    }
    s += ", \"center\": " + Vec(p.center);
    if (p.shape == "box" || p.shape == "wedge" || p.shape == "collider") s += ", \"size\": " + Vec(p.size);
    else {
        s += ", \"radius\": " + Num(p.f);
        if (p.shape != "sphere") s += ", \"length\": " + Num(p.g);
        s += ", \"segments\": " + std::to_string(p.n);
    }
    if (p.shape == "wedge") s += ", \"front\": " + Num(p.f);
    if (p.backwards) s += ", \"backwards\": true";
    if (p.collides && p.shape != "collider") s += ", \"collides\": true";
    if (p.shape == "wedge" && p.collides && p.steps != 1) s += ", \"steps\": " + std::to_string(p.steps);
    return s + "}";
}

}  // namespace lw::content::rec
