#include "Hud.h"


#include <initializer_list>

#include "platform/ads/Ads.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetBuild.h"
#include "ride/Camfollow.h"
#include "run/Countingtext.h"
#include "run/Missiongoalline.h"
#include "run/Racemargin.h"
#include "run/Resultsmusic.h"
#include "run/Risingtext.h"
#include "run/UIcontrol.h"
#include "sounds/Sounds.h"
#include "traffic/Disableit.h"

namespace lw::content {

namespace {

const Color kPanel{0.05f, 0.07f, 0.10f, 0.55f};
const Color kAccent{1.0f, 0.62f, 0.10f, 1.0f};

// Offsets give the widget's centre, measured from the anchor, with y growing downwards: offset {0,
// 160} and height 78 at the top anchor span 121 to 199. The corner radius of 12 suits cards; thin
// bars lower it on the returned image.
Image& Panel(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size,
             const Color& color, const std::string& sprite = "panel") {
    Image& i = Node(world, parent, name).AddComponent<Image>();
    i.Place(anchor, offset, size);
    i.color = color;
    i.sprite = sprite;
    i.cornerRadius = 12;
    return i;
}

// A round control that acts while held: press sets its flag, release clears it.
Button& HoldButton(World& world, GameObject& parent, const std::string& name, const std::string& icon,
                   Vector2 anchor, Vector2 offset, float diameter, const Color& color) {
    // No callback is attached here. The caller adds press and release handlers for a held control,
    // or a click handler for a tap, as the camera and pause buttons do.
    GameObject& o = Node(world, parent, name);
    Button& b = o.AddComponent<Button>();
    b.Place(anchor, offset, {diameter, diameter});
    b.normalColor = color;
    Image& face = Node(world, o, name + " icon").AddComponent<Image>();
    // The icon is centred and scales with the button: a diameter of 130 gives an icon 71.5 across.
    face.Place({0.5f, 0.5f}, {}, {diameter * 0.55f, diameter * 0.55f});
    face.sprite = icon;
    return b;
}

// A tap button that switches the steering mode, with its icons and what it switches to.
Button& SwitchButton(World& world, GameObject& parent, const std::string& name, const std::string& label,
                     std::initializer_list<const char*> icons, Vector2 anchor, Vector2 offset) {
    GameObject& o = Node(world, parent, name);
    Button& b = o.AddComponent<Button>();
    const Vector2 size{264, 52};
    b.Place(anchor, offset, size);
    b.normalColor = {0.10f, 0.12f, 0.16f, 0.75f};
    // Icon centres start 22 in from the left edge and step by 22. On a width of 264 two icons sit
    // at -110 and -88, leaving x at -66; being 24 wide, they overlap by 2.
    float x = -size.x * 0.5f + 22;
    for (const char* icon : icons) {
        Image& i = Node(world, o, name + " icon").AddComponent<Image>();
        i.Place({0.5f, 0.5f}, {x, 0}, {24, 24});
        i.sprite = icon;
        x += 22;
    }
    // The label takes what the icons leave. With two icons left is -72 and right 122, so it is 194
    // wide and centred at 25; with none it runs from -122 to 122, centred at 0.
    const float left = icons.size() > 0 ? x - 6 : -size.x * 0.5f + 10, right = size.x * 0.5f - 10;
    Label(world, o, name + " label", label, {0.5f, 0.5f}, {(left + right) * 0.5f, 0}, {right - left, 40}, 16, true);
    return b;
}

// A page button: a labelled panel that acts on a click.
Button& PageButton(World& world, GameObject& parent, const std::string& name, const std::string& label, Vector2 anchor,
                   Vector2 offset, Vector2 size, const Color& color) {
    // The name is what scripts and tests press, and it is listed in KnownButtonNames, so renaming
    // a button here means changing that list too.
    Button& b = Node(world, parent, name).AddComponent<Button>();
    b.Place(anchor, offset, size);
    b.normalColor = color;
    b.label = label;
    return b;
}

// A page's backdrop: it dims the ride and keeps presses from reaching the controls beneath.
GameObject& Page(World& world, GameObject& parent, const std::string& name, float dim) {
    GameObject& page = Node(world, parent, name);
    // The backdrop is the page's first child, so the cards, texts and buttons that callers add
    // afterwards lie above it.
    Image& back = Node(world, page, name + " backdrop").AddComponent<Image>();
    back.Place({0.5f, 0.5f}, {}, {4000, 4000});
    back.color = {0.02f, 0.03f, 0.05f, dim};
    back.raycastTarget = true;
    // Callers fill the page while it is inactive. Only this root is switched off, so activating it
    // brings up the backdrop and contents together.
    page.SetActive(false);
    return page;
}

const Color kGo{0.20f, 0.72f, 0.32f, 1.0f};
const Color kStop{0.85f, 0.22f, 0.18f, 1.0f};
const Color kNeutral{0.22f, 0.26f, 0.34f, 1.0f};
const Color kCard{0.08f, 0.10f, 0.14f, 0.92f};

void BuildRideReadouts(World& world, GameObject& hud, UIcontrol& ui) {
    // Coins of this run, under the booster gauge.
    Image& coin = Node(world, hud, "Coinicon").AddComponent<Image>();
    coin.Place({0, 0}, {44, 162}, {40, 40});
    coin.sprite = "coin";
    Text& coins = Label(world, hud, "Ingamecollectedcoins", "0", {0, 0}, {150, 162}, {150, 44}, 34, true);
    coins.align = TextAlign::Left;
    ui.Ingamecollectedcoins = &coins;

    // Score pop-ups: a pool that rise and fade, out to the side of the passed vehicle (the
    // director sets the side), and the exclamation of a strong score between them. Each keeps
    // clear of the others, of the distance, the goal's banner, the race's bar and the mission
    // timer over its whole rise, and of the bike below.
    for (int i = 0; i < 6; ++i) {
        Text& t = Label(world, hud, "Scoretext", "+0", {0.5f, 0.5f}, {0, -16}, {160, 64}, 50, true);
        t.color = kAccent;
        t.GetGameObject().AddComponent<Risingtext>().Risespeed = 20;
        t.GetGameObject().SetActive(false);
        ui.Scoretexts.push_back(&t);
    }
    ui.Scorepopupspread = 400;
    Text& expert = Label(world, hud, "Experttext", "", {0.5f, 0.5f}, {0, 45}, {480, 56}, 48, true);
    expert.color = {1.0f, 0.9f, 0.3f, 1.0f};
    Risingtext& rise = expert.GetGameObject().AddComponent<Risingtext>();
    rise.Seconds = 1.3f;
    rise.Risespeed = 0;  // it fades where it shows: the pop-ups rise into the room above it
    expert.GetGameObject().SetActive(false);
    ui.Experttext = &expert;
    ui.Experttextobj = &expert.GetGameObject();

    // The goal of a mission or a race, under the distance and the race's bar.
    GameObject& banner = Node(world, hud, "Missionobj");
    Panel(world, banner, "Missionpanel", {0.5f, 0}, {0, 260}, {620, 56}, kPanel);
    ui.MissionText = &Label(world, banner, "MissionText", "", {0.5f, 0}, {0, 260}, {600, 48}, 30, true);
    banner.AddComponent<Disableit>().Timedelay = 4;
    banner.SetActive(false);
    ui.Missionobj = &banner;

    // The mission timer, top right under the speed and clear of the camera hint beside it.
    GameObject& timer = Node(world, hud, "Missiontimerobj");
    Panel(world, timer, "Missiontimerpanel", {1, 0}, {-110, 204}, {170, 48}, kPanel);
    ui.Missiontimershowtext = &Label(world, timer, "Missiontimershowtext", "0:00", {1, 0}, {-110, 204}, {160, 44}, 32, true);
    timer.SetActive(false);
    ui.Missiontimerobj = &timer;

    // The goal and the run's progress toward it, small under the timer, all run long.
    Missiongoalline& goal = Node(world, hud, "Missiongoalline").AddComponent<Missiongoalline>();
    GameObject& goalLine = Node(world, goal.GetGameObject(), "Missiongoalobj");
    Panel(world, goalLine, "Missiongoalpanel", {1, 0}, {-130, 252}, {230, 34}, kPanel);
    goal.Goaltext = &Label(world, goalLine, "Missiongoaltext", "", {1, 0}, {-130, 252}, {220, 30}, 19, true);
    goal.Goalobj = &goalLine;
    goalLine.SetActive(false);

    // The race's progress bar, just under the distance: the markers move along its 400 units. A
    // light track in a dark rim and ringed markers, so that it reads over a sunlit road and a
    // dark one alike; the rival's marker in the rival's acid green, a chequered finish at the end.
    GameObject& race = Node(world, hud, "Multiplayerset");
    Image& rim = Panel(world, race, "Multiplayerrim", {0.5f, 0}, {0, 214}, {UIcontrol::kRaceBarLength + 16, 18},
                       {0.02f, 0.03f, 0.05f, 0.70f}, "");
    rim.cornerRadius = 9;
    Image& bar = Panel(world, race, "Multiplayerbar", {0.5f, 0}, {0, 214}, {UIcontrol::kRaceBarLength, 8},
                       {0.85f, 0.90f, 1.0f, 0.55f}, "");
    bar.cornerRadius = 4;
    for (int i = 0; i < 6; ++i) {
        Image& square = Panel(world, race, "Multiplayerfinish", {0.5f, 0}, {UIcontrol::kRaceBarLength * 0.5f + 2.5f + static_cast<float>(i / 2) * 5.0f, 209.5f + static_cast<float>(i % 2) * 9.0f}, {5, 9},
                              (i + i / 2) % 2 ? Color{0.05f, 0.05f, 0.05f, 1} : Color::White(), "");
        square.cornerRadius = 0;
    }
    for (const char* name : {"AIplayericon", "Playericon"}) {  // the player's marker drawn over the rival's
        const bool player = name[0] == 'P';
        Image& ringed = Node(world, bar.GetGameObject(), name).AddComponent<Image>();
        ringed.Place({0, 0.5f}, {0, 0}, {26, 26});
        ringed.sprite = "circle";
        ringed.color = {0.02f, 0.03f, 0.05f, 0.85f};
        Image& dot = Node(world, ringed.GetGameObject(), std::string(name) + " dot").AddComponent<Image>();
        dot.Place({0.5f, 0.5f}, {}, {player ? 20.0f : 18.0f, player ? 20.0f : 18.0f});
        dot.sprite = "circle";
        dot.color = player ? kAccent : Color{0.78f, 1.0f, 0.25f, 1.0f};
        (player ? ui.Playericon : ui.AIplayericon) = &ringed.GetGameObject();
    }
    race.SetActive(false);
    ui.Multiplayerset = &race;

    // 3-2-1-go, gone a moment after the go.
    GameObject& countdown = Node(world, hud, "Countdownset");
    Image& count = Node(world, countdown, "Countdownimg").AddComponent<Image>();
    // Below the goal's banner, which shows from the first second.
    count.Place({0.5f, 0.5f}, {0, 60}, {200, 200});
    count.sprite = ui.Count3;
    count.color = {1.0f, 0.85f, 0.25f, 1.0f};
    countdown.AddComponent<Disableit>().Timedelay = 4.6f;
    countdown.SetActive(false);
    ui.Countdownset = &countdown;
    ui.Countdownimg = &count;

    Text& intro = Label(world, hud, "Introtext", "", {0.5f, 0.5f}, {0, 60}, {600, 40}, 28);
    intro.GetGameObject().SetActive(false);
    ui.Introtext = &intro;
}

void BuildCrashOverlay(World& world, GameObject& hud, UIcontrol& ui) {
    GameObject& glass = Node(world, hud, "Glasseffectimage");
    Image& tint = Node(world, glass, "Crashtint").AddComponent<Image>();
    tint.Place({0.5f, 0.5f}, {}, {4000, 4000});
    tint.color = {0.45f, 0.02f, 0.02f, 0.35f};
    Image& cracks = Node(world, glass, "Cracks").AddComponent<Image>();
    cracks.Place({0.5f, 0.5f}, {120, -40}, {900, 900});
    cracks.sprite = "cracks";
    cracks.color = {1, 1, 1, 0.85f};
    Label(world, glass, "Crashedtext", "CRASHED!", {0.5f, 0.5f}, {0, -10}, {700, 100}, 84, true).color = {1.0f, 0.92f, 0.9f, 1.0f};
    glass.SetActive(false);
    ui.Glasseffectimage = &glass;
    // The flash as the bike goes down: a wash over the whole picture that the bike fades out
    // within a moment of the blow.
    Image& flash = Node(world, hud, "Crashflash").AddComponent<Image>();
    flash.Place({0.5f, 0.5f}, {}, {4000, 4000});
    flash.color = {1.0f, 0.97f, 0.9f, 0.0f};
    flash.GetGameObject().SetActive(false);
    ui.Crashflash = &flash;
}

void BuildPausePage(World& world, GameObject& hud, UIcontrol& ui) {
    GameObject& page = Page(world, hud, "Pauseset", 0.6f);
    Panel(world, page, "Pausecard", {0.5f, 0.5f}, {}, {520, 340}, kCard);
    Label(world, page, "Pausetitle", "PAUSED", {0.5f, 0.5f}, {0, -110}, {480, 70}, 56, true);
    Button& resume = PageButton(world, page, "Hidepauseset", "CONTINUE", {0.5f, 0.5f}, {0, -5}, {360, 72}, kGo);
    Button& home = PageButton(world, page, "Homeclicked", "END RUN", {0.5f, 0.5f}, {0, 95}, {360, 64}, kNeutral);
    // The callbacks outlive this function, so they capture a copy of the pointer; capturing this
    // local by reference would leave them dangling. The director sits on the HUD object, an
    // ancestor of the buttons. The other build functions do the same.
    UIcontrol* director = &ui;
    resume.AddClick([director] { director->Hidepauseset(); });
    home.AddClick([director] { director->Homeclicked(); });
    ui.Pauseset = &page;
}

void BuildResumePage(World& world, GameObject& hud, UIcontrol& ui) {
    GameObject& page = Page(world, hud, "Resumpageset", 0.45f);
    Panel(world, page, "Resumecard", {0.5f, 0.5f}, {0, 10}, {560, 470}, kCard);
    Label(world, page, "Resumetitle", "CRASHED!", {0.5f, 0.5f}, {0, -180}, {520, 64}, 52, true).color = {1.0f, 0.55f, 0.45f, 1.0f};
    Label(world, page, "Resumehint", "Ride on from here with a shield?", {0.5f, 0.5f}, {0, -130}, {520, 36}, 24);
    Image& ring = Node(world, page, "Resumeimage").AddComponent<Image>();
    // Ring and RESUME button share a centre: 210 against 150 across leaves a rim of 30 round the
    // button, where the radial fill is seen.
    ring.Place({0.5f, 0.5f}, {0, 10}, {210, 210});
    ring.sprite = "ring";
    ring.color = kAccent;
    ring.fillMethod = FillMethod::Radial360;
    ui.Resumeimage = &ring;
    Button& resume = PageButton(world, page, "Resumegamenow", "RESUME", {0.5f, 0.5f}, {0, 10}, {150, 150}, kGo);
    Button& home = PageButton(world, page, "Homeclicked", "END RUN", {0.5f, 0.5f}, {0, 170}, {300, 60}, kNeutral);
    UIcontrol* director = &ui;
    resume.AddClick([director] { director->Resumegamenow(); });
    home.AddClick([director] { director->Homeclicked(); });
    ui.Resumpageset = &page;
}

void BuildResultsPage(World& world, GameObject& hud, UIcontrol& ui) {
    GameObject& page = Page(world, hud, "Levelcompleteset", 0.55f);
    Panel(world, page, "Resultscard", {0.5f, 0.5f}, {0, 0}, {640, 560}, kCard);
    Label(world, page, "Resultstitle", "RUN OVER", {0.5f, 0.5f}, {0, -225}, {600, 60}, 48, true);
    GameObject& heading = Node(world, page, "Multiplayertextobj");
    Text& result = Label(world, heading, "Multiplayertext", "", {0.5f, 0.5f}, {0, -168}, {600, 56}, 44, true);
    result.color = kAccent;
    heading.SetActive(false);
    ui.Multiplayertextobj = &heading;
    ui.Multiplayertext = &result;
    // Where a mission's or a race's heading shows: a free ride has none, and only a free ride
    // can be a new best.
    GameObject& best = Node(world, page, "Newbestobj");
    Label(world, best, "Newbesttext", "NEW BEST!", {0.5f, 0.5f}, {0, -168}, {600, 56}, 44, true).color = {1.0f, 0.86f, 0.25f, 1};
    best.SetActive(false);
    ui.Newbestobj = &best;
    // In a race, by how much it was won or lost, small beside the heading.
    // It watches the finish from the start, so it stands outside the page.
    Racemargin& margin = Node(world, hud, "Racemargin").AddComponent<Racemargin>();
    Text& by = Label(world, page, "Racemargintext", "", {0.5f, 0.5f}, {0, -138}, {600, 24}, 20, true);
    by.color = {1.0f, 0.85f, 0.55f, 1.0f};
    by.GetGameObject().SetActive(false);
    margin.Margintext = &by;
    struct Row {
        const char* name;
        const char* label;
        Text** field;
    };
    const Row rows[] = {{"Resultscore", "SCORE", &ui.Resultscore},
                        {"Collectedcoins", "COINS", &ui.Collectedcoins},
                        {"Travelleddistance", "DISTANCE", &ui.Travelleddistance},
                        {"Overtakecounttext", "OVERTAKES", &ui.Overtakecounttext},
                        {"Totalcoins", "CASH", &ui.Totalcoins}};
    float y = -110;
    for (const Row& row : rows) {
        Panel(world, page, std::string(row.name) + " row", {0.5f, 0.5f}, {0, y}, {540, 56}, kPanel);
        Text& label = Label(world, page, std::string(row.name) + " label", row.label, {0.5f, 0.5f}, {-120, y}, {260, 44}, 28);
        label.align = TextAlign::Left;
        Text& value = Label(world, page, row.name, "0", {0.5f, 0.5f}, {130, y}, {240, 44}, 34, true);
        value.align = TextAlign::Right;
        *row.field = &value;
        y += 60;
    }
    Button& next = PageButton(world, page, "Nextbuttonclicked", "NEXT", {0.5f, 0.5f}, {0, 210}, {320, 72}, kGo);
    UIcontrol* director = &ui;
    next.AddClick([director] { director->Nextbuttonclicked(); });
    ui.Levelcompleteset = &page;

    GameObject& loading = Page(world, hud, "Loadingset", 0.95f);
    Label(world, loading, "Loadingtext", "LOADING...", {0.5f, 0.5f}, {}, {600, 80}, 48, true);
    ui.Loadingset = &loading;
}

}  // namespace

UIcontrol& BuildHud(World& world) {
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    UIcontrol& ui = hud.AddComponent<UIcontrol>();

    // Distance, top centre, under the run's advertising banner (its top 100 units, 320 to 960
    // across), which would otherwise hide it; the run's score on a line of its own under it, in
    // the same panel, clear of the race's bar below.
    Panel(world, hud, "Distancepanel", {0.5f, 0}, {0, 163}, {260, 84}, kPanel);
    Label(world, hud, "Distancelabel", "DISTANCE", {0.5f, 0}, {0, 131}, {240, 18}, 15);
    ui.Ingamedistancetravelled = &Label(world, hud, "Ingamedistancetravelled", "0", {0.5f, 0}, {0, 157}, {240, 38}, 36, true);
    Label(world, hud, "Scorelabel", "SCORE", {0.5f, 0}, {-46, 190}, {80, 20}, 14, false, TextAlign::Right);
    Text& score = Label(world, hud, "Ingamescore", "0", {0.5f, 0}, {66, 189}, {120, 26}, 24, true, TextAlign::Left);
    score.color = kAccent;
    Countingtext& counter = score.GetGameObject().AddComponent<Countingtext>();
    counter.Shownumber = &score;
    ui.Ingamescore = &counter;

    // Speed, top right.
    Panel(world, hud, "Speedpanel", {1, 0}, {-110, 60}, {170, 96}, kPanel, "gauge");
    Label(world, hud, "Speedlabel", "SPEED", {1, 0}, {-110, 92}, {160, 20}, 15);
    ui.Bikespeedtext = &Label(world, hud, "Bikespeedtext", "0", {1, 0}, {-110, 54}, {160, 48}, 44, true);

    // Booster gauge, top left, below where the frame-rate box shows (20 to 60 pixels down).
    Label(world, hud, "Boosterlabel", "BOOST", {0, 0}, {80, 92}, {120, 22}, 16, true);
    Panel(world, hud, "Boosterback", {0, 0}, {150, 118}, {260, 22}, kPanel);
    Image& fill = Panel(world, hud, "Boosterfillimg", {0, 0}, {150, 118}, {252, 14}, kAccent, "");
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0;
    fill.cornerRadius = 6;
    ui.Boosterfillimg = &fill;
    BuildRideReadouts(world, hud, ui);
    // Riding controls.
    GameObject& controls = Node(world, hud, "Ingamecontrols");
    ui.Ingamecontrols = &controls;
    GameObject& arrows = Node(world, controls, "Arrowkeycontrols");
    ui.Arrowkeycontrols = &arrows;
    GameObject& tilt = Node(world, controls, "Tiltcontrols");
    ui.Tiltcontrols = &tilt;
    Label(world, tilt, "Tilthint", "TILT TO STEER", {0, 1}, {150, -40}, {260, 24}, 16);

    const Color steer{0.15f, 0.55f, 0.95f, 0.85f}, brake{0.90f, 0.20f, 0.18f, 0.85f}, gas{0.20f, 0.75f, 0.30f, 0.85f},
        boost{1.0f, 0.55f, 0.05f, 0.90f}, cam{0.10f, 0.12f, 0.16f, 0.70f};
    // The controls keep to the corners and the screen's edges, clear of the bike in every lane and
    // view: the camera stays on the road's centre line, so a bike in an outer lane stands far
    // out to the side and low (on a 4:3 screen within 130 units of either edge), and the chase
    // views show it down to a tenth of the height above the bottom edge. The lean buttons sit
    // side by side in the bottom left corner, the pedals one above another along the right edge.
    Button& left = HoldButton(world, arrows, "Leftmove", "arrow_left", {0, 1}, {58, -58}, 96, steer);
    Button& right = HoldButton(world, arrows, "Rightmove", "arrow_right", {0, 1}, {162, -58}, 96, steer);
    Button& gasButton = HoldButton(world, controls, "Accelnow", "arrow_up", {1, 1}, {-68, -68}, 112, gas);
    Button& brakeButton = HoldButton(world, controls, "Deaccel", "arrow_down", {1, 1}, {-68, -192}, 104, brake);
    Button& boostButton = HoldButton(world, controls, "BoosterClicked", "boost", {1, 1}, {-68, -312}, 104, boost);
    Button& camButton = HoldButton(world, hud, "Checkcamveiew", "camera", {1, 0}, {-250, 60}, 80, cam);
    // Top left under the coins: the banner covers the top centre and takes the presses there.
    Button& pauseButton = HoldButton(world, controls, "Showpauseset", "pause", {0, 0}, {60, 244}, 80, cam);

    UIcontrol* director = &ui;
    left.AddPress([director] { director->Leftmove(); });
    left.AddRelease([director] { director->Idlenow(); });
    right.AddPress([director] { director->Rightmove(); });
    right.AddRelease([director] { director->Idlenow(); });
    brakeButton.AddPress([director] { director->Deaccel(); });
    brakeButton.AddRelease([director] { director->Disablebooster(); });
    gasButton.AddPress([director] { director->Accelnow(); });
    gasButton.AddRelease([director] { director->Disablebooster(); });
    boostButton.AddPress([director] { director->BoosterClicked(); });
    boostButton.AddRelease([director] { director->Disablebooster(); });
    // The steering mode switches, at the bottom centre under the bike: each shows while the other
    // mode is on.
    Button& toTilt = SwitchButton(world, controls, "Showarrowcontrol", "SWITCH TO TILT", {},
                                  {0.5f, 1}, {0, -36});
    Button& toArrows = SwitchButton(world, controls, "ShowTitlcontrol", "SWITCH TO ARROWS", {"arrow_left", "arrow_right"},
                                    {0.5f, 1}, {0, -36});
    ui.Tiltcontrolbutton = &toTilt.GetGameObject();
    ui.Arrowcontrolbutton = &toArrows.GetGameObject();
    toTilt.AddClick([director] { director->Showarrowcontrol(); });
    toArrows.AddClick([director] { director->ShowTitlcontrol(); });
    pauseButton.AddClick([director] { director->Showpauseset(); });
    camButton.AddClick([] {
        if (Camfollow::Obj) Camfollow::Obj->Checkcamveiew();
    });

    // The one-time hint about the camera views, beside the camera button.
    GameObject& hint = Node(world, hud, "Camerahelpobj");
    Panel(world, hint, "Camerahelppanel", {1, 0}, {-270, 140}, {460, 48}, kPanel);
    Label(world, hint, "Camerahelptext", "Tap to change the view: twice for first person", {1, 0}, {-270, 140},
          {440, 40}, 17);
    hint.SetActive(false);
    ui.Camerahelpobj = &hint;

    // The crash overlay and the pages, above everything else.
    BuildCrashOverlay(world, hud, ui);
    BuildResumePage(world, hud, ui);
    BuildPausePage(world, hud, ui);
    BuildResultsPage(world, hud, ui);

    // The music: the ride's loop, then the results page's.
    AudioSource& music = Node(world, hud, "Playbgaudiosource").AddComponent<AudioSource>();
    music.spatialBlend = 0;
    ui.Playbgaudiosource = &music;
    ui.Allclips = {MusicRide(), MusicResults()};
    // After the results jingle, the same tune goes on softly under the page.
    Resultsmusic& after = music.GetGameObject().AddComponent<Resultsmusic>();
    after.Jinglesource = &music;
    after.Jingleclip = ui.Allclips[1];
    after.Bedsource = &Node(world, hud, "Resultsbedsource").AddComponent<AudioSource>();
    after.Bedsource->spatialBlend = 0;
    after.Bedclip = MusicResults();
    return ui;
}

}  // namespace lw::content
