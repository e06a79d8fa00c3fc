/*
 * Keeps the input state the game reads: keys with the frames of their last edges, named axes and
 * the device's acceleration. The setters drop a value that changes nothing, then pass an
 * InputTape::Gate, which may record or refuse the call, and only then write. Held keys also drive
 * two derived inputs: FixedStep leans the simulated tilt that Acceleration puts in place of the
 * device's, and KeyAxes::Update writes its axes back through SetAxis.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/input/InputTape.h"

namespace lw {

// A repeat of the state already held returns before the gate, so it neither moves the edge's frame
// nor reaches a recording.
void InputSystem::SetKey(Key key, bool down) {
    KeyState& k = keys_[Index(key)];
    if (k.down == down) return;
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Key;
        e.i = static_cast<int>(key);
        e.on = down;
        return e;
    });
    if (!gate) return;
    k.down = down;
    // Written between frames, so the edge belongs to the frame about to run.
    uint64_t frame = world_.FrameCount() + (world_.InFrame() ? 1 : 0);
    // With FrameCount() at 10, a press between frames is stamped 10 and shows in the frame about
    // to run; one made inside that frame is stamped 11 and shows in the next.
    if (down) k.downFrame = frame;
    else k.upFrame = frame;
}

void InputSystem::SetAxis(std::string_view name, float value) {
    // Clamped before the comparison, so 1.5 after 1.2 is no change: both are 1. An axis not met
    // before is recorded and added even at 0.
    float v = Clamp(value, -1.0f, 1.0f);
    std::pair<std::string, float>* axis = nullptr;
    for (auto& a : axes_)
        if (a.first == name) axis = &a;
    // Only a change is input (the window and the headless keys write both axes every frame).
    if (axis && axis->second == v) return;
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Axis;
        e.s = std::string(name);
        e.a = v;
        return e;
    });
    if (!gate) return;
    if (axis) axis->second = v;
    else axes_.emplace_back(std::string(name), v);
}

void InputSystem::SetAcceleration(const Vector3& g) {
    if (g.x == acceleration_.x && g.y == acceleration_.y && g.z == acceleration_.z) return;
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Tilt;
        e.a = g.x;
        e.b = g.y;
        e.c = g.z;
        return e;
    });
    if (!gate) return;
    acceleration_ = g;
}

bool InputSystem::SteeringKeyHeld() const {
    return GetKey(Key::Left) || GetKey(Key::A) || GetKey(Key::Right) || GetKey(Key::D);
}

Vector3 InputSystem::Acceleration() const {
    // A steering key switches the source at once, so from level the reading is (0, 0, -1) until
    // the next FixedStep leans it.
    if (!SteeringKeyHeld() && keyTilt_.X() == 0.0f) return acceleration_;
    // A device held level but for the keys' lean about its long axis.
    const float x = keyTilt_.X();
    // z takes what x leaves of a vector of length 1: x = 0.6 gives z = -0.8. The max keeps the
    // root real if x passes 1.
    return {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

void InputSystem::FixedStep(double stepSeconds) {
    const bool left = GetKey(Key::Left) || GetKey(Key::A), right = GetKey(Key::Right) || GetKey(Key::D);
    keyTilt_.Update(static_cast<float>(stepSeconds), left, right);
}

float InputSystem::GetAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.first == name) return a.second;
    return 0.0f;
}

namespace {

struct KeyName {
    const char* name;
    Key key;
};
// PadA and PadB have no row, so KeyFromName never yields them.
constexpr KeyName kKeyNames[] = {
    {"Up", Key::Up},         {"Down", Key::Down},       {"Left", Key::Left},           {"Right", Key::Right},
    {"Space", Key::Space},   {"Left Shift", Key::LeftShift}, {"Left Ctrl", Key::LeftControl}, {"Return", Key::Return},
    {"Escape", Key::Escape}, {"Tab", Key::Tab},         {"Page Up", Key::PageUp},      {"Page Down", Key::PageDown},
    {"F3", Key::F3},         {"F11", Key::F11},         {"A", Key::A},                 {"B", Key::B},
    {"C", Key::C},           {"D", Key::D},             {"E", Key::E},                 {"F", Key::F},
    {"Q", Key::Q},           {"S", Key::S},             {"W", Key::W},
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts for bytes above
    // 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

bool KeyFromName(std::string_view name, Key& key) {
    for (const KeyName& k : kKeyNames)
        if (SameName(name, k.name)) {
            key = k.key;
            return true;
        }
    return false;
}

std::string KeyNames() {
    std::string out;
    for (const KeyName& k : kKeyNames) {
        if (!out.empty()) out += ", ";
        out += k.name;
    }
    return out;
}

void KeyAxes::Update(InputSystem& in, float seconds, float stickX, float stickY) {
    bool left = in.GetKey(Key::Left) || in.GetKey(Key::A), right = in.GetKey(Key::Right) || in.GetKey(Key::D);
    bool up = in.GetKey(Key::Up) || in.GetKey(Key::W), down = in.GetKey(Key::Down) || in.GetKey(Key::S);
    // Both key axes advance even while the stick overrides them, so a stick falling back into its
    // dead zone hands over to an up-to-date value.
    horizontal_.Update(seconds, left, right);
    // Down stands where left does above, which gives up the same sign as right.
    vertical_.Update(seconds, down, up);
    in.SetAxis("Horizontal", std::fabs(stickX) > kStickDeadZone ? stickX : horizontal_.Value());
    in.SetAxis("Vertical", std::fabs(stickY) > kStickDeadZone ? stickY : vertical_.Value());
}

}  // namespace lw
