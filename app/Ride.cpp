#include "Ride.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UISystem.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Loopcontrol.h"

namespace lw::app {

namespace {
bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}
}  // namespace

bool ParsePress(const std::string& text, Press& out, std::string& error) {
    size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        error = "--press takes NAME@T or NAME@T1-T2 (seconds), not \"" + text + "\"";
        return false;
    }
    out.control = text.substr(0, at);
    std::string times = text.substr(at + 1);
    size_t dash = times.find('-');
    if (dash == std::string::npos) {
        out.tap = true;
        if (!ParseSeconds(times, out.from)) {
            error = "--press " + text + ": \"" + times + "\" is not a time in seconds";
            return false;
        }
        out.to = out.from;
        return true;
    }
    out.tap = false;
    if (!ParseSeconds(times.substr(0, dash), out.from) || !ParseSeconds(times.substr(dash + 1), out.to)) {
        error = "--press " + text + ": \"" + times + "\" is not a span T1-T2 in seconds";
        return false;
    }
    if (out.to <= out.from) {
        error = "--press " + text + ": the end of the span must come after its start";
        return false;
    }
    return true;
}

std::string RideReport::ToJson() const {
    nlohmann::json j;
    j["seconds"] = seconds;
    j["distance"] = distance;
    j["speed"] = speed;
    j["bike"] = bike;
    j["pieces_laid"] = piecesLaid;
    j["vehicles_created"] = vehiclesCreated;
    j["vehicles_reused"] = vehiclesReused;
    j["vehicles_active"] = vehiclesActive;
    j["pool"] = pool;
    j["coin_sets"] = coinSets;
    j["pickups"] = pickups;
    j["traffic_period"] = trafficPeriod;
    j["random_gap"] = randomGap;
    return j.dump();
}

bool StartRide(const RideOptions& options, std::string& error) {
    // What the menus would have chosen for a free ride.
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
    Menupage::Nightmode = options.night;
    Menupage::Checkistwoway = options.twoWay;
    Upgradepage::Bikeindexvalue = options.bike - 1;
    UIcontrol::IsTilt = !options.arrows;

    if (!World::Current().LoadSceneNow(Scenes::Ingame)) {
        error = "the run's scene could not be built";
        return false;
    }
    return true;
}

bool PressScript::Bind(World& world, const std::vector<Press>& presses, std::string& error) {
    held_.clear();
    startRealTime_ = world.RealTime();
    for (const Press& p : presses) {
        Button* b = FindWidget<Button>(world, p.control, true);
        if (!b) {
            error = "--press: the HUD has no control named \"" + p.control + "\"";
            return false;
        }
        held_.push_back({b, p});
    }
    return true;
}

void PressScript::BeforeFrame(World& world) {
    const double now = world.TimeSinceSceneLoad();
    for (Held& h : held_) {
        if (h.done || !h.button) continue;
        if (!h.down && now + 1e-9 >= h.press.from) {
            h.button->Press();
            h.down = true;
        }
        if (h.down && now + 1e-9 >= h.press.to) {
            h.button->Release();
            if (h.press.tap) h.button->Click();
            h.done = true;
        }
    }
}

void PressScript::RunUntil(World& world, double seconds) {
    // Counted in real time, as a screenshot's moment is: a paused run still reaches it.
    const double frame = 1.0 / 60.0;
    while (world.RealTime() - startRealTime_ + frame * 0.5 < seconds) {
        BeforeFrame(world);
        world.Frame(frame);
    }
}

int RunRide(const RideOptions& options, RideReport& report, std::string& error) {
    if (!StartRide(options, error)) return 1;
    World& world = World::Current();
    PressScript script;
    if (!script.Bind(world, options.presses, error)) return 2;
    script.RunUntil(world, options.seconds);

    report.seconds = world.TimeSinceSceneLoad();
    report.bike = options.bike;
    report.distance = Gamecontrol::Travelleddistance;
    if (Gamecontrol::Obj)
        if (auto* body = Gamecontrol::Obj->GetGameObject().GetComponent<Rigidbody>())
            report.speed = body->Velocity().Magnitude();
    if (Loopcontrol::Obj && Loopcontrol::Obj->Addeddistance > 0)
        report.piecesLaid = static_cast<int>(std::lround(Loopcontrol::Obj->Trackpos.z / Loopcontrol::Obj->Addeddistance));
    if (const AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get()) {
        report.vehiclesCreated = static_cast<int>(traffic->Allvehilces.size());
        report.vehiclesReused = traffic->Vehiclesreused;
        report.vehiclesActive = traffic->ActiveVehicleCount();
        report.pool = static_cast<int>(traffic->Poolvehicles.size());
        report.coinSets = static_cast<int>(traffic->Coinsets.size());
        report.pickups = static_cast<int>(traffic->Boosters.size());
        // Printed as the decimals they stand for (0.55, not 0.550000011920929).
        report.trafficPeriod = std::round(static_cast<double>(traffic->AIgeneratetime) * 1e6) / 1e6;
        report.randomGap = std::round(static_cast<double>(traffic->randomgap) * 1e6) / 1e6;
    }
    return 0;
}

}  // namespace lw::app
