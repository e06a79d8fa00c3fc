#pragma once
// The run's director. It opens the run (lighting, music, the control layout, the race set-up),
// counts 3-2-1-go before the release and before every resume, owns the HUD widgets that the bike
// writes into, shows score pop-ups, handles the on-screen riding controls by setting the
// player's input flags, pauses, offers a resume after a crash, and ends every run on the results
// page, which credits the run's coins to the stored cash and leads back to the menus.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "run/Missiondata.h"
#include "state/Sharedflags.h"

namespace lw {

class AIcontrol;
class AudioSource;
class Countingtext;
class Gamecontrol;
class Image;
class Light;
class Text;

class UIcontrol : public Behaviour, public Hudflags {
public:
    static inline Ref<UIcontrol> Obj;

    UIcontrol();

    // ---- Configuration, from the scene's set-up ----
    Text* Ingamedistancetravelled = nullptr;
    Text* Bikespeedtext = nullptr;
    Text* Ingamecollectedcoins = nullptr;
    Image* Boosterfillimg = nullptr;
    std::vector<Text*> Scoretexts;  // score pop-ups, each inactive until used; they hide themselves
    Text* Experttext = nullptr;
    GameObject* Experttextobj = nullptr;
    Text* MissionText = nullptr;
    GameObject* Missionobj = nullptr;
    Text* Missiontimershowtext = nullptr;
    GameObject* Missiontimerobj = nullptr;
    Text* Introtext = nullptr;
    Countingtext* Ingamescore = nullptr;  // the run's score under the distance, counting up
    // The results page.
    Text* Collectedcoins = nullptr;
    Text* Travelleddistance = nullptr;
    Text* Overtakecounttext = nullptr;
    Text* Totalcoins = nullptr;
    Text* Multiplayertext = nullptr;
    GameObject* Multiplayertextobj = nullptr;
    Text* Resultscore = nullptr;           // the run's score
    GameObject* Newbestobj = nullptr;      // "NEW BEST!": the run beat the best of its kind
    // Pages and overlays.
    GameObject* Pauseset = nullptr;
    GameObject* Resumpageset = nullptr;
    Image* Resumeimage = nullptr;  // the resume offer's ring, by its fill
    GameObject* Levelcompleteset = nullptr;
    GameObject* Loadingset = nullptr;
    GameObject* Ingamecontrols = nullptr;
    GameObject* Glasseffectimage = nullptr;  // the crash overlay
    Image* Crashflash = nullptr;             // the moment's flash as the bike goes down, shown by the bike
    GameObject* Camerahelpobj = nullptr;     // one-time hint about the camera views
    GameObject* Tiltcontrols = nullptr;
    GameObject* Arrowkeycontrols = nullptr;
    GameObject* Tiltcontrolbutton = nullptr;   // switches to tilt steering; shown while steering by arrows
    GameObject* Arrowcontrolbutton = nullptr;  // switches to the arrow buttons; shown while steering by tilt
    GameObject* Countdownset = nullptr;
    Image* Countdownimg = nullptr;
    std::string Count3 = "count3", Count2 = "count2", Count1 = "count1", Countgo = "countgo";  // sprites
    GameObject* Multiplayerset = nullptr;
    GameObject* Playericon = nullptr;
    GameObject* AIplayericon = nullptr;
    // Night: ambient light, fog, the sun's colour, the sky.
    Color Nightcolor{0.10f, 0.12f, 0.20f};
    Color Nightfogcolor{0.03f, 0.04f, 0.08f};
    Color Directionlightcolor{0.35f, 0.40f, 0.60f};
    Light* Directionlightref = nullptr;
    AudioSource* Playbgaudiosource = nullptr;
    std::vector<ClipRef> Allclips;  // the ride's music, then the results page's
    std::vector<Missiondata> Allmissions;  // the mission table, indexed by Missionnumber

    // ---- Run state ----
    Ref<Gamecontrol> _playerref;
    Ref<AIcontrol> _AIplayerref;
    Ref<GameObject> Checkpointobj;
    std::vector<std::string> Exclamatorytexts{"EXCELLENT!", "AWESOME!", "AWESTRUCK!", "SUPERB!", "GIGATIC!"};
    bool Challengefailed = true;   // the run counts as lost unless a win clears it
    bool Timerstopped = false;     // the mission timer ran out and the run waits on the resume page
    int Playerpostion = 0;         // riders that have reached the race checkpoint
    int Multiplayertargetdistance = 0;  // distance units
    int Multiplayerrewardvalue = 0;     // coins
    float resettimervalue = 5;     // s left on the resume page
    // Which side of the screen the next score pop-up rises on: -1 left, 0 centre, +1 right.
    int Scorepopupside = 0;
    // Reference units from the centre to a side's pop-up, from the set-up.
    float Scorepopupspread = 260;

