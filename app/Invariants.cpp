#include "Invariants.h"

#include <fmt/format.h>

#include <cmath>

#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Storedprogress.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Loopcontrol.h"

namespace lw::app {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A HUD number: empty (not yet written) or an optional minus and digits.
bool Number(const std::string& s) {
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (i == s.size() && i > 0) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The first body of this object (or its first child, where vehicles keep theirs) that is not
// finite, described; empty when all is well.
std::string BadBody(const GameObject& o, const char* what) {
    const Rigidbody* body = o.GetComponent<Rigidbody>();
    const Vector3 p = o.GetTransform().Position();
    if (!Finite(p)) return fmt::format("{} \"{}\" stands at ({}, {}, {})", what, o.Name(), p.x, p.y, p.z);
    if (body && !Finite(body->Velocity()))
        return fmt::format("{} \"{}\" moves at ({}, {}, {})", what, o.Name(), body->Velocity().x, body->Velocity().y,
                           body->Velocity().z);
    return {};
}

size_t Subtree(const Transform& t) {
    size_t n = 1;
    for (const Transform* child : t.Children()) n += Subtree(*child);
    return n;
}

std::string Coins(int n) { return n == 1 ? "1 coin" : fmt::format("{} coins", n); }

}  // namespace

void Invariants::Observe(World& world, Observation& o) {
    o.time = world.RealTime();
    o.fixedTime = world.FixedTime();
    o.frame = world.FrameCount();
    const std::string& scene = world.SceneName();
    o.scene = scene == Scenes::Menu ? Observation::Scene::Menu
              : scene == Scenes::Ingame ? Observation::Scene::Ingame
                                        : Observation::Scene::Other;
    if (world.SceneLoads() != o.sceneLoads) {
        // Counted once a load; what a load carried over and still shows (an ad over the screen,
        // its own until its close button is used) is on screen, not leaked.
        o.objects = world.Objects().size();
        for (const auto& object : world.Objects())
            if (object->SurvivesLoads() && !object->GetTransform().Parent() && object->ActiveInHierarchy() &&
                object->GetComponent<Canvas>())
                o.objects -= Subtree(object->GetTransform());
    }
    o.sceneLoads = world.SceneLoads();

    o.cash = Prefs::GetInt(Storedprogress::Totalcash);
    o.unlocked = Prefs::GetInt(Storedprogress::Totalchallengesunlocked);
    o.owned = Prefs::GetString(Storedprogress::Bikesunlocked);

    o.results = false;
    o.runCoins = Gamecontrol::Collectedcoins;
    o.missionMode = Menupage::Missionmode;
    o.missionNumber = UIcontrol::Missionnumber;
    o.missionWon = false;
    o.missionReward = 0;
    o.haveBike = false;
    o.bikeRiding = false;
    o.haveRoad = false;
    o.badHud.clear();
    o.badBody.clear();
    o.activeTraffic = 0;
    o.setupFaults = Log::SetupFaultCount();
    if (o.setupFaults > 0) o.lastFault = Log::LastSetupFault();
    if (o.scene != Observation::Scene::Ingame) return;

    if (const UIcontrol* ui = UIcontrol::Obj.Get()) {
        o.results = ui->Currentpage() == "results";
        o.missionWon = Menupage::Missionmode && !ui->Challengefailed;
        o.missionReward = ui->Missionrewardpaid;
        o.runCoins = Gamecontrol::Collectedcoins - ui->Missionrewardpaid;  // the reward is among them
        const std::pair<const char*, const Text*> hud[] = {{"distance", ui->Ingamedistancetravelled},
                                                           {"speed", ui->Bikespeedtext},
                                                           {"coins", ui->Ingamecollectedcoins}};
        for (const auto& [name, text] : hud)
            if (text && !Number(text->text)) {
                o.badHud = fmt::format("the HUD's {} reads \"{}\"", name, text->text);
                break;
            }
        if (o.badHud.empty() && ui->Boosterfillimg && !std::isfinite(ui->Boosterfillimg->fillAmount))
            o.badHud = fmt::format("the HUD's booster gauge is filled to {}", ui->Boosterfillimg->fillAmount);
    }
    if (const Gamecontrol* bike = Gamecontrol::Obj.Get()) {
        o.haveBike = true;
        o.bikePosition = bike->GetTransform().Position();
        const Rigidbody* body = bike->GetGameObject().GetComponent<Rigidbody>();
        o.bikeVelocity = body ? body->Velocity() : Vector3{};
        o.bikeRiding = !Gamecontrol::Gamestopnow && !Gamecontrol::Intronow;
    }
    if (const Loopcontrol* road = Loopcontrol::Obj.Get()) {
        o.haveRoad = true;
        // A piece is laid centred where the road says it is.
        o.roadEnd = road->Trackpos.z + 0.5f * static_cast<float>(road->Addeddistance);
    }
    if (const AIcontrol* rival = AIcontrol::Obj.Get()) o.badBody = BadBody(rival->GetGameObject(), "the rival");
    if (const AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get()) {
        o.activeTraffic = traffic->ActiveVehicleCount();
        for (const GameObject* root : traffic->Allvehilces) {
            if (!o.badBody.empty()) break;
            if (!root->ActiveInHierarchy()) continue;
            o.badBody = BadBody(*root, "the vehicle");
            if (o.badBody.empty() && !root->GetTransform().Children().empty())
                o.badBody = BadBody(root->GetTransform().Children()[0]->GetGameObject(), "the vehicle");
        }
    }
}

std::optional<Broken> Invariants::Check(const Observation& now) {
    if (first_) {
        last_ = now;
        first_ = false;
        unlockedAtStart_ = now.unlocked;
    }
    std::optional<Broken> broken = Faults(now);
    if (!broken) broken = Progress(now);
    if (!broken) broken = Scenes(now);
    if (!broken) broken = Ride(now);
    last_ = now;
    return broken;
}

std::optional<Broken> Invariants::Faults(const Observation& now) {
    if (now.setupFaults > faultsSeen_) {
        faultsSeen_ = now.setupFaults;
        return Broken{"set-up", now.lastFault};
    }
    return std::nullopt;
}

std::optional<Broken> Invariants::Scenes(const Observation& now) {
    const bool newScene = now.sceneLoads != last_.sceneLoads;
    if (newScene && inRun_) {
        // Leaving a run: a results page that was seen credited the run's coins.
        if (resultsSeen_ && credits_ == 0 && expectedCredit_ > 0)
            return Broken{"cash", fmt::format("the results page never credited the run's {}", Coins(expectedCredit_))};
        // Its next button may come in the same moment as the page itself (two fingers): then
        // the page was never drawn, but the coins must still be in the cash.
        if (!resultsSeen_ && credits_ == 0 && last_.runCoins > 0)
            return Broken{"cash", fmt::format("the run ended with its {} never credited", Coins(last_.runCoins))};
        inRun_ = false;
    }
    if (newScene && now.scene == Observation::Scene::Ingame) {
        inRun_ = true;
        ++runs_;
        resultsSeen_ = false;
        credits_ = 0;
        expectedCredit_ = 0;
        unlockedAtStart_ = now.unlocked;
        unlockRises_ = 0;
    }
    if (newScene && now.scene == Observation::Scene::Menu && last_.scene == Observation::Scene::Ingame) {
        // Counted as the menus are built, before any of their frames: what stands then is what the
        // load made, plus whatever survived from before.
        ++returns_;
        if (returns_ == 1) objectsAtFirstReturn_ = now.objects;
        else if (now.objects != objectsAtFirstReturn_ && (returns_ == kLeakCheckReturn || now.objects > objectsAtFirstReturn_))
            return Broken{"leak", fmt::format("the menus hold {} scene objects at return {}, {} at the first", now.objects,
                                              returns_, objectsAtFirstReturn_)};
    }
    if (now.activeTraffic > mostTraffic_) mostTraffic_ = now.activeTraffic;
    if (now.activeTraffic > kMostTraffic)
        return Broken{"traffic", fmt::format("{} vehicles drive at once (at most {})", now.activeTraffic, kMostTraffic)};
    return std::nullopt;
}

std::optional<Broken> Invariants::Progress(const Observation& now) {
    if (now.cash < 0) return Broken{"cash", fmt::format("the stored cash is {}", now.cash)};
    const bool newScene = now.sceneLoads != last_.sceneLoads;
    const bool leavingRun = newScene && inRun_;
    int rise = now.cash - last_.cash;  // both at least 0: no overflow
    // A mission's reward goes into the cash with the mission it opens, in that moment.
    if (now.unlocked > last_.unlocked && now.missionReward > 0 && rise >= now.missionReward) rise -= now.missionReward;
    if (now.results && !newScene) resultsSeen_ = true;
    if (rise > 0) {
        if (now.scene == Observation::Scene::Ingame && !newScene) {
            if (!now.results) return Broken{"cash", fmt::format("the cash rose by {} in a run, off its results page", rise)};
            if (credits_ > 0)
                return Broken{"cash", fmt::format("the results page credited cash a second time (+{})", rise)};
            if (rise != now.runCoins)
                return Broken{"cash", fmt::format("the results page credited {} for a run of {}", rise, Coins(now.runCoins))};
            ++credits_;
            expectedCredit_ = now.runCoins;
        } else if (leavingRun && credits_ == 0 && rise == last_.runCoins) {
            // The results page and its next button between two frames: credited once all the same.
            ++credits_;
        } else {
            return Broken{"cash", fmt::format("the cash rose by {} {}", rise,
                                              leavingRun ? "as the run ended, more than its coins"
                                                         : "in the menus")};
        }
    } else if (rise < 0) {
        // Only a purchase takes cash, and it takes it for a bike.
        int bought = 0;
        for (size_t i = 0; i < now.owned.size() && i < last_.owned.size(); ++i)
            if (now.owned[i] == '1' && last_.owned[i] != '1') ++bought;
        if (now.scene != Observation::Scene::Menu || bought != 1)
            return Broken{"cash", fmt::format("the cash fell by {} with {} bikes bought", -rise, bought)};
    }
    if (now.scene == Observation::Scene::Ingame && now.results && inRun_ && credits_ == 0) expectedCredit_ = now.runCoins;

    for (size_t i = 0; i < last_.owned.size(); ++i)
        if (last_.owned[i] == '1' && (i >= now.owned.size() || now.owned[i] != '1'))
            return Broken{"owned", fmt::format("bike {} was owned and is no longer", i + 1)};

    if (now.unlocked < last_.unlocked)
        return Broken{"missions", fmt::format("the unlocked missions fell from {} to {}", last_.unlocked, now.unlocked)};
    if (now.unlocked > last_.unlocked) {
        const int by = now.unlocked - last_.unlocked;
        // A completion is in a frame of its run; the run's own view of it is the last one seen
        // when the rise shows only after the run was left.
        const Observation& run = leavingRun ? last_ : now;
        if ((now.scene != Observation::Scene::Ingame && !leavingRun) || !run.missionMode)
            return Broken{"missions", fmt::format("{} missions were unlocked outside a mission", by)};
        if (by != 1 || unlockRises_ > 0)
            return Broken{"missions", fmt::format("the run unlocked {} missions", unlockRises_ + by)};
        if (!run.missionWon)
            return Broken{"missions", fmt::format("mission {} unlocked the next without being completed", run.missionNumber)};
        if (run.missionNumber + 1 < unlockedAtStart_)
            return Broken{"missions", fmt::format("mission {} unlocked one more although {} were open", run.missionNumber,
                                                  unlockedAtStart_)};
        ++unlockRises_;
    }
    return std::nullopt;
}

std::optional<Broken> Invariants::Ride(const Observation& now) {
    if (now.scene != Observation::Scene::Ingame) return std::nullopt;
    if (!now.badHud.empty()) return Broken{"finite", now.badHud};
    if (!now.badBody.empty()) return Broken{"finite", now.badBody};
    if (!now.haveBike) return std::nullopt;
    const Vector3& p = now.bikePosition;
    if (!Finite(p)) return Broken{"finite", fmt::format("the bike stands at ({}, {}, {})", p.x, p.y, p.z)};
    if (!Finite(now.bikeVelocity))
        return Broken{"finite", fmt::format("the bike moves at ({}, {}, {})", now.bikeVelocity.x, now.bikeVelocity.y,
                                            now.bikeVelocity.z)};
    // The limits hold from the first physics step of a ride: a crash may throw the bike past them,
    // and the step after the release brings it back.
    if (!now.bikeRiding) ridingSince_ = -1;
    else if (ridingSince_ < 0) ridingSince_ = now.fixedTime;
    const bool stepped = ridingSince_ >= 0 && now.fixedTime > ridingSince_;
    if (stepped && std::fabs(p.x) > kRoadHalfWidth + kLateralSlack)
        return Broken{"road", fmt::format("the bike rides at x = {} m, off the road's {} m", p.x, kRoadHalfWidth)};
    if (now.haveRoad && p.z >= now.roadEnd)
        return Broken{"road", fmt::format("the bike at z = {} m is past the road's end at {} m", p.z, now.roadEnd)};
    return std::nullopt;
}

}  // namespace lw::app
