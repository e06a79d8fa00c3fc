#include "Ride.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "Buttonnames.h"
#include "bikes/AIControlBike.h"
#include "menus/Menupage.h"
#include "menus/Pagepattern.h"
#include "menus/Profilepage.h"
#include "menus/Upgradepage.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Loopcontrol.h"

namespace lw::app {

std::string RideReport::ToJson() const {
    nlohmann::json j;
    j["seconds"] = seconds;
    j["scene"] = scene;
    j["cash"] = cash;
    j["bike"] = bike;
    if (scene == Scenes::Ingame) {
        j["distance"] = distance;
        j["speed"] = speed;
        j["pieces_laid"] = piecesLaid;
        j["vehicles_created"] = vehiclesCreated;
        j["vehicles_reused"] = vehiclesReused;
        j["vehicles_active"] = vehiclesActive;
        j["pool"] = pool;
        j["coin_sets"] = coinSets;
        j["pickups"] = pickups;
        j["traffic_period"] = trafficPeriod;
        j["random_gap"] = randomGap;
    } else if (scene == Scenes::Wheelride) {
        j["speed"] = speed;
        j["distance_m"] = distanceMetres;
        j["gear"] = gear;
        j["engine_rpm"] = engineRpm;
        j["wheelie"] = wheelie;
    } else if (scene == Scenes::Menu) {
        j["page"] = page;
        j["owned"] = owned;
    }
    if (!missed.empty()) j["missed_presses"] = missed;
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

    if (options.mode == "wheels") {
        if (!World::Current().LoadSceneNow(Scenes::Wheelride)) {
            error = "the wheel bike's scene could not be built";
            return false;
        }
        return true;
    }
    if (!World::Current().LoadSceneNow(Scenes::Ingame)) {
        error = "the run's scene could not be built";
        return false;
    }
    return true;
}

bool StartGame(const RideOptions& options, std::string& error) {
    if (!options.menus) return StartRide(options, error);
    if (!World::Current().LoadSceneNow(Scenes::Menu)) {
        error = "the menu scene could not be built";
        return false;
    }
    return true;
}

bool CheckPresses(const RideOptions& options, std::string& error) {
    for (const Press& p : options.presses)
        if (!content::IsKnownButtonName(p.control)) {
            error = "--press: the game has no button named \"" + p.control + "\"";
            return false;
        }
    return true;
}

void FillReport(RideReport& report) {
    World& world = World::Current();
    report.seconds = world.RealTime();
    report.scene = world.SceneName();
    report.cash = Upgradepage::CheckCash();
    report.bike = Upgradepage::Bikeindexvalue + 1;
    if (report.scene == Scenes::Ingame) {
        report.distance = Gamecontrol::Travelleddistance;
        if (Gamecontrol::Obj)
            if (auto* body = Gamecontrol::Obj->GetGameObject().GetComponent<Rigidbody>())
                report.speed = body->Velocity().Magnitude();
        if (Loopcontrol::Obj && Loopcontrol::Obj->Addeddistance > 0)
            report.piecesLaid =
                static_cast<int>(std::lround(Loopcontrol::Obj->Trackpos.z / Loopcontrol::Obj->Addeddistance));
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
    } else if (report.scene == Scenes::Wheelride) {
        if (AIControl* bike = world.FindObjectOfType<AIControl>()) {
            if (auto* body = bike->GetGameObject().GetComponent<Rigidbody>()) report.speed = body->Velocity().Magnitude();
            report.distanceMetres = bike->GetTransform().Position().z;
            report.gear = bike->currentGear;
            report.engineRpm = std::round(static_cast<double>(bike->motorRPM) * 10) / 10;
            report.wheelie = std::round(static_cast<double>(bike->WheelieSeconds()) * 1000) / 1000;
        }
    } else if (report.scene == Scenes::Menu) {
        // The profile page sits over the garage while it asks for the name.
        if (Profilepage::Obj && Profilepage::Obj->GetGameObject().ActiveInHierarchy()) report.page = "Profilepage";
        else if (Pagepattern* page = Pagepattern::Showing(world)) report.page = std::string(page->Pagename());
        report.owned = Prefs::GetString(Upgradepage::Bikesunlocked);
    }
}

bool DriveWheelBike(World& world, const WheelTouch& touch) {
    AIControl* bike = world.FindObjectOfType<AIControl>();
    if (!bike) return false;
    bike->controlMode = ControlMode::touch;
    bike->accelFwd = Clamp(touch.accelFwd, 0.0f, 1.0f);
    bike->accelBack = Clamp(touch.accelBack, -1.0f, 0.0f);
    bike->steerAmount = Clamp(touch.steerAmount, -1.0f, 1.0f);
    bike->brake = touch.brake;
    bike->shift = touch.shift;
    return true;
}

int RunRide(const RideOptions& options, RideReport& report, std::string& error) {
    if (!CheckPresses(options, error)) return 2;
    if (!StartGame(options, error)) return 1;
    World& world = World::Current();
    ScriptPlayer script(options.presses, options.typings, options.keys);
    script.RunUntil(world, options.seconds);
    FillReport(report);
    report.missed = script.Missed();
    return 0;
}

}  // namespace lw::app
