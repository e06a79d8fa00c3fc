#include "Ride.h"

#include <nlohmann/json.hpp>

#include <cmath>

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
// s between leaving the results page and the next run, as the garage's play button waits.
constexpr double kPlayDelay = 0.15;
}  // namespace

std::string RideReport::ToJson() const {
    nlohmann::json j;
    j["seconds"] = seconds;
    j["scene"] = scene;
    j["cash"] = cash;
    if (inRun) {
        j["distance"] = distance;
        j["speed"] = speed;
        j["bike"] = bike;
        j["pieces_laid"] = piecesLaid;
        j["health"] = health;
        j["coins"] = coins;
        j["overtakes"] = overtakes;
        j["heavy_overtakes"] = heavyOvertakes;
        j["stunts"] = stunts;
        j["crashes"] = crashes;
        j["stopped"] = stopped;
        j["page"] = page;
        j["result"] = result ? nlohmann::json(*result) : nlohmann::json(nullptr);
        j["first_crash"] = firstCrash ? nlohmann::json(*firstCrash) : nlohmann::json(nullptr);
        j["runs"] = runs;
        j["vehicles_created"] = vehiclesCreated;
        j["vehicles_reused"] = vehiclesReused;
        j["vehicles_active"] = vehiclesActive;
        j["pool"] = pool;
        j["coin_sets"] = coinSets;
        j["pickups"] = pickups;
        j["traffic_period"] = trafficPeriod;
        j["random_gap"] = randomGap;
    }
    return j.dump();
}

void ChooseRide(const RideOptions& options) {
    // What the menus would have chosen for a free ride.
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
    Menupage::Nightmode = options.night;
    Menupage::Checkistwoway = options.twoWay;
    Upgradepage::Bikeindexvalue = options.bike - 1;
    UIcontrol::IsTilt = !options.arrows;
}

bool StartRide(const RideOptions& options, std::string& error) {
    ChooseRide(options);
    if (!World::Current().LoadSceneNow(Scenes::Ingame)) {
        error = "the run's scene could not be built";
        return false;
    }
    return true;
}

RideDriver::RideDriver(const RideOptions& options) : options_(options) {
    if (options_.autopilot) {
        Autopilot::Options bot;
        bot.resumes = options_.resumes;
        bot.pressNext = options_.runs > 1;
        autopilot_ = std::make_unique<Autopilot>(bot);
    }
}

bool RideDriver::Bind(World& world, std::string& error) {
    runMarker_ = UIcontrol::Obj.Get();
    return script_.Bind(world, options_.presses, error);
}

void RideDriver::BeforeFrame(World& world) {
    // A new run: its crashes count afresh.
    if (UIcontrol::Obj.Get() != runMarker_ && UIcontrol::Obj) {
        runMarker_ = UIcontrol::Obj.Get();
        lastCrashes_ = 0;
        firstCrash_.reset();
    }
    if (const Gamecontrol* bike = Gamecontrol::Obj.Get(); bike && world.SceneName() == Scenes::Ingame) {
        if (bike->Crashes > lastCrashes_ && !firstCrash_) firstCrash_ = world.TimeSinceSceneLoad();
        lastCrashes_ = bike->Crashes;
    }
    // Back in the menus with runs to go: ride again, as the garage's play button does until
    // the menus have pages of their own.
    if (autopilot_ && world.SceneName() == Scenes::Menu && runsBegun_ < options_.runs) {
        if (menuSince_ < 0) menuSince_ = world.RealTime();
        if (world.RealTime() - menuSince_ + 1e-9 >= kPlayDelay) {
            menuSince_ = -1;
            ++runsBegun_;
            ChooseRide(options_);
            world.LoadScene(Scenes::Ingame);
        }
    }
    script_.BeforeFrame(world);
    if (autopilot_) autopilot_->BeforeFrame(world);
}

bool RideDriver::Finished(World& world) const {
    if (!autopilot_ || runsBegun_ < options_.runs) return false;
    const UIcontrol* ui = UIcontrol::Obj.Get();
    return ui && ui->Currentpage() == "results" && world.SceneName() == Scenes::Ingame;
}

void RideDriver::RunUntil(World& world, double seconds) {
    const double frame = 1.0 / 60.0;
    while (script_.Elapsed(world) + frame * 0.5 < seconds && !Finished(world)) {
        BeforeFrame(world);
        world.Frame(frame);
    }
}

void FillSceneReport(World& world, RideReport& report) {
    report.seconds = world.TimeSinceSceneLoad();
    report.scene = world.SceneName();
    report.cash = Upgradepage::CheckCash();
}

void RideDriver::Fill(World& world, RideReport& report) const {
    FillSceneReport(world, report);
    report.runs = runsBegun_;
    const Gamecontrol* bike = Gamecontrol::Obj.Get();
    const UIcontrol* ui = UIcontrol::Obj.Get();
    report.inRun = world.SceneName() == Scenes::Ingame && bike && ui;
    if (!report.inRun) return;
    report.bike = options_.bike;
    report.distance = Gamecontrol::Travelleddistance;
    if (auto* body = bike->GetGameObject().GetComponent<Rigidbody>()) report.speed = body->Velocity().Magnitude();
    report.health = bike->Health;
    report.coins = Gamecontrol::Collectedcoins;
    report.overtakes = ui->Overtakenvehiclecount;
    report.heavyOvertakes = bike->Heavyovertakes;
    report.stunts = bike->Stunts;
    report.crashes = bike->Crashes;
    report.stopped = Gamecontrol::Gamestopnow;
    report.page = std::string(ui->Currentpage());
    std::string heading = ui->Resultheading();
    if (!heading.empty()) report.result = heading;
    report.firstCrash = firstCrash_;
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
}

int RunRide(const RideOptions& options, RideReport& report, std::string& error) {
    if (!StartRide(options, error)) return 1;
    World& world = World::Current();
    RideDriver driver(options);
    if (!driver.Bind(world, error)) return 2;
    driver.RunUntil(world, options.seconds);
    driver.Fill(world, report);
    return 0;
}

}  // namespace lw::app
