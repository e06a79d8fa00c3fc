#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Buttonnames.h"
#include "MissionTable.h"
#include "Script.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UISystem.h"
#include "state/Vocabulary.h"

namespace lw::app {

namespace {

// What the rider knows of its bike from riding it: how fast it can cross the road and how far
// ahead it cares to look. Not read from the game: learnt, as a player learns them.
constexpr float kSideSpeed = 7.5f;      // m/s across the road at full lean
constexpr float kLeanDelay = 0.22f;     // s until a lean is well under way
constexpr float kRoadEdge = 4.9f;       // m: the bike stops at 5
constexpr float kLook = 170.0f;         // m ahead it looks
constexpr float kHorizon = 4.0f;        // s of clear road that is as good as any more
constexpr float kSideMargin = 0.15f;    // m kept clear beside a vehicle
constexpr float kLevelMargin = 0.03f;   // m beside a vehicle already level with the bike
constexpr float kLengthMargin = 1.2f;   // m kept clear ahead and behind
constexpr float kTimeMargin = 0.08f;    // s
constexpr float kThere = 0.05f;         // m from the chosen place that is near enough
constexpr float kCruise = 40.0f;        // m/s the rider likes
constexpr float kTakeOfferAfter = 0.6f; // s a page shows before the rider presses on
constexpr float kNextAfter = 1.5f;      // s
constexpr float kMenuPressAfter = 0.6f; // s a menu button shows before the rider presses it
constexpr float kRampWorth = 30.0f;     // a sought ramp against a coin's 1

Vector3 Lower(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Upper(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

void Tap(Button& b) {
    b.Press();
    b.Release();
    b.Click();
}

int ReadNumber(World& world, const char* name) {
    Text* t = FindWidget<Text>(world, name);
    return t ? std::atoi(t->text.c_str()) : 0;
}

}  // namespace

void Autopilot::Hold(World& world, Ref<Button>& held, const char* name, bool down) {
    if (down) {
        if (held) return;
        if (Button* b = ShowingButton(world, name)) {
            b->Press();
            held = b;
        }
    } else if (Button* b = held.Get()) {
        b->Release();
        held = {};
    } else {
        held = {};
    }
}

void Autopilot::SetPedal(World& world, Pedal pedal) {
    if (pedal == pedal_ && (pedal == Pedal::None || pedalButton_)) return;
    // Letting go of any pedal clears them all, as on screen: one at a time.
    if (Button* b = pedalButton_.Get()) b->Release();
    pedalButton_ = {};
    pedal_ = pedal;
    const char* name = pedal == Pedal::Gas ? "Accelnow" : pedal == Pedal::Brake ? "Deaccel" : pedal == Pedal::Boost ? "BoosterClicked" : nullptr;
    if (name) Hold(world, pedalButton_, name, true);
}

void Autopilot::BeforeFrame(World& world) {
    ++frame_;
    if (world.SceneName() != scene_) {
        scene_ = world.SceneName();
        tracks_.clear();
        haveBike_ = false;
        lastBikeTime_ = 0;
        lastTime_ = 0;
        resumesTaken_ = 0;
        left_ = right_ = pedalButton_ = {};
        pedal_ = Pedal::None;
        steerDir_ = 0;
        menuChoice_.clear();
        menuChoiceAt_ = -1;
        seekRamps_ = false;
        if (scene_ == Scenes::Ingame) ++runsBegun_;
    }
    if (scene_ == Scenes::Menu) {
        Menus(world);
        return;
    }
    // The wheel bike's scene has no run around it, only the bike and its touch controls.
    if (scene_ != Scenes::Ingame && scene_ != Scenes::Wheelride) return;
    ReadGoal(world);
    Pages(world);
    Ride(world);
}

void Autopilot::ReadGoal(World& world) {
    // "PERFORM 3 STUNTS ": stunts are ramp jumps, so ramps are worth riding at.
    if (seekRamps_) return;
    if (const Text* goal = FindWidget<Text>(world, "MissionText"))
        if (goal->text.rfind("PERFORM", 0) == 0) seekRamps_ = true;
}

std::string Autopilot::Missionbutton(World& world) {
    const std::string name = content::ButtonName("Challengeclicked", options_.mission);
    if (ShowingButton(world, name)) return name;
    // Out of the list's window: drag the list a little each frame, as a finger would, towards
    // the mission, past the missions that show.
    Scrollbar* list = FindWidget<Scrollbar>(world, "Missionscroll");
    if (!list) return {};
    // The list's two rows share their columns: mission i stands in column i modulo the columns.
    const int count = static_cast<int>(content::Missions().size());
    const int columns = std::max(1, (count + 1) / 2);
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (ShowingButton(world, content::ButtonName("Challengeclicked", i))) first = i;
    if (first < 0) return {};
    const bool back = options_.mission % columns < first % columns;
    list->SetValue(std::clamp(list->value + (back ? -0.02f : 0.02f), 0.0f, 1.0f));
    return {};
}

void Autopilot::Menus(World& world) {
    if (runsBegun_ >= options_.runs) return;
    // The way into a free ride, furthest along first: the garage's play button, the day/night
    // page's choice, the mode page's free ride. A bike the garage will not ride (not owned)
    // steps back towards the first, which every player owns.
    const std::string choice = content::ButtonName(options_.twoWay ? "Twowayclicked" : "Onewayclicked", options_.night);
    std::vector<std::string> way{"Playbuttonclicked", choice, "ShowDayNightmodeselection"};
    // A race: the profile page asks for a name before the garage's play button.
    if (options_.race) way = {"Continuebuttonclicked", "Playbuttonclicked", "Multiplayerbuttonclick"};
    std::string want;
    for (const std::string& name : way)
        if (ShowingButton(world, name)) {
            want = name;
            break;
        }
    // In a mission the way back runs through the mission page, where the results page leads.
    if (options_.mission >= 0 && want != "Playbuttonclicked") {
        want.clear();
        if (ShowingButton(world, "Showmodenow")) want = Missionbutton(world);  // the mission page's back
        else if (ShowingButton(world, "ShowChallengeselection")) want = "ShowChallengeselection";
    }
    if (want.empty() && ShowingButton(world, "Purchasebikenow")) want = "Prevbuttonclicked";
    if (want != menuChoice_) {
        menuChoice_ = want;
        menuChoiceAt_ = world.RealTime();
    }
    if (want.empty() || world.RealTime() - menuChoiceAt_ + 1e-9 < kMenuPressAfter) return;
    if (want == "Continuebuttonclicked") TypeName(world);
    if (Button* b = ShowingButton(world, want)) Tap(*b);
    menuChoice_.clear();  // the next press waits its own while
}

void Autopilot::TypeName(World& world) {
    // Into the page's name field, as a player taps it and types, unless a name stands there.
    UISystem& ui = world.Module<UISystem>();
    std::vector<Widget*> widgets;
    ui.CollectWidgets(widgets);
    for (Widget* w : widgets)
        if (auto* field = dynamic_cast<InputField*>(w); field && UISystem::AcceptsInput(*field)) {
            if (!field->text.empty()) return;
            ui.FocusField(*field);
            ui.TypeText(options_.name);
            return;
        }
}

void Autopilot::Pages(World& world) {
    const double now = world.RealTime();
    Button* resume = ShowingButton(world, "Resumegamenow");
    Button* next = ShowingButton(world, "Nextbuttonclicked");
    const bool pressNext = runsBegun_ < options_.runs;
    bool offer = (resume && resumesTaken_ < options_.resumes) || (next && pressNext);
    if (!offer) {
        pageShownAt_ = -1;
    } else {
        if (pageShownAt_ < 0) pageShownAt_ = now;
        if (resume && resumesTaken_ < options_.resumes && now - pageShownAt_ >= kTakeOfferAfter) {
            Tap(*resume);
            ++resumesTaken_;
            pageShownAt_ = -1;
        } else if (next && pressNext && now - pageShownAt_ >= kNextAfter) {
            Tap(*next);
            pageShownAt_ = -1;
        }
    }
    // Steer by the arrow buttons: switch to them when the HUD offers them.
    if (Button* toArrows = ShowingButton(world, "ShowTitlcontrol")) Tap(*toArrows);
}

float Autopilot::Velocity(const GameObject& o, const Vector3& at, uint64_t frame, double now) {
    auto [it, fresh] = tracks_.try_emplace(&o, Track{at, 20.0f, frame, now});
    Track& t = it->second;
    if (!fresh && t.frame + 1 != frame) {
        // Out of sight for a while: seen afresh.
        t = Track{at, 20.0f, frame, now};
        return t.vz;
    }
    t.frame = frame;
    // Measured over a tenth of a second or more: positions move in physics steps, not frames.
    const double span = now - t.since;
    if (span >= 0.1) {
        float v = static_cast<float>((at.z - t.position.z) / span);
        // A jump is a vehicle put back on the road elsewhere, not a speed.
        if (std::fabs(v) < 120.0f) t.vz = fresh ? v : t.vz + (v - t.vz) * 0.6f;
        t.position = at;
        t.since = now;
    }
    return t.vz;
}

void Autopilot::Look(World& world) {
    obstacles_.clear();
    ramps_.clear();
    prizes_.clear();
    prizeWorth_.clear();
    const double now = world.FrameTime();
    lastTime_ = now;

    GameObject* bike = world.FindWithTag(Tags::Player);
    haveBike_ = bike != nullptr;
    if (!bike) return;
    BoundingBox box{bike->GetTransform().Position(), {0.7f, 1.3f, 2.0f}};
    if (auto* c = bike->GetComponent<Collider>()) box = c->Bounds();
    bikeMin_ = box.Min();
    bikeMax_ = box.Max();
    bikePos_ = bike->GetTransform().Position();
    // Across the road, measured over a few physics steps.
    if (now - lastBikeTime_ >= 0.06) {
        if (lastBikeTime_ > 0) {
            bikeVx_ = static_cast<float>((bikePos_.x - lastBikePos_.x) / (now - lastBikeTime_));
            if (std::fabs(bikeVx_) > 20) bikeVx_ = 0;
        }
        lastBikePos_ = bikePos_;
        lastBikeTime_ = now;
    }
    bikeVz_ = static_cast<float>(ReadNumber(world, "Bikespeedtext"));

    std::vector<Collider*> colliders;
    for (const auto& owned : world.Objects()) {
        const GameObject& o = *owned;
        if (o.Destroyed() || !o.ActiveInHierarchy()) continue;
        const bool vehicle = o.CompareTag(Tags::AI) || o.CompareTag(Tags::Ramp);
        const bool coin = o.CompareTag(Tags::Coin);
        const bool pickup = o.CompareTag(Tags::Booster) || o.CompareTag(Tags::Magnet);
        if (!vehicle && !coin && !pickup) continue;
        const Vector3 at = o.GetTransform().Position();
        if (at.z < bikePos_.z - 30 || at.z > bikePos_.z + kLook) continue;
        float vz = Velocity(o, at, frame_, now);
        if (vehicle) {
            colliders.clear();
            o.GetComponents(colliders);
            Seen s{at, at, vz};
            bool any = false;
            for (Collider* c : colliders) {
                if (c->IsTrigger() || !c->Enabled()) continue;
                BoundingBox b = c->Bounds();
                s.min = any ? Lower(s.min, b.Min()) : b.Min();
                s.max = any ? Upper(s.max, b.Max()) : b.Max();
                any = true;
            }
            if (!any) continue;
            // Seeking stunts: a ramp going the bike's way is ridden up, and it lifts the bike
            // over its carrier; one coming the other way shows the bike its cab, not its slope.
            if (seekRamps_ && o.CompareTag(Tags::Ramp) && vz > 5.0f) {
                ramps_.push_back(s);
                prizes_.push_back({(s.min.x + s.max.x) * 0.5f, s.min.z, vz});
                prizeWorth_.push_back(kRampWorth);
            } else {
                obstacles_.push_back(s);
            }
        } else if (coin) {
            if (o.GetTransform().LocalScale().x < 0.05f) continue;  // already taken: out of sight
            prizes_.push_back({at.x, at.z, vz});
            prizeWorth_.push_back(1.0f);
        } else {
            prizes_.push_back({at.x, at.z, vz});
            prizeWorth_.push_back(4.0f);
        }
    }

    // A sought ramp's carrier stands just ahead of it: only its sides, wider than the ramp, still
    // close the road; the ramp's own width is the way up.
    for (const Seen& ramp : ramps_)
        for (size_t i = 0; i < obstacles_.size(); ++i) {
            Seen& carrier = obstacles_[i];
            const bool behind = carrier.min.z >= ramp.max.z - 1.0f && carrier.min.z <= ramp.max.z + 1.5f;
            if (!behind || carrier.min.x > ramp.min.x || carrier.max.x < ramp.max.x) continue;
            Seen right = carrier;
            carrier.max.x = ramp.min.x;
            right.min.x = ramp.max.x;
            obstacles_.push_back(right);
        }

    // When each vehicle will be level with the bike, and which stretch of the road it closes.
    blocked_.clear();
    const float half = (bikeMax_.x - bikeMin_.x) * 0.5f;
    for (const Seen& s : obstacles_) {
        const float vr = bikeVz_ - s.vz;
        const float d1 = s.min.z - bikeMax_.z - kLengthMargin, d2 = s.max.z - bikeMin_.z + kLengthMargin;
        float tIn, tOut;
        if (std::fabs(vr) > 0.3f) {
            tIn = std::min(d1 / vr, d2 / vr);
            tOut = std::max(d1 / vr, d2 / vr);
        } else if (d1 < 0 && d2 > 0) {
            tIn = 0;
            tOut = 1e9f;
        } else {
            continue;
        }
        if (tOut < 0) continue;
        // One already level with the bike closes only the road it stands on: the bike beside it
        // is clear of it now, or it would have struck it.
        const float margin = tIn <= 0.05f ? kLevelMargin : kSideMargin;
        blocked_.push_back({s.min.x - half - margin, s.max.x + half + margin, tIn, tOut});
    }
}

bool Autopilot::LaneOpenAt(float x, float t) const {
    for (const Blocked& b : blocked_)
        if (x >= b.x1 && x <= b.x2 && t >= b.tIn - kTimeMargin && t <= b.tOut + kTimeMargin) return false;
    return true;
}

float Autopilot::LaneClearFor(float x, float from) const {
    float clear = kHorizon;
    for (const Blocked& b : blocked_)
        if (x >= b.x1 && x <= b.x2 && b.tOut + kTimeMargin > from) clear = std::min(clear, std::max(0.0f, b.tIn - kTimeMargin - from));
    return clear;
}

float Autopilot::ReachTime(float x0, float x) const {
    const float d = std::fabs(x - x0);
    if (d < 0.05f) return 0.0f;
    // Already leaning that way, the bike is there the sooner.
    const float along = (x > x0 ? bikeVx_ : -bikeVx_) / kSideSpeed;
    const float delay = kLeanDelay * (1.0f - std::clamp(along, 0.0f, 1.0f));
    return d / kSideSpeed + delay;
}

bool Autopilot::PathOpen(float x0, float x1) const {
    const float dir = x1 > x0 ? 1.0f : -1.0f;
    const float span = std::fabs(x1 - x0);
    for (float d = 0; d <= span + 1e-4f; d += 0.15f) {
        float x = x0 + dir * std::min(d, span);
        if (!LaneOpenAt(x, ReachTime(x0, x))) return false;
    }
    return true;
}

void Autopilot::Steer(World& world, float x, float vx) {
    const float dx = targetX_ - x;
    // How far the bike drifts on once the lean button is let go: the lean unwinds over a few
    // tenths of a second.
    const float drift = vx * vx / 37.5f;
    const bool towards = (dx < 0 && vx < -0.3f) || (dx > 0 && vx > 0.3f);
    int want = steerDir_;
    if (std::fabs(dx) <= kThere) {
        // There: a touch the other way stops a drift at once.
        want = std::fabs(vx) > 1.0f ? (vx > 0 ? -2 : 2) : 0;
    } else if (steerDir_ == (dx > 0 ? 1 : -1)) {
        if (std::fabs(dx) <= drift) want = 0;  // let it coast in
    } else if (towards && std::fabs(dx) <= drift + 0.4f) {
        want = 0;  // coasting in already
    } else {
        want = dx > 0 ? 1 : -1;
    }
    if (want == steerDir_) return;
    Hold(world, left_, "Leftmove", false);
    Hold(world, right_, "Rightmove", false);
    if (want < 0) Hold(world, left_, "Leftmove", true);
    if (want > 0) Hold(world, right_, "Rightmove", true);
    steerDir_ = want;
}

void Autopilot::Ride(World& world) {
    const bool riding = ShowingButton(world, "Accelnow") != nullptr && world.TimeScale() > 0;
    if (!riding) {
        Hold(world, left_, "Leftmove", false);
        Hold(world, right_, "Rightmove", false);
        if (Button* b = pedalButton_.Get()) b->Release();
        pedalButton_ = {};
        pedal_ = Pedal::None;
        steerDir_ = 0;
        lastTime_ = world.FrameTime();
        return;
    }
    Look(world);
    if (!haveBike_) return;
    const float x0 = bikePos_.x;

    // The best place across the road: open to get to, clear for longest, near, and with a coin
    // or a pickup on the way.
    float best = x0, bestScore = -1e9f, bestClear = 0;
    for (int i = 0; i <= 98; ++i) {
        const float c = -kRoadEdge + 0.1f * static_cast<float>(i);
        const float reach = ReachTime(x0, c);
        const bool open = PathOpen(x0, c);
        const float clear = LaneClearFor(c, reach);
        float prize = 0;
        for (size_t k = 0; k < prizes_.size(); ++k) {
            const Vector3& p = prizes_[k];  // across, along, speed along
            if (std::fabs(p.x - c) > 0.8f) continue;
            const float closing = bikeVz_ - p.z;
            const float gap = p.y - bikeMax_.z;
            if (closing <= 1.0f || gap < 0) continue;
            const float t = gap / closing;
            if (t < reach || t > clear || t > kHorizon) continue;
            prize += prizeWorth_[k] / (1.0f + t);
        }
        // Holding to the place chosen before: changing its mind mid-lean throws the lean away.
        const bool kept = std::fabs(c - targetX_) < 0.05f;
        float score = (open ? 0.0f : -1000.0f) + 10.0f * clear - 0.35f * std::fabs(c - x0) -
                      0.25f * std::fabs(c - targetX_) + (kept && open ? 4.0f : 0.0f) + 2.5f * prize -
                      (std::fabs(c) > 4.5f ? 0.3f : 0.0f);
        if (score > bestScore) {
            bestScore = score;
            best = c;
            bestClear = open ? clear : 0.0f;
        }
    }
    targetX_ = best;

    // Let a stopping touch go after one frame.
    if (std::abs(steerDir_) == 2) {
        Hold(world, left_, "Leftmove", false);
        Hold(world, right_, "Rightmove", false);
        steerDir_ = 0;
    } else {
        Steer(world, x0, bikeVx_);
    }

    // Pedals: brake when boxed in, boost on a full gauge and an open road, else cruise.
    const Image* gauge = FindWidget<Image>(world, "Boosterfillimg");
    const float energy = gauge ? gauge->fillAmount : 0.0f;
    const float hereClear = LaneClearFor(x0, 0);
    Pedal pedal = Pedal::None;
    if (bestClear < 0.9f) pedal = Pedal::Brake;
    else if (pedal_ == Pedal::Boost && energy > 0.02f && hereClear > 2.2f && bestClear > 2.2f) pedal = Pedal::Boost;
    else if (energy >= 0.99f && hereClear >= kHorizon && bestClear >= kHorizon && bikeVz_ <= kCruise + 1) pedal = Pedal::Boost;
    else if (bikeVz_ > kCruise + 2) pedal = Pedal::Brake;
    else if (bikeVz_ < kCruise - 1 && bestClear > 1.6f) pedal = Pedal::Gas;
    SetPedal(world, pedal);
}

}  // namespace lw::app
