#include "run/UIcontrol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Calendar.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Light.h"
#include "platform/scene/RenderSettings.h"
#include "platform/ui/Widget.h"
#include "prompts/AdsManager.h"
#include "ride/Bikecrash.h"
#include "ride/Gamecontrol.h"
#include "run/Countingtext.h"
#include "state/Bestruns.h"
#include "state/Storedprogress.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"

namespace lw {

namespace {
void SetShown(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
std::string Digits(long long n) { return std::to_string(n); }
// The distance as the results page shows it: raised to the next whole unit, never below 0.
int Wholedistance(float distance) {
    const double up = std::ceil(static_cast<double>(distance));
    if (!(up > 0)) return 0;  // NaN too
    return up >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(up);
}
}  // namespace

UIcontrol::UIcontrol() {
    Bind("StartMission", &UIcontrol::StartMission);
    Bind("Showmissiontimer", &UIcontrol::Showmissiontimer);
    Bind("ShowmissionFinished", &UIcontrol::ShowmissionFinished);
    Bind("Showresumepage", &UIcontrol::Showresumepage);
    Bind("Showresultspage", &UIcontrol::Showresultspage);
    Bind("ShowmultiplayerLevelfinished", &UIcontrol::ShowmultiplayerLevelfinished);
    Bind("Loadmenunow", &UIcontrol::Loadmenunow);
}

bool UIcontrol::Shown(const GameObject* page) const { return page && page->ActiveInHierarchy(); }

void UIcontrol::PlayMusic(size_t clip, bool loop, float volume) {
    if (!Playbgaudiosource || clip >= Allclips.size()) return;
    Playbgaudiosource->SetClip(Allclips[clip]);
    Playbgaudiosource->loop = loop;
    Playbgaudiosource->volume = volume;
    Playbgaudiosource->Play();
}

void UIcontrol::Start() {
    countdowns_.push_back(StartCoroutine(Countdown()));
    _playerref = Gamecontrol::Obj;
    if (AIcontrol::Obj) _AIplayerref = AIcontrol::Obj;
    if (Menupage::Nightmode) {
        RenderSettings& scene = RenderSettings::Get();
        scene.ambientColor = Nightcolor;
        scene.skybox = Skybox::Night;
        scene.fogColor = Nightfogcolor;
        if (Directionlightref) Directionlightref->SetColor(Directionlightcolor);
    }
    if (Menupage::Missionmode) Invoke("StartMission", kMissionStartDelay);
    PlayMusic(0, true, 0.25f);
    SetShown(Loadingset, false);
    SetShown(Multiplayerset, false);
    SetShown(Ingamecontrols, false);
    // The control set for the steering mode with the button that offers the other, and the
    // camera hint until the player has found the first-person view (never in a race).
    ShowSteering(IsTilt);
    cameraHint_ = !Prefs::HasKey(Storedkeys::Camhelp) && !Menupage::IsMultiplayer;
    SetShown(Camerahelpobj, cameraHint_);
    if (Menupage::IsMultiplayer) {
        SetShown(Multiplayerset, true);
        Multiplayertargetdistance = RandomRange(800, 2400);
        Multiplayerrewardvalue = 100 * RandomRange(2, 6);
        if (GameObject* finish = Instantiate(Resources::MultiplayerCheckpoint)) {
            Checkpointobj = finish;
            finish->SetActive(true);
            Vector3 at = finish->GetTransform().Position();
            float playerZ = _playerref ? _playerref->GetTransform().Position().z : 0.0f;
            at.z = playerZ + 4.0f * static_cast<float>(Multiplayertargetdistance);
            finish->GetTransform().SetPosition(at);
        }
        Log::Info("Multiplayeridistance :: {}", Multiplayertargetdistance);
        SetShown(Missionobj, true);
        if (MissionText) MissionText->text = "REACH CHECK POINT!";
    } else if (AdsManager::instance) {
        AdsManager::instance->RequestBannerTop();
    }
    SetShown(Multiplayertextobj, false);
}

Sequence UIcontrol::Countdown() {
    co_await WaitForSeconds(1);
    SetShown(Countdownset, true);
    for (const std::string* sprite : {&Count3, &Count2, &Count1, &Countgo}) {
        if (Countdownimg) Countdownimg->sprite = *sprite;
        co_await WaitForSeconds(1);
    }
    SetShown(Ingamecontrols, true);
}

void UIcontrol::FixedUpdate() {
    // The resume offer runs out on physics steps, so the pause holds it.
    if (!Gamecontrol::Gamestopnow || !Shown(Resumpageset)) return;
    resettimervalue -= Time::DeltaTime();
    if (Resumeimage) Resumeimage->fillAmount = std::max(0.0f, resettimervalue / kResumeOfferSeconds);
    if (resettimervalue <= 0) {
        SetShown(Resumpageset, false);
        Challengefailed = true;
        Showresultspage();
        resettimervalue = kResumeOfferSeconds;
    }
}

void UIcontrol::LateUpdate() {
    if (Ingamescore) Ingamescore->Target = Runscore();
    // The camera hint is about the ride: a page over it (pause, crash, resume, results) hides
    // it until the ride shows again.
    if (Camerahelpobj) {
        const bool hint = cameraHint_ && Currentpage() == "ride";
        if (Camerahelpobj->ActiveSelf() != hint) Camerahelpobj->SetActive(hint);
    }
    if (!Menupage::IsMultiplayer || Multiplayertargetdistance <= 0) return;
    const float scale = kRaceBarLength / static_cast<float>(Multiplayertargetdistance);
    auto place = [scale](GameObject* icon, float distance) {
        if (!icon) return;
        if (auto* w = icon->GetComponent<Widget>()) w->offset.x = distance * scale;
    };
    place(Playericon, Gamecontrol::Travelleddistance);
    place(AIplayericon, AIcontrol::Travelleddistance);
}

int64_t UIcontrol::Runscore() const {
    if (credited_) return finalScore_;
    int64_t coins = 0;
    if (const Gamecontrol* player = _playerref.Get()) coins = std::max(0, player->Pickedcoins);
    const int64_t score = Scorepoints + Wholedistance(Gamecontrol::Travelleddistance) + kScorePerCoin * coins;
    return std::min(score, Bestruns::kMaxScore);
}

void UIcontrol::Camerahintseen() {
    if (!cameraHint_) return;
    cameraHint_ = false;
    SetShown(Camerahelpobj, false);
    if (!Prefs::HasKey(Storedkeys::Camhelp)) Prefs::SetString(Storedkeys::Camhelp, Storedkeys::Camhelpseen);
}

// ---- What the bike and the schedules call ----

void UIcontrol::Showresumepage() {
    SetShown(Glasseffectimage, false);
    SetShown(Ingamecontrols, true);
    SetShown(Resumpageset, true);
    resettimervalue = kResumeOfferSeconds;
    if (Resumeimage) Resumeimage->fillAmount = 1;
}

void UIcontrol::ShowScoretext(int score) {
    for (Text* t : Scoretexts) {
        if (!t || t->GetGameObject().ActiveSelf()) continue;
        t->text = "+" + Digits(score);
        // Where the pop-up starts is the content's; the side says which way from the centre.
        t->offset.x = static_cast<float>(Scorepopupside) * Scorepopupspread;
        t->GetGameObject().SetActive(true);
        break;
    }
    // Every score drawn counts, with a pop-up or without; once the results page shows, the run's
    // score is final.
    if (!credited_ && score > 0) Scorepoints = std::min(Scorepoints + score, Bestruns::kMaxScore);
    if (score >= 7) {
        if (Experttext) Experttext->text = Exclamatorytexts[static_cast<size_t>(RandomRange(0, 5))];
        SetShown(Experttextobj, true);
    }
}

void UIcontrol::Showcollectedcoins() {
    if (Ingamecollectedcoins) Ingamecollectedcoins->text = Digits(Gamecontrol::Collectedcoins);
}

void UIcontrol::Showresultspage() {
    // Once per run: a second request (a late arrival at the finish, a home press while a
    // finished mission waits for its page) must not credit the coins again.
    if (credited_ || Shown(Levelcompleteset)) return;
    finalScore_ = Runscore();
    credited_ = true;
    CancelInvoke("Showmissiontimer");
    // The run is over, and nothing scheduled before may bring it back over this page: not a
    // revival still pending (a race's, 2 s after a crash just before the finish was decided; a
    // resume pressed before the home button), nor the resume offer due 2 s after a crash, nor a
    // countdown whose end would show the riding controls, nor the crash overlay due after a crash.
    if (Gamecontrol* player = _playerref.Get()) {
        player->CancelInvoke("Resumegamenow");
        player->CancelInvoke("Showcrashedpage");
    }
    CancelInvoke("Showresumepage");
    for (uint64_t countdown : countdowns_) StopCoroutine(countdown);
    countdowns_.clear();
    resumePending_ = false;
    if (Menupage::Missionmode) {
        SetShown(Multiplayertextobj, true);
        if (Multiplayertext) {
            SetShown(&Multiplayertext->GetGameObject(), true);
            Multiplayertext->text = Challengefailed ? "YOU LOSE!" : "YOU WON!";
        }
    }
    SetShown(Ingamecontrols, false);
    SetShown(Levelcompleteset, true);
    if (Collectedcoins) Collectedcoins->text = Digits(Gamecontrol::Collectedcoins);
    if (Travelleddistance)
        Travelleddistance->text = Digits(static_cast<long long>(std::ceil(Gamecontrol::Travelleddistance)));
    if (Overtakecounttext)
        Overtakecounttext->text = Digits(Missiontype == 2 ? OvertakeHeavyvehilcecount : Overtakenvehiclecount);
    // A mission's reward is already in the cash: it was paid with the opened mission, as one
    // change (ShowmissionFinished). The rest of the run's coins are credited here.
    const int coins = static_cast<int>(std::clamp<int64_t>(int64_t{Gamecontrol::Collectedcoins} - Missionrewardpaid,
                                                           std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
    if (!Menupage::Missionmode && !Menupage::IsMultiplayer) {
        // A free ride among the best of its kind is kept in the same change as its coins.
        Bestrun run;
        run.score = finalScore_;
        run.distance = Wholedistance(Gamecontrol::Travelleddistance);
        run.bike = Upgradepage::Bikeindexvalue + 1;
        run.date = Calendar::Get().Today().Text();
        Newbest = Bestruns::Creditrun(coins, {Menupage::Nightmode, Menupage::Checkistwoway}, run).newBest;
    } else {
        Upgradepage::Addcash(coins);
    }
    if (Resultscore) Resultscore->text = Digits(finalScore_);
    SetShown(Newbestobj, Newbest);
    if (Ingamescore) {
        Ingamescore->Target = finalScore_;
        Ingamescore->Settle();
    }
    if (Totalcoins) Totalcoins->text = Digits(Upgradepage::CheckCash());
    PlayMusic(1, false, 0.5f);
    if (Gamecontrol* player = _playerref.Get())
        if (player->Bikesound) player->Bikesound->Stop();
    if (AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get()) traffic->MuteallvehiclesSound();
    if (AdsManager::instance) {
        AdsManager::instance->showInterstitial();
        AdsManager::instance->DestroyBannerTop();
    }
}

void UIcontrol::ShowmultiplayerLevelfinished() {
    if (MissionText) MissionText->text = "CHALLENGE COMPLETED!";
    SetShown(Missionobj, true);
    SetShown(Missiontimerobj, false);
    if (Gamecontrol* player = _playerref.Get()) player->Invoke("Stopgamenow", 0.5f);
    Invoke("Showresultspage", 0.5f);
    if (Multiplayertext) {
        SetShown(&Multiplayertext->GetGameObject(), true);
        Multiplayertext->text = "YOU LOSE!";
    }
    SetShown(Multiplayertextobj, true);
    if (!Challengefailed) {
        Gamecontrol::Collectedcoins += Multiplayerrewardvalue;
        if (Multiplayertext) Multiplayertext->text = "YOU WON!";
    }
    if (Totalcoins) Totalcoins->text = Digits(Upgradepage::CheckCash());
}

// ---- Missions ----

const Missiondata* UIcontrol::Currentmission() const {
    if (mission_ < 0 || static_cast<size_t>(mission_) >= Allmissions.size()) return nullptr;
    return &Allmissions[static_cast<size_t>(mission_)];
}

std::string UIcontrol::Missiontimetext(float seconds) {
    const float minutes = std::floor(seconds / 60);
    const float rest = std::floor(seconds - minutes * 60);
    return fmt::format("{:.0f}:{:02.0f}", minutes, rest);
}

void UIcontrol::StartMission() {
    // The mission page offers only missions of the table, and the command line checks its number
    // the same way; a number outside it is a fault of whatever started the run, never an index.
    if (Missionnumber < 0 || static_cast<size_t>(Missionnumber) >= Allmissions.size()) {
        Log::SetupFault("{}: mission {} is not in the table of {} missions; the run has no goal", GetGameObject().Name(),
                        Missionnumber, Allmissions.size());
        return;
    }
    mission_ = Missionnumber;
    const Missiondata& m = Allmissions[static_cast<size_t>(mission_)];
    Missiontimervalue = m.Missiontime;
    std::string goal;
    switch (m.Currentmissintype) {
        case Missiondata::Missiontype::Coins:
            Coinstarget = m.Cointargetvalue;
            goal = "COLLECT " + Digits(Coinstarget) + " COINS";
            break;
        case Missiondata::Missiontype::Distance:
            Distancetarget = static_cast<float>(m.Distancevalue);
            goal = "TRAVEL " + Digits(m.Distancevalue) + " DISTANCE";
            break;
        case Missiondata::Missiontype::Overtake:
            Overtakevehicletarget = m.Overtakevalue;
            goal = "OVERTAKE " + Digits(Overtakevehicletarget) + " HEAVY VEHICLES";
            break;
        case Missiondata::Missiontype::Checkpoint:
            goal = "REACH CHECK POINT ";
            if (GameObject* gate = Instantiate(Resources::Checkpoint)) {
                Checkpointobj = gate;
                gate->SetActive(true);
                Vector3 at = gate->GetTransform().Position();
                const float playerZ = _playerref ? _playerref->GetTransform().Position().z : 0.0f;
                // Four world units per distance unit.
                at.z = playerZ + 4.0f * static_cast<float>(m.Checkpointdistance);
                gate->GetTransform().SetPosition(at);
            }
            break;
        case Missiondata::Missiontype::Stunts:
            Stuntstarget = m.Noofstunts;
            goal = "PERFORM " + Digits(Stuntstarget) + " STUNTS ";
            break;
    }
    Missiontype = static_cast<int>(m.Currentmissintype);
    if (MissionText) MissionText->text = goal;
    SetShown(Missionobj, true);
    SetShown(Missiontimerobj, true);
    // The whole time shows until the first tick, rather than whatever the widget held.
    if (Missiontimershowtext) Missiontimershowtext->text = Missiontimetext(Missiontimervalue);
    InvokeRepeating("Showmissiontimer", kFirstTimerStep, 1.0f);
}

void UIcontrol::Showmissiontimer() {
    Missiontimervalue -= 1;
    if (Missiontimervalue > 0) {
        Min = std::floor(Missiontimervalue / 60);
        Sec = std::floor(Missiontimervalue - Min * 60);
        if (Missiontimershowtext) Missiontimershowtext->text = Missiontimetext(Missiontimervalue);
        return;
    }
    // Time is up; the display keeps its last text.
    CancelInvoke("Showmissiontimer");
    if (Gamecontrol* player = _playerref.Get()) {
        // A resume already counting down after a crash would let the bike ride on under the
        // resume offer that opens now: the offer decides again.
        player->CancelInvoke("Resumegamenow");
        player->Stopgamenow();
    }
    resumePending_ = false;
    Showresumepage();
    Timerstopped = true;
}

void UIcontrol::ShowmissionFinished() {
    CancelInvoke("Showmissiontimer");
    Missioncompletedat = Time::TimeSinceSceneLoad();
    if (MissionText) MissionText->text = "MISSION COMPLETED!";
    SetShown(Missionobj, true);
    SetShown(Missiontimerobj, false);
    if (Gamecontrol* player = _playerref.Get()) player->Invoke("Stopgamenow", 3.0f);
    Invoke("Showresultspage", 3.0f);
    Challengefailed = false;
    // The newest open mission unlocks the next and pays its reward into the cash, in one change
    // to the store; a mission already completed before, or a change the store could not keep,
    // pays nothing. The reward shows among the run's coins.
    const Missiondata* m = Currentmission();
    if (m && Storedprogress::Unlocknextmission(Missionnumber, m->Missionrewardvalue)) {
        Missionrewardpaid = m->Missionrewardvalue;
        Gamecontrol::Collectedcoins += m->Missionrewardvalue;
    }
}

// ---- Riding controls ----

void UIcontrol::Leftmove() {
    Gamecontrol::Leftlean = true;
    Gamecontrol::Steerinput = 0;
}

void UIcontrol::Rightmove() {
    Gamecontrol::Rightlean = true;
    Gamecontrol::Steerinput = 0;
}

void UIcontrol::Idlenow() {
    Gamecontrol::Leftlean = false;
    Gamecontrol::Rightlean = false;
}

void UIcontrol::Accelnow() { Gamecontrol::Accel = true; }
void UIcontrol::Deaccel() { Gamecontrol::Deaccel = true; }
void UIcontrol::BoosterClicked() { Gamecontrol::Boosterclicked = true; }

void UIcontrol::Disablebooster() {
    Gamecontrol::Accel = false;
    Gamecontrol::Deaccel = false;
    Gamecontrol::Boosterclicked = false;
}

void UIcontrol::ShowSteering(bool tilt) {
    SetShown(Tiltcontrols, tilt);
    SetShown(Arrowcontrolbutton, tilt);
    SetShown(Arrowkeycontrols, !tilt);
    SetShown(Tiltcontrolbutton, !tilt);
}

void UIcontrol::Showarrowcontrol() {
    ShowSteering(true);
    IsTilt = true;
}

void UIcontrol::ShowTitlcontrol() {
    ShowSteering(false);
    IsTilt = false;
}

// ---- Pages ----

void UIcontrol::Showpauseset() {
    SetShown(Pauseset, true);
    Time::SetTimeScale(0);
}

void UIcontrol::Hidepauseset() {
    SetShown(Pauseset, false);
    Time::SetTimeScale(1);
}

void UIcontrol::Homeclicked() {
    if (Gamecontrol* player = _playerref.Get()) player->Stopgamenow();
    Hidepauseset();
    SetShown(Resumpageset, false);
    Showresultspage();
}

void UIcontrol::Resumegamenow() {
    SetShown(Resumpageset, false);
    if (Gamecontrol* player = _playerref.Get()) {
        player->Invoke("Resumegamenow", 5.0f);
        // Bike and rider stand ready on the road through the countdown.
        if (player->Crashpose) player->Crashpose->Standup();
    }
    resumePending_ = true;
    countdowns_.push_back(StartCoroutine(Countdown()));
    if (Introtext) {
        Introtext->text = " ";
        SetShown(&Introtext->GetGameObject(), true);
    }
    if (Timerstopped) {
        Missiontimervalue = kTimerAfterResume;
        Timerstopped = false;
        if (Missiontimershowtext) Missiontimershowtext->text = Missiontimetext(Missiontimervalue);
        InvokeRepeating("Showmissiontimer", kFirstTimerStep, 1.0f);
    }
}

void UIcontrol::Nextbuttonclicked() {
    Hidepauseset();
    SetShown(Resumpageset, false);
    SetShown(Levelcompleteset, false);
    SetShown(Loadingset, true);
    // Loaded from the next frame: a press comes between frames, and loading at once would
    // destroy the very button whose press is being handled.
    Invoke("Loadmenunow", 0);
}

void UIcontrol::Loadmenunow() {
    // Cleared here rather than at the press: the stopped bike must not ride a step meanwhile.
    Gamecontrol::Gamestopnow = false;
    Gamecontrol::Collectedcoins = 0;
    Gamecontrol::Travelleddistance = 0;
    World::Current().LoadScene(Scenes::Menu);
}

std::string_view UIcontrol::Currentpage() const {
    if (Shown(Levelcompleteset)) return "results";
    if (Shown(Pauseset)) return "pause";
    if (Shown(Resumpageset)) return "resume";
    if (Gamecontrol::Gamestopnow) {
        // Between the resume press and the release the countdown shows, not the crash.
        const Gamecontrol* player = _playerref.Get();
        bool counting = resumePending_ && player && player->IsInvoking("Resumegamenow");
        return counting ? "ride" : "crashed";
    }
    return "ride";
}

std::string UIcontrol::Resultheading() const {
    if (!Shown(Levelcompleteset) || !Shown(Multiplayertextobj) || !Multiplayertext ||
        !Multiplayertext->GetGameObject().ActiveInHierarchy())
        return {};
    return Multiplayertext->text;
}

}  // namespace lw