    // ---- Mission state ----
    int Missiontype = -1;       // the run's goal; -1 when the run is no mission
    float Missiontimervalue = 0;  // s left
    float Min = 0, Sec = 0;     // minutes and seconds of the last timer display
    int Coinstarget = 0, Collectedcoincount = 0;
    float Distancetarget = 0;   // distance units
    int Overtakevehicletarget = 0, OvertakeHeavyvehilcecount = 0;
    int Overtakenvehiclecount = 0;  // every vehicle passed, in every kind of run
    int Stuntstarget = 0, Performedstunts = 0;
    // Coins the mission paid into the cash with the opened mission, and shows among this run's
    // coins (0 on a replay).
    int Missionrewardpaid = 0;
    double Missioncompletedat = -1;  // s after the scene loaded that the goal was met, or -1

    // ---- Score ----
    // The overtake and landing scores of the pop-ups, added up; the run's score adds its
    // distance units and ten a coin picked up (Runscore).
    int64_t Scorepoints = 0;
    bool Newbest = false;  // the results page kept this free ride as the best of its kind
    static constexpr int64_t kScorePerCoin = 10;

    static constexpr float kResumeOfferSeconds = 5.0f;  // s the resume offer waits
    static constexpr float kRaceBarLength = 400.0f;     // reference units from start to finish
    static constexpr float kMissionStartDelay = 1.0f;   // s after the run opens that the goal is set
    static constexpr float kFirstTimerStep = 6.0f;      // s from the goal (or a resume) to the first tick
    static constexpr float kTimerAfterResume = 60.0f;   // s a resume gives an expired mission timer

    void Awake() override { Obj = this; }
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    Sequence Countdown();

    // Called by the bike and by schedules.
    void Showresumepage();
    void ShowScoretext(int score);
    void Showcollectedcoins();
    void Showresultspage();
    void ShowmultiplayerLevelfinished();
    // Sets the goal of mission Missionnumber, its banner and its timer; 1 s after a mission opens.
    void StartMission();
    // One second of the mission timer; at 0 the run stops and the resume offer opens.
    void Showmissiontimer();
    // A met mission goal: the banner, the run counts as won, the stop and the results 3 s later;
    // the newest mission unlocks the next and pays its reward, once.
    void ShowmissionFinished();
    // The mission this run plays, or nullptr outside missions (or before StartMission).
    const Missiondata* Currentmission() const;
    // Seconds left as the timer shows them: minutes, then two digits of seconds ("1:29").
    static std::string Missiontimetext(float seconds);

    // On-screen riding controls.
    void Leftmove();
    void Rightmove();
    void Idlenow();
    void Accelnow();
    void Deaccel();
    void BoosterClicked();
    void Disablebooster();
    // Steering mode, switchable during a run: Showarrowcontrol turns tilt steering on (and offers
    // the arrows back), ShowTitlcontrol the arrow buttons (and offers tilt back).
    void Showarrowcontrol();
    void ShowTitlcontrol();

    // Page buttons.
    void Showpauseset();
    void Hidepauseset();
    void Homeclicked();
    void Resumegamenow();
    void Nextbuttonclicked();
    void Loadmenunow();

    // The player has found the first-person view: the camera hint goes for good, and the store
    // remembers it for the next runs.
    void Camerahintseen();

    // The page a player sees now: "ride", "pause", "crashed", "resume" or "results".
    std::string_view Currentpage() const;
    // The results page has credited this run's coins: the run's count is final.
    bool Credited() const { return credited_; }
    // The run's score: the pop-ups' scores, the distance units (as the results page shows them)
    // and ten a coin picked up. Final once the results page has shown.
    int64_t Runscore() const;

    // The results page's heading ("YOU WON!", "YOU LOSE!"), or empty when it shows none.
    std::string Resultheading() const;
    // True once this run's coins have gone into the stored cash.
    bool Resultscredited() const { return credited_; }

private:
    void ShowSteering(bool tilt);
    void PlayMusic(size_t clip, bool loop, float volume);
    bool Shown(const GameObject* page) const;

    bool credited_ = false;        // the results page has credited this run
    int64_t finalScore_ = 0;       // the score the results page showed
    bool cameraHint_ = false;      // the camera hint is still to be read; it shows only on the ride
    int mission_ = -1;             // index in Allmissions of the mission set up, or -1
    bool resumePending_ = false;   // the resume button was pressed; the bike rides after the countdown
    std::vector<uint64_t> countdowns_;  // the countdowns started, so that the results page can end them
};

}  // namespace lw
