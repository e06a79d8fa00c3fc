#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Buttonnames.h"
#include "MissionPage.h"
#include "MissionTable.h"
#include "Script.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UISystem.h"
#include "state/Vocabulary.h"

namespace lw::app {

namespace {

// What the rider knows of its bike from riding it: how fast it leans and crosses the road, how
// fast it speeds up and slows down, how far ahead it cares to look. Not read from the game:
// learnt, as a player learns them.
constexpr float kSideSpeed = 7.5f;      // m/s across the road at full lean
constexpr float kLeanRate = 2.5f;       // full lean in 0.4 s from upright; a new lean starts upright
constexpr float kPedalRate = 20.0f;     // m/s² of the throttle and of the brake
constexpr float kBoostGain = 20.0f;     // m/s a boost adds to the speed it starts at
constexpr float kSlowest = 5.0f;        // m/s: the brake goes no lower
constexpr int kPlaces = 24;             // places each side of the middle, 0.2 m apart: to 4.8 m
constexpr float kLookAhead = 220.0f;    // m ahead it looks
constexpr float kLookBehind = 30.0f;    // m behind it keeps an eye on
constexpr float kStep = 0.04f;          // s between the steps of a plan
constexpr float kSideMargin = 0.15f;    // m kept clear beside a vehicle
constexpr float kLevelMargin = 0.03f;   // m beside a vehicle already level with the bike
constexpr float kLengthMargin = 1.2f;   // m kept clear ahead and behind
// With no way that keeps those, only what touches counts: the margins then.
constexpr float kTightSideMargin = 0.02f;   // m beside a vehicle
constexpr float kTightLevelMargin = 0.0f;   // m beside a vehicle already level with the bike
constexpr float kTightLengthMargin = 0.2f;  // m ahead and behind
constexpr float kProbe = 6.0f;          // m: a vehicle this close behind another brakes for it
constexpr float kThere = 0.06f;         // m from the chosen place that is near enough
constexpr float kCruise = 40.0f;        // m/s the rider likes
constexpr float kFollow = 20.0f;        // m/s: the traffic's pace, to wait behind it
constexpr float kTakeOfferAfter = 0.6f; // s a page shows before the rider presses on
constexpr float kNextAfter = 1.5f;      // s
constexpr float kMenuPressAfter = 0.6f; // s a menu button shows before the rider presses it
constexpr float kRampWorth = 30.0f;     // a sought ramp against a coin's 1
constexpr float kSoughtCoinWorth = 4.0f;  // a coin in a mission to collect coins, against 1 in any other run

Vector3 Lower(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Upper(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

void Tap(Button& b) {
    Ref<Button> keep = &b;
    b.Press();
    if (keep) b.Release();
    if (keep && UISystem::Pressable(b)) b.Click();  // as a finger: only what still shows
}

int ReadNumber(World& world, const char* name) {
    Text* t = FindWidget<Text>(world, name);
    return t ? std::atoi(t->text.c_str()) : 0;
}

}  // namespace

Autopilot::Autopilot(Options options) : options_(options) {
    // Room for the busiest road, so that looking at it allocates nothing once under way.
    obstacles_.reserve(256);
    prizes_.reserve(256);
    prizeWorth_.reserve(256);
    tracks_.reserve(512);
    colliders_.reserve(16);
    widgets_.reserve(256);
}

Button* Autopilot::Showing(std::string_view name) { return ShowingButton(widgets_, name); }

void Autopilot::Hold(Ref<Button>& held, const char* name, bool down) {
    if (down) {
        if (held) return;
        if (Button* b = Showing(name)) {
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
    if (name) Hold(pedalButton_, name, true);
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
        plan_ = Plan::Cruise;
        steerDir_ = 0;
        steer_ = 0;
        menuChoice_.clear();
        menuChoiceAt_ = -1;
        momentCount_ = 0;
        seekRamps_ = false;
        seekCoins_ = false;
        if (scene_ == Scenes::Ingame) ++runsBegun_;
    }
    // The wheel bike's scene has no run around it, only the bike and its touch controls.
    if (scene_ != Scenes::Menu && scene_ != Scenes::Ingame && scene_ != Scenes::Wheelride) return;
    // One look at the screen a frame, into a buffer kept from frame to frame.
    widgets_.clear();
    world.Module<UISystem>().CollectWidgets(widgets_);
    if (scene_ == Scenes::Menu) {
        Menus(world);
        return;
    }
    ReadGoal(world);
    Pages(world);
    Ride(world);
}

void Autopilot::ReadGoal(World& world) {
    // "PERFORM 3 STUNTS ": stunts are ramp jumps, so ramps are worth riding at. "COLLECT 10
    // COINS": the coins are the goal, worth a detour they are not in any other run.
    if (seekRamps_ || seekCoins_) return;
    if (const Text* goal = FindWidget<Text>(world, "MissionText")) {
        if (goal->text.rfind("PERFORM", 0) == 0) seekRamps_ = true;
        if (goal->text.rfind("COLLECT", 0) == 0) seekCoins_ = true;
    }
}

std::string Autopilot::Missionbutton(World& world) {
    const std::string name = content::ButtonName("Challengeclicked", options_.mission);
    if (ShowingButton(world, name)) return name;
    // Out of the list's window: drag the list a little each frame, as a finger would, towards
    // the mission, past the missions that show.
    Scrollbar* list = FindWidget<Scrollbar>(world, "Missionscroll");
    if (!list) return {};
    // The list shows a page of missions at a time, the pages side by side.
    const int count = static_cast<int>(content::Missions().size());
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (ShowingButton(world, content::ButtonName("Challengeclicked", i))) first = i;
    if (first < 0) return {};
    const bool back = content::MissionPageOf(options_.mission) < content::MissionPageOf(first);
    list->SetValue(std::clamp(list->value + (back ? -0.02f : 0.02f), 0.0f, 1.0f));
    return {};
}

void Autopilot::Menus(World& world) {
    if (runsBegun_ >= options_.runs) return;
    // The way into a free ride, furthest along first: the garage's play button, the day/night
    // page's choice, the mode page's free ride. A bike the garage will not ride (not owned)
    // steps back towards the first, which every player owns.
    if (freeRideChoice_.empty())
        freeRideChoice_ = content::ButtonName(options_.twoWay ? "Twowayclicked" : "Onewayclicked", options_.night);
    // A race: the profile page asks for a name before the garage's play button.
    const std::array<std::string_view, 3> freeWay{"Playbuttonclicked", freeRideChoice_, "ShowDayNightmodeselection"};
    const std::array<std::string_view, 3> raceWay{"Continuebuttonclicked", "Playbuttonclicked",
                                                  "Multiplayerbuttonclick"};
    std::string_view want;
    for (std::string_view name : options_.race ? raceWay : freeWay)
        if (Showing(name)) {
            want = name;
            break;
        }
    // In a mission the way back runs through the mission page, where the results page leads.
    if (options_.mission >= 0 && want != "Playbuttonclicked") {
        want = {};
        if (Showing("Showmodenow")) {  // the mission page's back
            missionChoice_ = Missionbutton(world);
            want = missionChoice_;
        } else if (Showing("ShowChallengeselection")) {
            want = "ShowChallengeselection";
        }
    }
    if (want.empty() && Showing("Purchasebikenow")) want = "Prevbuttonclicked";
    if (want != menuChoice_) {
        menuChoice_ = want;
        menuChoiceAt_ = world.RealTime();
    }
    if (want.empty() || world.RealTime() - menuChoiceAt_ + 1e-9 < kMenuPressAfter) return;
    if (want == "Continuebuttonclicked") TypeName(world);
    if (Button* b = Showing(want)) Tap(*b);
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
    Button* resume = Showing("Resumegamenow");
    Button* next = Showing("Nextbuttonclicked");
    const bool pressNext = runsBegun_ < options_.runs;
    bool offer = (resume && resumesTaken_ < options_.resumes) || (next && pressNext);
    bool tapped = false;
    if (!offer) {
        pageShownAt_ = -1;
    } else {
        if (pageShownAt_ < 0) pageShownAt_ = now;
        if (resume && resumesTaken_ < options_.resumes && now - pageShownAt_ >= kTakeOfferAfter) {
            Tap(*resume);
            ++resumesTaken_;
            pageShownAt_ = -1;
            tapped = true;
        } else if (next && pressNext && now - pageShownAt_ >= kNextAfter) {
            Tap(*next);
            pageShownAt_ = -1;
            tapped = true;
        }
    }
    // Steer by the arrow buttons: switch to them when the HUD offers them.
    if (!tapped)
        if (Button* toArrows = Showing("ShowTitlcontrol")) {
            Tap(*toArrows);
            tapped = true;
        }
    if (tapped) {
        // A press changes what shows: look again.
        widgets_.clear();
        world.Module<UISystem>().CollectWidgets(widgets_);
    }
}

float Autopilot::Velocity(const GameObject& o, const Vector3& at, uint64_t frame, double now) {
    Track* found = nullptr;
    Track* free = nullptr;
    for (Track& t : tracks_) {
        if (t.object == &o) {
            found = &t;
            break;
        }
        if (!free && t.frame + 1 < frame) free = &t;
    }
    if (!found || found->frame + 1 != frame) {
        // New, or out of sight for a while: seen afresh.
        Track fresh{&o, at, 20.0f, frame, now};
        if (found) *found = fresh;
        else if (free) *free = fresh;
        else tracks_.push_back(fresh);
        return fresh.vz;
    }
    Track& t = *found;
    t.frame = frame;
    // Measured over a quarter second or more: positions move in physics steps, not frames, and
    // over a shorter span one step more or less reads as metres a second.
    const double span = now - t.since;
    if (span >= 0.25) {
        float v = static_cast<float>((at.z - t.position.z) / span);
        // A jump is a vehicle put back on the road elsewhere, not a speed.
        if (std::fabs(v) < 120.0f) t.vz = t.vz + (v - t.vz) * 0.7f;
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
    const double dt = lastTime_ > 0 ? std::max(0.0, now - lastTime_) : 0.0;
    lastTime_ = now;
    // The lean as the rider's thumbs know it: a held lean button leans on at its pace, none
    // lets it come upright at the same pace.
    const float lean = static_cast<float>(dt) * kLeanRate;
    if (steerDir_ == 1 || steerDir_ == -1) steer_ = std::clamp(steer_ + static_cast<float>(steerDir_) * lean, -1.0f, 1.0f);
    else steer_ = steer_ > 0 ? std::max(0.0f, steer_ - lean) : std::min(0.0f, steer_ + lean);

    GameObject* bike = world.FindWithTag(Tags::Player);
    haveBike_ = bike != nullptr;
    if (!bike) return;
    // The bike as it strikes: the box round all its boxes, which follow the drawn bike, rider and
    // arms. The arms and bar reach widest, and the bot takes that width at every height, as it
    // takes each vehicle's widest (its mirrors) at every height: on the safe side by no more
    // than a lean's error over the seconds it plans.
    BoundingBox box{bike->GetTransform().Position(), {0.7f, 1.3f, 2.0f}};
    bikeMin_ = box.Min();
    bikeMax_ = box.Max();
    colliders_.clear();
    bike->GetComponents(colliders_);
    bool anyBox = false;
    for (Collider* c : colliders_) {
        if (c->IsTrigger() || !c->Enabled()) continue;
        BoundingBox b = c->Bounds();
        bikeMin_ = anyBox ? Lower(bikeMin_, b.Min()) : b.Min();
        bikeMax_ = anyBox ? Upper(bikeMax_, b.Max()) : b.Max();
        anyBox = true;
    }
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
    // The speedometer shows whole m/s, rounded up.
    bikeVz_ = std::max(0.0f, static_cast<float>(ReadNumber(world, "Bikespeedtext")) - 0.5f);

    for (const auto& owned : world.Objects()) {
        const GameObject& o = *owned;
        if (o.Destroyed() || !o.ActiveInHierarchy()) continue;
        const bool vehicle = o.CompareTag(Tags::AI) || o.CompareTag(Tags::Ramp);
        const bool coin = o.CompareTag(Tags::Coin);
        const bool pickup = o.CompareTag(Tags::Booster) || o.CompareTag(Tags::Magnet);
        if (!vehicle && !coin && !pickup) continue;
        const Vector3 at = o.GetTransform().Position();
        if (at.z < bikePos_.z - kLookBehind || at.z > bikePos_.z + kLookAhead) continue;
        float vz = Velocity(o, at, frame_, now);
        if (vehicle) {
            colliders_.clear();
            o.GetComponents(colliders_);
            Seen s{at, at, vz};
            bool any = false;
            for (Collider* c : colliders_) {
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
            prizeWorth_.push_back(seekCoins_ ? kSoughtCoinWorth : 1.0f);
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
    // A vehicle close behind a slower one brakes hard for it (and one close behind the bike
    // brakes for the bike): expect it to go no faster than what is ahead of it.
    for (Seen& s : obstacles_) {
        const float cx = (s.min.x + s.max.x) * 0.5f;
        const bool back = s.vz < 0;  // oncoming: its front faces the bike
        for (const Seen& o : obstacles_) {
            if (&o == &s || cx < o.min.x || cx > o.max.x || (o.vz < 0) != back) continue;
            const float gap = back ? s.min.z - o.max.z : o.min.z - s.max.z;
            if (gap >= -0.5f && gap <= kProbe) s.lead = std::min(s.lead, back ? -o.vz : o.vz);
        }
        if (!back && cx >= bikeMin_.x && cx <= bikeMax_.x && bikeMin_.z - s.max.z >= -0.5f && bikeMin_.z - s.max.z <= kProbe)
            s.lead = std::min(s.lead, bikeVz_);
    }
}

void Autopilot::Make(Plan plan, int arrive, bool boosting, Course& out) const {
    constexpr int kTrySteps = 20;  // steps of speeding up in a try before it brakes
    // A boost jumps the speed at once. Let go, it leaves the bike somewhere between its top
    // speed and the boost's, which the rider cannot tell apart: count on the worse, that it
    // keeps the speed it has.
    float v = plan == Plan::Boost && !boosting ? bikeVz_ + kBoostGain : bikeVz_;
    float z = 0;
    out.z[0] = 0;
    out.v[0] = v;
    const float dv = kPedalRate * kStep;
    auto toward = [&](float target) { v = v < target ? std::min(target, v + dv) : std::max(target, v - dv); };
    for (int k = 1; k <= kSteps; ++k) {
        switch (plan) {
            case Plan::Cruise: toward(kCruise); break;
            case Plan::Hold: break;
            case Plan::Follow: v = std::max(std::min(v, kFollow), v - dv); break;
            case Plan::Stop: v = std::max(kSlowest, v - dv); break;
            case Plan::Boost: break;  // held at the boost's speed, and after it no slower
            case Plan::Overtake:
                if (k > arrive) toward(kCruise);
                break;
            case Plan::Try:
            case Plan::OvertakeTry:
                if (k > arrive + kTrySteps) v = std::max(std::min(v, kFollow), v - dv);  // as Follow
                else if (k > arrive) toward(kCruise);
                break;
        }
        z += v * kStep;
        out.z[static_cast<size_t>(k)] = z;
        out.v[static_cast<size_t>(k)] = v;
    }
}

void Autopilot::Across(float x, std::array<float, kSteps + 1>& out) const {
    float at = bikePos_.x, lean = steer_;
    const float d = x - at;
    int dir = std::fabs(d) <= kThere ? 0 : (d > 0 ? 1 : -1);
    // A lean button pressed anew sets the bike upright before it leans; reaching the place, a
    // touch of a button stops it there.
    if (dir != steerDir_) lean = 0;
    out[0] = at;
    for (int k = 1; k <= kSteps; ++k) {
        if (dir != 0) {
            lean = std::clamp(lean + static_cast<float>(dir) * kLeanRate * kStep, -1.0f, 1.0f);
            at += lean * kSideSpeed * kStep;
            if ((at - x) * static_cast<float>(dir) >= 0) {
                at = x;
                dir = 0;
                lean = 0;
            }
        }
        out[static_cast<size_t>(k)] = std::clamp(at, -5.0f, 5.0f);
    }
}

float Autopilot::FirstContact(const std::array<float, kSteps + 1>& across, const Course& course, bool tight) const {
    // With room to spare it keeps its margins; with none, only touching counts.
    const float sideMargin = tight ? kTightSideMargin : kSideMargin;
    const float levelMargin = tight ? kTightLevelMargin : kLevelMargin;
    const float lengthMargin = tight ? kTightLengthMargin : kLengthMargin;
    const float half = (bikeMax_.x - bikeMin_.x) * 0.5f;
    const float front = bikeMax_.z - bikePos_.z, rear = bikePos_.z - bikeMin_.z;
    for (int k = 1; k <= kSteps; ++k) {
        const float t = static_cast<float>(k) * kStep;
        const size_t i = static_cast<size_t>(k);
        const float x = across[i], z = bikePos_.z + course.z[i];
        for (const Seen& s : obstacles_) {
            // Level with the bike now: it closes only the road it stands on, or the bike would
            // have struck it already.
            const bool level = s.min.z <= bikeMax_.z && s.max.z >= bikeMin_.z;
            const float side = (level ? levelMargin : sideMargin) + half;
            if (x + side < s.min.x || x - side > s.max.x) continue;
            // Braking behind a slower one, it goes no faster than that from a moment on.
            float moved = s.vz * t;
            if (s.lead < s.vz) moved = s.vz * std::min(t, 0.15f) + s.lead * std::max(0.0f, t - 0.15f);
            if (z + front + lengthMargin < s.min.z + moved || z - rear - lengthMargin > s.max.z + moved) continue;
            return t - kStep;
        }
    }
    return static_cast<float>(kSteps) * kStep;
}

float Autopilot::Prizes(const std::array<float, kSteps + 1>& across, const Course& course) const {
    float worth = 0;
    for (size_t p = 0; p < prizes_.size(); ++p) {
        const Vector3& prize = prizes_[p];  // across, along, speed along
        for (int k = 1; k <= kSteps; ++k) {
            const size_t i = static_cast<size_t>(k);
            const float t = static_cast<float>(k) * kStep;
            const float ahead = prize.y + prize.z * t - (bikePos_.z + course.z[i]);
            if (ahead > 0) continue;  // not reached yet
            if (ahead > -(bikeMax_.z - bikeMin_.z) - 1.0f && std::fabs(across[i] - prize.x) < 0.8f)
                worth += prizeWorth_[p] / (1.0f + t);
            break;
        }
    }
    return worth;
}

float Autopilot::Room(float x, float v) const {
    const float half = (bikeMax_.x - bikeMin_.x) * 0.5f + kSideMargin;
    const float horizon = static_cast<float>(kSteps) * kStep;
    float room = 4.0f;
    for (const Seen& s : obstacles_) {
        if (x + half < s.min.x || x - half > s.max.x || s.max.z < bikeMin_.z) continue;
        const float closing = v - std::min(s.vz, s.lead);
        if (closing <= 0.5f) continue;
        const float gap = s.min.z - bikeMax_.z - kLengthMargin;
        room = std::min(room, std::max(0.0f, gap / closing - horizon));
    }
    return room;
}

void Autopilot::Steer(World& world, float x) {
    const float dx = targetX_ - x;
    int want = std::fabs(dx) <= kThere ? 0 : (dx > 0 ? 1 : -1);
    // Within a frame's lean of the place: stop there rather than run past it.
    if (want != 0 && want == steerDir_ && std::fabs(dx) <= std::fabs(steer_) * kSideSpeed / 60.0f) want = 0;
    if (want == steerDir_ && !(want == 0 && steer_ != 0)) return;
    Hold(left_, "Leftmove", false);
    Hold(right_, "Rightmove", false);
    if (want == 0) {
        // A touch of a lean button sets the bike upright at once; let go, it stays so.
        if (Button* b = Showing(steer_ > 0 ? "Rightmove" : "Leftmove")) {
            b->Press();
            b->Release();
        }
        steer_ = 0;
    } else {
        Hold(want < 0 ? left_ : right_, want < 0 ? "Leftmove" : "Rightmove", true);
        steer_ = 0;  // a press starts the lean from upright
    }
    steerDir_ = want;
}

void Autopilot::SteerWheels(float x, float vx) {
    // The wheel bike's leans move a line it is steered onto, and it runs on past a let-go lean
    // by its own motion; a touch the other way, let go the next frame, stops that at once.
    if (std::abs(steerDir_) == 2) {
        Hold(left_, "Leftmove", false);
        Hold(right_, "Rightmove", false);
        steerDir_ = 0;
        return;
    }
    const float dx = targetX_ - x;
    const float drift = vx * vx / 37.5f;  // m it runs on once the lean is let go
    const bool towards = (dx < 0 && vx < -0.3f) || (dx > 0 && vx > 0.3f);
    int want = steerDir_;
    if (std::fabs(dx) <= kThere) {
        want = std::fabs(vx) > 1.0f ? (vx > 0 ? -2 : 2) : 0;
    } else if (steerDir_ == (dx > 0 ? 1 : -1)) {
        if (std::fabs(dx) <= drift) want = 0;  // let it coast in
    } else if (towards && std::fabs(dx) <= drift + 0.4f) {
        want = 0;  // coasting in already
    } else {
        want = dx > 0 ? 1 : -1;
    }
    if (want == steerDir_) return;
    Hold(left_, "Leftmove", false);
    Hold(right_, "Rightmove", false);
    if (want < 0) Hold(left_, "Leftmove", true);
    if (want > 0) Hold(right_, "Rightmove", true);
    steerDir_ = want;
}

void Autopilot::Ride(World& world) {
    const bool riding = Showing("Accelnow") != nullptr && world.TimeScale() > 0;
    if (!riding) {
        Hold(left_, "Leftmove", false);
        Hold(right_, "Rightmove", false);
        if (Button* b = pedalButton_.Get()) b->Release();
        pedalButton_ = {};
        pedal_ = Pedal::None;
        steerDir_ = 0;
        steer_ = 0;
        lastTime_ = world.FrameTime();
        return;
    }
    Look(world);
    if (!haveBike_) return;
    const float x0 = bikePos_.x;
    const Image* gauge = FindWidget<Image>(world, "Boosterfillimg");
    const float energy = gauge ? gauge->fillAmount : 0.0f;
    const bool boosting = pedal_ == Pedal::Boost;

    // Each way of working the pedals, as the speed it gives over the next seconds; those that
    // wait for the bike to stand in its new place are made for each place.
    for (int p = 0; p < kPlans; ++p) {
        const Plan plan = static_cast<Plan>(p);
        if (plan != Plan::Overtake && plan != Plan::OvertakeTry) Make(plan, 0, boosting, courses_[static_cast<size_t>(p)]);
    }

    // The best place across the road and way of riding there: the one that meets nothing for
    // longest; among those that meet nothing, near, steady, at the speed it likes, with room
    // beyond the look-ahead and coins or a pickup on the way.
    const float horizon = static_cast<float>(kSteps) * kStep;
    float best = x0, bestScore = -1e9f, bestClear = 0;
    Plan bestPlan = Plan::Stop;
    bool bestOpen = false;  // the best way so far meets nothing in the look-ahead
    // With no way that keeps its margins, the one that touches nothing for longest.
    for (const bool tight : {false, true}) {
        if (tight && bestOpen) break;
        bestScore = -1e9f;
        // Places every 0.2 m from the middle of the road out to its edges.
        for (int i = -kPlaces; i <= kPlaces; ++i) {
            const float c = 0.2f * static_cast<float>(i);
            Across(c, across_);
            const bool kept = std::fabs(c - targetX_) < 0.31f;
            // On the way already: turning back throws the lean away, so keep on while it stays open.
            const float d = c - x0;
            const bool onTheWay = steerDir_ != 0 && std::fabs(d) > kThere && (d > 0 ? 1 : -1) == steerDir_;
            // Where the bike ends up: within a hair of it, the bike stays where it is.
            const float room = Room(across_[kSteps], kCruise);
            for (int p = 0; p < kPlans; ++p) {
                const Plan plan = static_cast<Plan>(p);
                // A boost starts on a full gauge, from the cruise and riding straight: from lower
                // down it jumps to the bike's top speed, further than the rider can judge, and
                // mid-lean it leaves no time to undo the lean.
                if (plan == Plan::Boost && !boosting &&
                    (energy < 0.99f || bikeVz_ < kCruise - 1.0f || steerDir_ != 0 || std::fabs(d) > 0.25f))
                    continue;
                if (plan == Plan::Boost && energy <= 0.02f) continue;
                if (plan == Plan::Overtake || plan == Plan::OvertakeTry) {
                    int arrive = 0;
                    while (arrive < kSteps && across_[static_cast<size_t>(arrive)] != c) ++arrive;
                    if (arrive == 0 || arrive >= kSteps || bikeVz_ >= kCruise - 1) continue;  // no different from Cruise
                    Make(plan, arrive, boosting, courses_[static_cast<size_t>(p)]);
                }
                const Course& course = courses_[static_cast<size_t>(p)];
                const float clear = FirstContact(across_, course, false);
                float score = 100.0f * clear;
                if (tight) {
                    score = 100.0f * FirstContact(across_, course, true) + 10.0f * clear;
                    if (plan == Plan::Stop || plan == Plan::Follow) score += 1.0f;  // slow down and let it come later
                } else if (clear >= horizon) {
                    float mean = 0;
                    for (float v : course.v) mean += v;
                    mean /= static_cast<float>(course.v.size());
                    // Slower than it likes is distance lost: worth a detour, not a crash.
                    // A new place each frame would leave the bike never arriving: the one chosen
                    // before stays unless another is clearly better.
                    score += 2.0f * room - 2.0f * std::max(0.0f, kCruise - mean) - 0.35f * std::fabs(c - x0) -
                             1.0f * std::fabs(c - targetX_) + (kept ? 3.0f : 0.0f) + (onTheWay ? 4.0f : 0.0f) +
                             2.5f * Prizes(across_, course) - (std::fabs(c) > 4.5f ? 0.3f : 0.0f);
                    switch (plan) {
                        case Plan::Cruise: break;
                        case Plan::Hold: score -= 0.5f; break;
                        case Plan::Follow: score -= 2.0f; break;
                        case Plan::Stop: score -= 4.0f; break;
                        case Plan::Boost: score += 1.0f; break;
                        case Plan::Overtake: score -= 0.3f; break;
                        case Plan::Try: case Plan::OvertakeTry: score -= 0.6f; break;
                    }
                    if (plan == plan_) score += 0.5f;
                    // The wheel bike wanders a metre or two about the line it is steered on: it
                    // keeps to the middle of the road, where that stays on the tarmac.
                    if (scene_ == Scenes::Wheelride) score -= 1.5f * std::fabs(c);
                } else if (plan == Plan::Stop || plan == Plan::Follow) {
                    score += 1.0f;
                }
                // A way that meets nothing beats every way that meets something, however slow:
                // else a near miss outscores an open way behind slow traffic, the fallback below
                // runs, its Follow wins a frame, and the lean begun the frame before is lost.
                const bool open = clear >= horizon;
                if (!tight && open != bestOpen) {
                    if (!open) continue;
                    bestScore = -1e9f;
                    bestOpen = true;
                }
                if (score > bestScore) {
                    bestScore = score;
                    best = c;
                    bestPlan = plan;
                    bestClear = clear;
                }
            }
        }
    }
    targetX_ = best;
    plan_ = bestPlan;
    if (scene_ == Scenes::Wheelride) SteerWheels(x0, bikeVx_);
    else Steer(world, x0);

    Pedal pedal = Pedal::None;
    switch (bestPlan) {
        case Plan::Cruise:
        case Plan::Try:
            pedal = bikeVz_ < kCruise - 0.5f ? Pedal::Gas : bikeVz_ > kCruise + 1.5f ? Pedal::Brake : Pedal::None;
            break;
        case Plan::OvertakeTry:
        case Plan::Hold: pedal = Pedal::None; break;
        case Plan::Follow: pedal = bikeVz_ > kFollow + 0.5f ? Pedal::Brake : Pedal::None; break;
        case Plan::Stop: pedal = Pedal::Brake; break;
        case Plan::Boost: pedal = Pedal::Boost; break;
        case Plan::Overtake: pedal = Pedal::None; break;
    }
    SetPedal(world, pedal);
    Remember(world.FrameTime(), bestClear, Room(x0, bikeVz_), energy);
}

void Autopilot::Remember(double now, float clear, float room, float energy) {
    Moment& m = moments_[momentCount_ % moments_.size()];
    ++momentCount_;
    m = Moment{now, bikePos_.x, bikeVx_, bikeVz_, targetX_, clear, room, energy, static_cast<int>(pedal_), steerDir_, 0, static_cast<int>(plan_), {}};
    // The nearest ahead, by the gap to their backs.
    for (const Seen& s : obstacles_) {
        const float gap = s.min.z - bikeMax_.z;
        if (s.max.z < bikeMin_.z) continue;
        Glimpse g{s.min.x, s.max.x, gap, s.vz};
        int n = std::min(m.seen, static_cast<int>(m.ahead.size()));
        int at = n;
        while (at > 0 && m.ahead[static_cast<size_t>(at - 1)].gap > gap) --at;
        if (at >= static_cast<int>(m.ahead.size())) continue;
        for (int k = std::min(n, static_cast<int>(m.ahead.size()) - 1); k > at; --k)
            m.ahead[static_cast<size_t>(k)] = m.ahead[static_cast<size_t>(k - 1)];
        m.ahead[static_cast<size_t>(at)] = g;
        m.seen = std::min(m.seen + 1, static_cast<int>(m.ahead.size()));
    }
}

std::string Autopilot::LastSecond() const {
    static constexpr const char* kPedals[] = {"none", "gas", "brake", "boost"};
    static constexpr const char* kPlanNames[] = {"cruise", "hold", "follow", "stop", "boost", "overtake", "try", "overtake-try"};
    std::string out;
    const size_t kept = std::min(momentCount_, moments_.size());
    char line[160];
    for (size_t i = momentCount_ - kept; i < momentCount_; ++i) {
        const Moment& m = moments_[i % moments_.size()];
        std::snprintf(line, sizeof line, "t %.3f x %.2f vx %.2f v %.1f target %.2f clear %.2f room %.2f energy %.2f %s %s steer %d |",
                      m.time, m.x, m.vx, m.vz, m.target, m.clear, m.room, m.energy,
                      kPlanNames[std::clamp(m.plan, 0, kPlans - 1)], kPedals[std::clamp(m.pedal, 0, 3)], m.steer);
        out += line;
        for (int k = 0; k < m.seen; ++k) {
            const Glimpse& g = m.ahead[static_cast<size_t>(k)];
            std::snprintf(line, sizeof line, " [%.1f..%.1f at %.1f m, %.1f m/s]", g.x1, g.x2, g.gap, g.vz);
            out += line;
        }
        out += '\n';
    }
    return out;
}

}  // namespace lw::app
