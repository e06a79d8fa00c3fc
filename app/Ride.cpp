/*
 * Starts a game from command-line options, steps it at 60 frames a second under scripted, bot or
 * random input, and gathers where it ended into a report that prints as JSON. RunRide shows the
 * whole path: a RideDriver is made, StartGame chooses the ride and loads its scene, Bind ties the
 * driver to the World, RunFor steps the frames and Fill reads the result. The choices reach the
 * scene through static members of the menu and control classes, so they must be written before the
 * scene is loaded. Each frame runs as BeforeFrame, World::Frame, AfterFrame, and a broken
 * invariant stops the loops. The wheel bike's touches go through the input tape, which lets a
 * replay give them again.
 */
#include "Ride.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Buttonnames.h"
#include "MemorySample.h"
#include "MissionTable.h"
#include "WheelTouchControls.h"
#include "bikes/AIControlBike.h"
#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "menus/Modeselectionpage.h"
#include "menus/Missionselectionpage.h"
#include "menus/Pagepattern.h"
#include "menus/Profilepage.h"
#include "menus/Upgradepage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputTape.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Bestruns.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Loopcontrol.h"

namespace lw::app {

// The scene decides which block of keys is written, so a reader should look at "scene" first: a
// menu report has no "speed", and a run's report has no "gear". Cash, bike and the count of open
// missions are written for every scene.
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
        j["health"] = health;
        j["coins"] = coins;
        j["overtakes"] = overtakes;
        j["heavy_overtakes"] = heavyOvertakes;
        j["stunts"] = stunts;
        j["crashes"] = crashes;
        j["stopped"] = stopped;
        j["page"] = page;
        // An unset result or first crash is written as null, so both keys are present in every
        // run's report. The best score, the mission block and the race distances are left out
        // altogether when unset.
        j["result"] = result ? nlohmann::json(*result) : nlohmann::json(nullptr);
        j["first_crash"] = firstCrash ? nlohmann::json(*firstCrash) : nlohmann::json(nullptr);
        j["runs"] = runs;
        j["score"] = score;
        if (bestScore) j["best_score"] = *bestScore;
        if (mission) {
            j["mission"] = *mission;
            j["mission_kind"] = missionKind;
            j["mission_target"] = missionTarget;
            j["mission_progress"] = missionProgress;
            j["mission_time_left"] = missionTimeLeft;
            j["mission_reward"] = missionReward;
            j["mission_completed_at"] =
                missionCompletedAt ? nlohmann::json(*missionCompletedAt) : nlohmann::json(nullptr);
        }
        j["vehicles_created"] = vehiclesCreated;
        j["vehicles_reused"] = vehiclesReused;
        j["vehicles_active"] = vehiclesActive;
        j["pool"] = pool;
        j["coin_sets"] = coinSets;
        j["pickups"] = pickups;
        j["traffic_period"] = trafficPeriod;
        j["random_gap"] = randomGap;
        if (rivalDistance) j["rival_distance"] = *rivalDistance;
        if (checkpointDistance) j["checkpoint_distance"] = *checkpointDistance;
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
    j["missions_unlocked"] = missionsUnlocked;
    if (!missed.empty()) j["missed_presses"] = missed;
    // A missed --type may hold bytes that are no UTF-8, which JSON cannot carry: they show as U+FFFD.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The plain flags are written first, because the mission and race branches below call the menu
// pages' own choosing code, whose values must be the later ones.
void ChooseRide(const RideOptions& options) {
    // What the menus would have chosen for a free ride.
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
    Menupage::Nightmode = options.night;
    Menupage::Checkistwoway = options.twoWay;
    // Options count bikes from 1 and the garage's index counts from 0: bike 1 is stored as 0 and
    // bike 20 as 19. Fill adds the one back for the report.
    Upgradepage::Bikeindexvalue = options.bike - 1;
    UIcontrol::IsTilt = !options.arrows;
    if (options.mode == "mission") {
        // The menus write the first-launch values before any mission can be chosen; then the
        // mission page's own choices: night at random, two-way from mission 5.
        Upgradepage::Initializedata();
        // Two-way is not written again after this call, so what the mission chooses stands over
        // options.twoWay.
        Missionselectionpage::Choosemission(options.mission);
        // The draw is made all the same, so that --night changes nothing else of the run.
        if (options.night) Menupage::Nightmode = true;
    }
    if (options.mode == "race") {
        // The race button's own draws, night and two-way at random; --night and --two-way ask
        // for either, and the draws are made all the same.
        Modeselectionpage::Chooserace();
        // These options can turn night or two-way on but never off: without --night, a night that
        // was drawn stays.
        if (options.night) Menupage::Nightmode = true;
        if (options.twoWay) Menupage::Checkistwoway = true;
    }
}

// Modes other than "mission" pass unchecked. The table's range is tested before the lock, so a
// number beyond the table is reported as unknown rather than as locked. The default of -1 is
// refused here, which makes a mission number compulsory in mission mode.
bool CheckMission(const RideOptions& options, std::string& error) {
    if (options.mode != "mission") return true;
    const int count = static_cast<int>(content::Missions().size());
    if (options.mission < 0 || options.mission >= count) {
        error = "--mission: there is no mission " + std::to_string(options.mission) + "; the missions are 0 to " +
                std::to_string(count - 1);
        return false;
    }
    const int unlocked = Upgradepage::Unlockedmissions();
    // The stored value is a count while missions are numbered from 0, so mission n is open when n
    // is below it. With 3 unlocked, missions 0, 1 and 2 pass, and mission 3 is refused with
    // "missions 0 to 2 are open".
    if (options.mission >= unlocked) {
        const std::string open = unlocked <= 0   ? "no mission is open"
                                 : unlocked == 1 ? "only mission 0 is open"
                                 : unlocked == 2 ? "missions 0 and 1 are open"
                                                 : "missions 0 to " + std::to_string(unlocked - 1) + " are open";
        error = "--mission: mission " + std::to_string(options.mission) + " is locked: " + open +
                "; each opens when the one before it is completed";
        return false;
    }
    return true;
}

// The mission is checked before ChooseRide, so a refused one leaves the menu flags as they were.
// Mode "wheels" loads the wheel bike's scene; every other mode shares the run's scene and differs
// by the flags alone.
bool StartRide(const RideOptions& options, std::string& error) {
    if (!CheckMission(options, error)) return false;
    ChooseRide(options);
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

// With options.menus neither CheckMission nor ChooseRide runs: the mode, bike, night and two-way
// options write no flags here, and the choices are left to whoever plays the menus.
bool StartGame(const RideOptions& options, std::string& error) {
    if (!options.menus) return StartRide(options, error);
    if (!World::Current().LoadSceneNow(Scenes::Menu)) {
        error = "the menu scene could not be built";
        return false;
    }
    return true;
}

// Stops at the first unknown name. A known button that is not showing when its time comes is no
// error here; it ends up in the script's missed list.
bool CheckPresses(const RideOptions& options, std::string& error) {
    for (const Press& p : options.presses)
        if (!content::IsKnownButtonName(p.control)) {
            error = "--press: the game has no button named \"" + p.control + "\"";
            return false;
        }
    return true;
}

// The bot and the random player are made only when asked for, and a null pointer stands for "not
// in use" in the rest of the class.
RideDriver::RideDriver(const RideOptions& options)
    : options_(options), script_(options.presses, options.typings, options.keys),
      wheelTouch_(std::make_unique<WheelTouchControls>()) {
    if (options_.autopilot) {
        Autopilot::Options bot;
        bot.resumes = options_.resumes;
        bot.runs = options_.runs;
        bot.night = options_.night;
        bot.twoWay = options_.twoWay;
        bot.race = options_.mode == "race";
        // In a game begun at the menus the bot gets no mission number, even in mission mode, since
        // no mission has been chosen for it beforehand.
        if (options_.mode == "mission" && !options_.menus) bot.mission = options_.mission;
        autopilot_ = std::make_unique<Autopilot>(bot);
    }
    if (options_.monkey) monkey_ = std::make_unique<Monkey>(options_.seed);
    // Random play brings the checks with it, asked for or not. The fault count is read at this
    // moment, so the driver has to be constructed before the first scene is built.
    if (options_.monkey || options_.checks) invariants_ = std::make_unique<Invariants>(Log::SetupFaultCount());
}

// Defined here because the header only declares WheelTouchControls, and a unique_ptr needs the
// complete type to destroy it.
RideDriver::~RideDriver() = default;

// Call this once the first scene is loaded. The marker is cleared and the count set to 0 before
// Watch, so a run already on screen is counted at once as run 1, while on the menu scene the count
// stays 0 until a run begins.
bool RideDriver::Bind(World& world, std::string& error) {
    if (!CheckPresses(options_, error)) return false;
    runMarker_ = nullptr;
    runsBegun_ = 0;
    sceneTime_ = world.TimeSinceSceneLoad();
    Watch(world);
    return true;
}

// Called from Bind and then before each frame. A new run shows itself in one of two ways: the
// director's address differs from the marker, or the scene's clock has gone back, as from 42.5 s
// to 0.02 s. The second matters because a new director may be allocated at the old one's address.
void RideDriver::Watch(World& world) {
    // A new run: its crashes count afresh. A scene that loaded again is new even should its
    // director stand where the last one stood.
    if (world.TimeSinceSceneLoad() < sceneTime_ || !UIcontrol::Obj) runMarker_ = nullptr;
    sceneTime_ = world.TimeSinceSceneLoad();
    // The marker is compared and never dereferenced, so it may outlive the director it points to.
    if (UIcontrol::Obj && UIcontrol::Obj.Get() != runMarker_) {
        runMarker_ = UIcontrol::Obj.Get();
        ++runsBegun_;
        lastCrashes_ = 0;
        firstCrash_.reset();
    }
    if (const Gamecontrol* bike = Gamecontrol::Obj.Get(); bike && world.SceneName() == Scenes::Ingame) {
        // Crashes is a running count, so a rise since the last look means a new crash. If it goes
        // from 0 to 1 at 12.3 s, that time is kept; a rise to 2 at 20 s leaves it alone.
        // lastCrashes_ must be updated after both tests, which compare against the old count.
        if (bike->Crashes > lastCrashes_ && !firstCrash_) firstCrash_ = world.TimeSinceSceneLoad();
        if (bike->Crashes > lastCrashes_ && autopilot_ && options_.botLog)
            Log::Notice("The bot crashed at {:.2f} s of the run; its last second:\n{}",
                        world.TimeSinceSceneLoad(), autopilot_->LastSecond());
        lastCrashes_ = bike->Crashes;
    }
}

// Watch comes first, so a new run is counted before any input reaches it. Script, bot and random
// play follow, and the wheel bike's controls come last so that they see what was pressed in this
// same frame.
void RideDriver::BeforeFrame(World& world) {
    Watch(world);
    script_.Apply(world);
    if (autopilot_) autopilot_->BeforeFrame(world);
    if (monkey_) monkey_->BeforeFrame(world);
    // The wheel bike takes the touch controls' presses, the bot's among them.
    if (world.SceneName() == Scenes::Wheelride) wheelTouch_->BeforeFrame(world, autopilot_ != nullptr);
}

// Without checks this returns true each time. After the first broken invariant nothing more is
// observed or checked, so broken_, brokenAt_ and brokenFrame_ keep describing that first break and
// not a later consequence of it.
bool RideDriver::AfterFrame(World& world) {
    if (!invariants_ || broken_) return !broken_;
    Invariants::Observe(world, observation_);
    broken_ = invariants_->Check(observation_);
    if (broken_) {
        brokenAt_ = world.RealTime();
        brokenFrame_ = world.FrameCount();
    }
    return !broken_;
}

// The mirror of the two gates below: it turns a recorded event back into the call that made it.
// The handler holds the World by reference, so the World must live as long as the tape may call
// it.
void PlayWheelTouches(World& world) {
    world.Module<InputTape>().SetExternal([&world](const TapeEvent& e) {
        if (!e.on) {
            ReleaseWheelBike(world);
            return true;
        }
        WheelTouch touch;
        touch.accelFwd = static_cast<float>(e.a);
        touch.accelBack = static_cast<float>(e.b);
        touch.steerAmount = static_cast<float>(e.c);
        // Bit 1 is the brake and bit 2 is shift, as packed in DriveWheelBike: 3 means both are
        // held, 2 means shift alone. Change the two places together, or recordings will play back
        // with the wrong buttons.
        touch.brake = (e.i & 1) != 0;
        touch.shift = (e.i & 2) != 0;
        DriveWheelBike(world, touch);
        return true;
    });
}

// Unlike RunUntil, this loop does not update axes_ and has no time limit of its own; it ends when
// the tape is done or an invariant breaks.
void RideDriver::RunReplay(World& world) {
    InputTape& tape = world.Module<InputTape>();
    // The frames run as long as they were recorded, whatever is passed here.
    while (!tape.ReplayDone() && !broken_) {
        BeforeFrame(world);
        world.Frame(1.0 / 60.0);
        AfterFrame(world);
    }
    if (!broken_) tape.ApplyDue();  // what came after the last frame
}

bool RideDriver::Finished(World& world) const {
    // Without the bot a game is never finished early and runs to its time. With 3 runs asked for,
    // the results page of run 2 does not end the game, since only 2 have begun.
    if (!autopilot_ || runsBegun_ < options_.runs) return false;
    const UIcontrol* ui = UIcontrol::Obj.Get();
    return ui && ui->Currentpage() == "results" && world.SceneName() == Scenes::Ingame;
}

void RideDriver::RunUntil(World& world, double seconds) {
    const double frame = 1.0 / 60.0;
    // The half frame absorbs rounding in the summed time. For 1 second, after 59 frames 0.9833 +
    // 0.0083 is below 1 and the 60th frame runs; after 60 the time is about 1 and the loop ends,
    // even if the sum came to 0.9999999, which would otherwise cost a 61st frame.
    while (world.RealTime() + frame * 0.5 < seconds && !Finished(world) && !broken_) {
        BeforeFrame(world);
        // Between BeforeFrame and Frame, so that a key the script has just pressed moves the axes
        // in this frame and not the next.
        axes_.Update(world.Module<InputSystem>(), static_cast<float>(frame));
        world.Frame(frame);
        AfterFrame(world);
    }
    // Presses due at the very end still land, as a player's last tap would.
    if (!Finished(world) && !broken_) script_.Apply(world);
}

namespace {
// The mission side of a run's report. `coins` counts what was picked up on the road; the
// mission's reward, which the run's coins also carry, is reported apart.
void FillMission(const UIcontrol& ui, RideReport& report) {
    if (!Menupage::Missionmode) return;
    const Missiondata* m = ui.Currentmission();
    const auto& table = ui.Allmissions;
    // The number is tested for being negative before it is cast, since -1 as a size_t would be a
    // huge index.
    if (!m && UIcontrol::Missionnumber >= 0 && static_cast<size_t>(UIcontrol::Missionnumber) < table.size())
        m = &table[static_cast<size_t>(UIcontrol::Missionnumber)];  // before its goal is set
    if (!m) return;
    report.mission = UIcontrol::Missionnumber;
    report.missionKind = std::string(content::MissionKindName(m->Currentmissintype));
    report.missionTarget = m->Target();
    // Until the goal is set the page's timer does not speak for this mission, so its full time is
    // reported as the time left.
    report.missionTimeLeft = ui.Currentmission() ? ui.Missiontimervalue : m->Missiontime;
    // Progress is in the unit of the mission's target, which differs by kind: coins, distance,
    // vehicles or stunts. Distances are rounded to hundredths, so 123.456 is reported as 123.46.
    switch (m->Currentmissintype) {
        case Missiondata::Missiontype::Coins: report.missionProgress = ui.Collectedcoincount; break;
        case Missiondata::Missiontype::Distance:
        case Missiondata::Missiontype::Checkpoint:
            report.missionProgress = std::round(static_cast<double>(Gamecontrol::Travelleddistance) * 100) / 100;
            break;
        case Missiondata::Missiontype::Overtake: report.missionProgress = ui.OvertakeHeavyvehilcecount; break;
        case Missiondata::Missiontype::Stunts: report.missionProgress = ui.Performedstunts; break;
    }
    report.missionReward = ui.Missionrewardpaid;
    // Fill must have set report.coins before this point. A run holding 340 coins of which 200 are
    // the reward reports 140 coins and a reward of 200.
    report.coins -= ui.Missionrewardpaid;
    // A negative time means the goal has not been met; the field then stays unset and prints as
    // null.
    if (ui.Missioncompletedat >= 0) report.missionCompletedAt = std::round(ui.Missioncompletedat * 1000) / 1000;
}
}  // namespace

// Reads the World as it stands and changes nothing in it. Each object is looked up and tested
// before use, so where one is absent its fields keep the report's defaults.
void RideDriver::Fill(World& world, RideReport& report) const {
    report.seconds = world.RealTime();
    report.scene = world.SceneName();
    report.cash = Upgradepage::CheckCash();
    report.bike = Upgradepage::Bikeindexvalue + 1;
    report.missed = Missed();
    report.runs = runsBegun_;
    report.missionsUnlocked = Upgradepage::Unlockedmissions();
    if (report.scene == Scenes::Ingame) {
        report.distance = Gamecontrol::Travelleddistance;
        report.coins = Gamecontrol::Collectedcoins;
        report.stopped = Gamecontrol::Gamestopnow;
        if (const Gamecontrol* bike = Gamecontrol::Obj.Get()) {
            if (auto* body = bike->GetGameObject().GetComponent<Rigidbody>()) report.speed = body->Velocity().Magnitude();
            report.health = bike->Health;
            report.heavyOvertakes = bike->Heavyovertakes;
            report.stunts = bike->Stunts;
            report.crashes = bike->Crashes;
        }
        if (const UIcontrol* ui = UIcontrol::Obj.Get()) {
            report.overtakes = ui->Overtakenvehiclecount;
            report.score = ui->Runscore();
            report.page = std::string(ui->Currentpage());
            std::string heading = ui->Resultheading();
            // The heading is empty until the run has a result, and leaving the field unset makes
            // it null in the JSON rather than an empty string.
            if (!heading.empty()) report.result = heading;
            FillMission(*ui, report);
        }
        report.firstCrash = firstCrash_;
        // Best scores are kept by night and two-way, so the current flags pick the one that
        // belongs to this ride. Missions and races report none.
        if (!Menupage::Missionmode && !Menupage::IsMultiplayer)
            report.bestScore = Bestruns::Best({Menupage::Nightmode, Menupage::Checkistwoway});
        if (Menupage::IsMultiplayer) {
            report.rivalDistance = AIcontrol::Travelleddistance;
            if (const UIcontrol* ui = UIcontrol::Obj.Get()) report.checkpointDistance = ui->Multiplayertargetdistance;
        }
        // The track's end position divided by one piece's length gives the count of pieces: 1200
        // over 100 is 12. Rounding keeps 1199.9999 at 12 where a plain cast would give 11, and the
        // test for a positive length prevents a division by zero.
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

// False means there is no wheel bike. A closed gate still returns true, because the bike exists
// even though the touches are not applied by this call.
bool DriveWheelBike(World& world, const WheelTouch& touch) {
    AIControl* bike = world.FindObjectOfType<AIControl>();
    if (!bike) return false;
    // The touch controls are input the wheel bike takes in fields of its own, not through the
    // engine's input: taken down here for a replay.
    InputTape::Gate gate(world, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Drive;
        e.on = true;
        e.a = touch.accelFwd;
        e.b = touch.accelBack;
        e.c = touch.steerAmount;
        // The event carries the touches as given, before the clamping below. Replay comes back
        // through this function, so a throttle of 1.4 is recorded as 1.4 and set to 1 both times.
        e.i = (touch.brake ? 1 : 0) | (touch.shift ? 2 : 0);
        return e;
    });
    if (!gate) return true;
    bike->controlMode = ControlMode::touch;
    bike->accelFwd = Clamp(touch.accelFwd, 0.0f, 1.0f);
    bike->accelBack = Clamp(touch.accelBack, -1.0f, 0.0f);
    bike->steerAmount = Clamp(touch.steerAmount, -1.0f, 1.0f);
    bike->brake = touch.brake;
    bike->shift = touch.shift;
    return true;
}

// Recorded with on set to false, which PlayWheelTouches tests before anything else, so the event's
// other fields need no values.
bool ReleaseWheelBike(World& world) {
    AIControl* bike = world.FindObjectOfType<AIControl>();
    if (!bike) return false;
    InputTape::Gate gate(world, [] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Drive;
        e.on = false;
        return e;
    });
    if (!gate) return true;
    // The inputs are cleared along with the change of mode, so no throttle or brake from the last
    // touch stays behind in the bike's fields.
    bike->accelFwd = bike->accelBack = bike->steerAmount = 0;
    bike->brake = bike->shift = false;
    bike->controlMode = ControlMode::simple;
    return true;
}

// Returns 2 for an unknown button, 1 when the mission is refused or a scene cannot be built, and 0
// once the game has been played and reported. The presses are checked first so that a mistyped
// name fails before any scene is loaded.
int RunRide(const RideOptions& options, RideReport& report, std::string& error) {
    if (!CheckPresses(options, error)) return 2;
    // Before the game starts, so that its checks see a fault in building the first scene.
    RideDriver driver(options);
    if (!StartGame(options, error)) return 1;
    World& world = World::Current();
    if (!driver.Bind(world, error)) return 2;
    RunFor(driver, world, options);
    driver.Fill(world, report);
    return 0;
}

void RunFor(RideDriver& driver, World& world, const RideOptions& options) {
    if (options.memoryEvery <= 0) {
        driver.RunUntil(world, options.seconds);
        return;
    }
    // A soak run: the same frames, with the memory read between stretches of game time.
    const auto began = std::chrono::steady_clock::now();
    for (int64_t stretch = 1;; ++stretch) {
        // Computed from the stretch's number rather than by adding up, so rounding does not build
        // up over a long run. With a sample every 20 s and 50 s to play, the stretches end at 20,
        // 40 and 50.
        const double until = std::min(static_cast<double>(stretch) * options.memoryEvery, options.seconds);
        driver.RunUntil(world, until);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
        std::fprintf(stderr, "%s\n", FormatMemorySample(SampleMemory(world.RealTime(), wall.count())).c_str());
        // Tested after the sample is printed, so the last stretch has one too. Once the bot has
        // finished or an invariant is broken, RunUntil plays no more frames, and without this exit
        // the loop would go on printing samples of a game standing still.
        if (until >= options.seconds || driver.Finished(world) || driver.BrokenInvariant()) break;
    }
}

}  // namespace lw::app
