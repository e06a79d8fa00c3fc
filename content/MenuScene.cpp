// The "Menu" scene: the title page and the menu director, the mode, mission, day/night and
// settings pages, the garage with its showroom, the profile page, the loading screens and the
// fade. Buttons are named after the handler they call (with its argument after a colon where it
// takes one), so scripts and tests press them by that name.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "BikeResources.h"
#include "BikeTable.h"
#include "Buttonnames.h"
#include "MissionPage.h"
#include "MissionTable.h"
#include "PromptPages.h"
#include "Scenes.h"
#include "menus/Bestrunspage.h"
#include "menus/Daynightmodeselection.h"
#include "menus/Fadeoverlay.h"
#include "menus/Menukeys.h"
#include "menus/Menupage.h"
#include "menus/Missionlocknote.h"
#include "menus/Missionselectionpage.h"
#include "menus/Modeselectionpage.h"
#include "menus/Pageslide.h"
#include "menus/Profilepage.h"
#include "menus/Purchasenotice.h"
#include "menus/Settingspage.h"
#include "menus/Upgradepage.h"
#include "prompts/Bannerclearance.h"
#include "prompts/Menuprompts.h"
#include "prompts/SharePage.h"
#include "platform/ads/Ads.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetBuild.h"
#include "sounds/Sounds.h"
#include "state/Bestruns.h"
#include "state/Vocabulary.h"

namespace lw::content {

namespace {

// Panels and ordinary buttons stay slightly see-through so that the menu picture shows behind
// them. kGo fills the buttons that lead onward (PLAY, RIDE, CONTINUE), and kAccent marks scores,
// rewards and the chosen tab.
const Color kPanel{0.06f, 0.08f, 0.12f, 0.78f};
const Color kAccent{1.0f, 0.62f, 0.10f, 1.0f};
const Color kButton{0.13f, 0.16f, 0.22f, 0.92f};
const Color kGo{0.18f, 0.70f, 0.32f, 1.0f};
const Color kDim{0.72f, 0.76f, 0.84f, 1.0f};

// Places are given as an anchor, a fraction of the parent, plus an offset from it, with y growing
// downward: {0.5, 0} with {0, 58} is 58 below the middle of the top edge, and {0, 1} with {130,
// -60} is up and in from the bottom left corner.
Image& Panel(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size,
             const Color& color, const std::string& sprite = "") {
    Image& i = Node(world, parent, name).AddComponent<Image>();
    i.Place(anchor, offset, size);
    i.color = color;
    i.sprite = sprite;
    // Plain colour panels get rounded corners; a panel that shows a sprite keeps square ones, so
    // the picture is not cut.
    i.cornerRadius = sprite.empty() ? 14.0f : 0.0f;
    return i;
}

// The icon is placed from the parent's centre and takes its name from the parent, so the icon of
// "ShowModesNow" is called "ShowModesNow icon".
Image& Icon(World& world, GameObject& parent, const std::string& sprite, Vector2 offset, float size,
            const Color& color = Color::White()) {
    Image& i = Node(world, parent, parent.Name() + " icon").AddComponent<Image>();
    i.Place({0.5f, 0.5f}, offset, {size, size});
    i.sprite = sprite;
    i.color = color;
    return i;
}

// A tap button named after its handler, with a label and an optional icon at its left.
Button& TapButton(World& world, GameObject& parent, const std::string& handler, const std::string& label,
                  Vector2 anchor, Vector2 offset, Vector2 size, const Color& color, std::function<void()> onClick,
                  const std::string& icon = "", float fontSize = 24) {
    GameObject& o = Node(world, parent, handler);
    Button& b = o.AddComponent<Button>();
    b.Place(anchor, offset, size);
    b.normalColor = color;
    // The text gets what the icon leaves, with 12 spare at both ends. For a 260 by 76 button with
    // an icon, the icon is 44 wide and centred at -94, the text runs from -64 to 118, and so its
    // label is centred at 27 and 182 wide. Without an icon it runs from -118 to 118.
    float textLeft = -size.x * 0.5f + 12;
    if (!icon.empty()) {
        // The icon takes up to 60% of the button's height but no more than 44, so a taller button
        // does not squeeze its own label.
        float iconSize = std::min(size.y * 0.6f, 44.0f);
        Icon(world, o, icon, {-size.x * 0.5f + 14 + iconSize * 0.5f, 0}, iconSize);
        textLeft += iconSize + 10;
    }
    float textRight = size.x * 0.5f - 12;
    // An empty label makes no text object at all. The cards, mission tiles, profile pictures and
    // the buy button rely on this, as they lay out their own contents on the button afterwards.
    if (!label.empty())
        Label(world, o, handler + " label", label, {0.5f, 0.5f}, {(textLeft + textRight) * 0.5f, 0},
              {textRight - textLeft, size.y - 8}, fontSize, true);
    b.AddClick(std::move(onClick));
    return b;
}

// A full-screen page: a transparent root widget that slides, and its animator.
struct PageParts {
    // Neither pointer owns what it points to. The caller adds its page component to root and
    // stores anim as that component's Setanim.
    GameObject* root;
    Animator* anim;
};
// The slide and the page's own component must share this one animator: it is set on the Pageslide
// here and returned for the caller to hand to its page. A page given another animator would no
// longer drive its slide.
PageParts Page(World& world, GameObject& canvas, const std::string& name, bool startsHidden) {
    GameObject& o = Node(world, canvas, name);
    Image& area = o.AddComponent<Image>();
    // A hidden page is active but stands kDistance to the side, so showing it is a matter of
    // moving this one widget; everything on the page is laid out from it and moves along. Only the
    // title page is built in place.
    area.Place({0.5f, 0.5f}, {startsHidden ? Pageslide::kDistance : 0.0f, 0}, {Canvas::kReferenceWidth, Canvas::kReferenceHeight});
    area.color = {0, 0, 0, 0};
    Animator& anim = o.AddComponent<Animator>();
    Pageslide& slide = o.AddComponent<Pageslide>();
    slide.Setanim = &anim;
    slide.Page = &area;
    return {&o, &anim};
}

// A page's heading, top centre, where a top banner would cover it: it moves down while one shows.
Text& Heading(World& world, GameObject& page, const std::string& text) {
    constexpr float kY = 58, kHeight = 72;
    Image& bar = Panel(world, page, "Headingbar", {0.5f, 0}, {0, kY}, {620, kHeight}, kPanel);
    Text& label = Label(world, page, "Heading", text, {0.5f, 0}, {0, kY}, {600, 60}, 40, true);
    Bannerclearance& clear = bar.GetGameObject().AddComponent<Bannerclearance>();
    // The text is a sibling of the bar, not its child, so both have to be listed; otherwise the
    // bar would move down and leave the heading behind.
    clear.Widgets = {&bar, &label};
    // The bar's top edge is at 58 - 36 = 22, so the shift is the banner's height plus 8 less 22.
    // That puts the moved bar 8 below a banner at the top edge. Changing kY or kHeight keeps this
    // gap.
    clear.Shift = ads::kBannerCanvasHeight + 8 - (kY - kHeight * 0.5f);
    return label;
}

// A big choice card: a picture, a title and a line under it.
Button& Card(World& world, GameObject& page, const std::string& handler, const std::string& title,
             const std::string& line, const std::string& icon, const Color& iconColor, Vector2 offset, Vector2 size,
             std::function<void()> onClick) {
    // The label is left empty because TapButton would centre it over the whole card, where the
    // icon and the two texts go.
    Button& b = TapButton(world, page, handler, "", {0.5f, 0.5f}, offset, size, kButton, std::move(onClick));
    GameObject& o = b.GetGameObject();
    // The icon hangs from the card's top edge while the title and line are placed from its centre.
    // Its lower edge is at 134 from the top and the title begins 18 below the centre, so a card
    // less than 232 high would run the two together.
    Icon(world, o, icon, {0, -size.y * 0.5f + 82}, 104, iconColor);
    Label(world, o, handler + " title", title, {0.5f, 0.5f}, {0, 38}, {size.x - 20, 40}, 30, true);
    Label(world, o, handler + " line", line, {0.5f, 0.5f}, {0, 82}, {size.x - 24, 50}, 18);
    return b;
}

// ---- The pages ----

Menupage& BuildTitle(World& world, GameObject& canvas) {
    // This page alone starts in view. Its links to the background, the loading cover, the fade and
    // the music are not set here: BuildMenu fills them in once those objects are built.
    PageParts p = Page(world, canvas, "Menupage", false);
    Menupage& page = p.root->AddComponent<Menupage>();
    page.Setanim = p.anim;
    Label(world, *p.root, "Title", "LANEWEAVER", {0.5f, 0.3f}, {0, 0}, {1000, 120}, 104, true);
    Label(world, *p.root, "Tagline", "Weave through the traffic. Never brake.", {0.5f, 0.3f}, {0, 86}, {900, 40}, 28);
    // The click handlers keep a copy of this pointer, as the local reference ends with the
    // function. The component sits on the page's root, above the buttons that call it.
    Menupage* m = &page;
    TapButton(world, *p.root, "ShowModesNow", "PLAY", {0.5f, 0.72f}, {-150, 0}, {260, 76}, kGo, [m] { m->ShowModesNow(); },
              "play", 32);
    TapButton(world, *p.root, "ShowUpgradenow", "GARAGE", {0.5f, 0.72f}, {150, 0}, {260, 76}, kButton,
              [m] { m->ShowUpgradenow(); }, "gear", 30);
    // Rate and share, bottom corners. The rate button opens the rate pop-up and greys out once the
    // player has rated; its own click does nothing more (RateBtnHandler::RateClicked).
    Button& rate = TapButton(world, *p.root, "RateClicked", "RATE", {0, 1}, {130, -60}, {200, 64}, kButton, [] {},
                             "star");
    BindRateButton(rate);
    TapButton(world, *p.root, "SharePage.Open", "SHARE", {1, 1}, {-130, -60}, {200, 64}, kButton,
              [] {
                  // The share page is looked up at the press and not kept when the button is made,
                  // because BuildMenu builds the pop-ups after this page. With no share page the
                  // press does nothing.
                  if (SharePage::instance) SharePage::instance->Open();
              },
              "heart");
    // The welcome gift and the menu ad open by themselves (Menuprompts, built with the pop-ups).
    return page;
}

Modeselectionpage& BuildModes(World& world, GameObject& canvas) {
    PageParts p = Page(world, canvas, "Modeselectionpage", true);
    Modeselectionpage& page = p.root->AddComponent<Modeselectionpage>();
    page.Setanim = p.anim;
    Heading(world, *p.root, "CHOOSE A RIDE");
    Modeselectionpage* m = &page;
    // Three cards 340 wide, centred 380 apart, leave 40 between them and span 1100 in all. A
    // change of width needs new offsets for the outer two.
    const Vector2 card{340, 330};
    Card(world, *p.root, "ShowDayNightmodeselection", "FREE RIDE", "Ride as long as you last, by day or night",
         "sun", {1.0f, 0.8f, 0.3f, 1}, {-380, 10}, card, [m] { m->ShowDayNightmodeselection(); });
    Card(world, *p.root, "ShowChallengeselection", "MISSIONS", "Coins, distance, overtakes, checkpoints, jumps",
         "star", {1.0f, 0.85f, 0.2f, 1}, {0, 10}, card, [m] { m->ShowChallengeselection(); });
    Card(world, *p.root, "Multiplayerbuttonclick", "RACE", "Beat a rival rider to the finish", "boost",
         Color::White(), {380, 10}, card, [m] { m->Multiplayerbuttonclick(); });
    TapButton(world, *p.root, "ShowMenunow", "BACK", {0, 1}, {130, -60}, {200, 64}, kButton, [m] { m->ShowMenunow(); },
              "arrow_left");
    // Along the bottom from left to right, as the keyboard's focus steps: back, the best runs,
    // settings.
    TapButton(world, *p.root, "ShowBestruns", "BEST RUNS", {0.5f, 1}, {0, -60}, {280, 64}, kButton,
              [m] { m->ShowBestruns(); }, "star");
    TapButton(world, *p.root, "ShowSettingsnow", "SETTINGS", {1, 1}, {-150, -60}, {240, 64}, kButton,
              [] {
                  // Settings open through the title page's component and not through this page's
                  // own, so the pointer is read and checked at the press.
                  if (Menupage::Obj) Menupage::Obj->ShowSettingsnow();
              },
              "gear");
    return page;
}

// The page is built once with its full set of tabs and empty lines, and showing a kind of ride
// only fills, shows or hides them. Kindmarks and Runlines are matched by position, so the order in
// which they are added here is part of the contract with the page.
Bestrunspage& BuildBestruns(World& world, GameObject& canvas) {
    PageParts p = Page(world, canvas, "Bestrunspage", true);
    Bestrunspage& page = p.root->AddComponent<Bestrunspage>();
    page.Setanim = p.anim;
    // The names go in the bike table's order, so a bike's index in the table is also its index
    // here.
    for (const BikeSpec& b : Bikes()) page.Bikenames.push_back(b.name);
    Heading(world, *p.root, "BEST RUNS");
    Bestrunspage* b = &page;

    // The four kinds of free ride, one button each; the chosen one carries an accent bar.
    const Color sun{1.0f, 0.8f, 0.3f, 1}, moon{0.8f, 0.85f, 1.0f, 1};
    for (int kind = 0; kind < Bestruns::kKinds; ++kind) {
        const Ridekind k = Ridekind::FromIndex(kind);
        // The 1.5 centres four tabs: they stand at -375, -125, 125 and 375, each 236 wide with 14
        // between. Another number of kinds would need another middle value.
        const float x = (static_cast<float>(kind) - 1.5f) * 250;
        Button& tab = TapButton(world, *p.root, ButtonName("Showbestrunskind", kind), std::string(Bestruns::Kindname(k)),
                                {0.5f, 0}, {x, 140}, {236, 54}, kButton, [b, kind] { b->Showbestrunskind(kind); },
                                k.night ? "moon" : "sun", 17);
        // TapButton does not return its icon, so it is searched for. This must come before the
        // accent bar below is made, while the icon is still the one Image added under the tab.
        if (Image* icon = tab.GetGameObject().GetComponentInChildren<Image>()) icon->color = k.night ? moon : sun;
        // The bar has an object of its own so that it can be switched on and off without touching
        // the tab. Position in Kindmarks equals the ride kind's index.
        GameObject& mark = Node(world, tab.GetGameObject(), "Kindmark");
        Image& bar = mark.AddComponent<Image>();
        bar.Place({0.5f, 1}, {0, -4}, {200, 6});
        bar.color = kAccent;
        bar.cornerRadius = 3;
        mark.SetActive(false);
        page.Kindmarks.push_back(&mark);
    }

    // The list: a header, then one line a run, best first.
    constexpr float kTop = 206, kLine = 38;
    // The 5 and 11 stand for a header and ten lines: the panel is centred on 396 and 434 high,
    // from 179 to 613, round a header at 206 and a last line at 586. They do not follow
    // Bestruns::kKept, so change them together with it.
    Panel(world, *p.root, "Bestrunspanel", {0.5f, 0}, {0, kTop + kLine * 5}, {1000, kLine * 11 + 16}, kPanel);
    // x is the column's centre measured from the middle of the page, and the text is aligned
    // within width around it. The header and the lines both use these values, which keeps them in
    // step.
    struct Column {
        const char* title;
        float x, width;
        TextAlign align;
    };
    // Number columns are right-aligned so that digits line up, words are left-aligned. The edges
    // meet without overlap: the distance column ends at -40 + 85 = 45 and the bike column starts
    // at 160 - 100 = 60.
    const Column columns[] = {{"#", -440, 60, TextAlign::Center},
                              {"SCORE", -250, 220, TextAlign::Right},
                              {"DISTANCE", -40, 170, TextAlign::Right},
                              {"BIKE", 160, 200, TextAlign::Left},
                              {"DATE", 390, 180, TextAlign::Left}};
    for (const Column& c : columns)
        Label(world, *p.root, std::string("Bestrunsheader ") + c.title, c.title, {0.5f, 0}, {c.x, kTop}, {c.width, 28},
              17, true, c.align).color = kDim;
    for (size_t i = 0; i < Bestruns::kKept; ++i) {
        const float y = kTop + kLine * static_cast<float>(i + 1);
        GameObject& o = Node(world, *p.root, "Runline " + std::to_string(i + 1));
        // Every other line, starting with the first, gets a faint band to guide the eye. It
        // belongs to the line's object, so it vanishes with a line that has no run, and it is made
        // before the texts so that they are drawn over it.
        if (i % 2 == 0) Panel(world, o, "Runline shade", {0.5f, 0}, {0, y}, {980, kLine - 4}, {1, 1, 1, 0.05f});
        Bestrunspage::Runline line;
        line.obj = &o;
        Text* texts[5];
        for (int c = 0; c < 5; ++c)
            texts[c] = &Label(world, o, std::string("Runline ") + columns[c].title, "", {0.5f, 0}, {columns[c].x, y},
                              {columns[c].width, kLine - 6}, c == 1 ? 26 : 22, c <= 1, columns[c].align);
        // The texts array follows the order of columns[], so moving an entry in that table means
        // changing the assignments here too; otherwise a score would be written under another
        // heading.
        texts[1]->color = kAccent;
        line.rank = texts[0];
        line.score = texts[1];
        line.distance = texts[2];
        line.bike = texts[3];
        line.date = texts[4];
        // Lines start hidden, so a list shorter than kKept leaves no empty bands.
        o.SetActive(false);
        page.Runlines.push_back(line);
    }
    // The message takes the place of the fourth line, at 206 + 4 * 38 = 358, and has its own
    // object so that the page can show it in place of the lines.
    GameObject& empty = Node(world, *p.root, "Emptyobj");
    Label(world, empty, "Emptytext", "No run of this kind yet: ride one and its score is kept here", {0.5f, 0},
          {0, kTop + kLine * 4}, {900, 40}, 24).color = kDim;
    page.Emptyobj = &empty;

    TapButton(world, *p.root, "Showmodenow", "BACK", {0, 1}, {130, -60}, {200, 64}, kButton, [b] { b->Showmodenow(); },
              "arrow_left");
    return page;
}

Missionselectionpage& BuildMissions(World& world, GameObject& canvas) {
    PageParts p = Page(world, canvas, "Missionselectionpage", true);
    Missionselectionpage& page = p.root->AddComponent<Missionselectionpage>();
    page.Setanim = p.anim;
    Heading(world, *p.root, "MISSIONS");
    Missionselectionpage* m = &page;

    // The table's missions in pages of two rows of five, read in order (1 to 5, then 6 to 10),
    // the pages side by side in a window one page wide. The scrollbar turns the pages; the page
    // its value shows when the page opens (open missions / 15) holds the newest open mission
    // wherever that can be. Each tile shows its goal and reward; a lock hides a locked tile's
    // number and, pressed, says which mission opens it.
    const std::vector<Missiondata>& missions = Missions();
    const int missionCount = static_cast<int>(missions.size());
    const int pages = MissionPages(missionCount);
    constexpr float kCellWidth = 200.0f, kCellHeight = 166.0f;
    // Each tile is 16 smaller than its cell both ways, which gives the gap between neighbours.
    const Vector2 tile{184, 150};
    Image& window = Panel(world, *p.root, "Missionwindow", {0.5f, 0.5f}, {0, 0},
                          {kMissionsPerRow * kCellWidth + 24, kMissionRows * kCellHeight + 24}, kPanel);
    GameObject& rows = Node(world, window.GetGameObject(), "Missionrows");
    Image& rowsArea = rows.AddComponent<Image>();
    // The area is as wide as all the pages together and is held by its left middle point. Its
    // offset is therefore where page one's left edge lies: 12 leaves the window's margin, which is
    // half of the 24 added to the window's size.
    rowsArea.Place({0, 0.5f}, {12, 0}, {static_cast<float>(pages * kMissionsPerRow) * kCellWidth, kMissionRows * kCellHeight},
                   {0, 0.5f});
    rowsArea.color = {0, 0, 0, 0};
    Missionlocknote& note = p.root->AddComponent<Missionlocknote>();
    Missionlocknote* n = &note;
    std::vector<GameObject*> buttons;
    for (int i = 0; i < missionCount; ++i) {
        const Missiondata& mission = missions[static_cast<size_t>(i)];
        // Columns count on across the pages while rows start again on each, and the half moves
        // from a cell's corner to its centre. Mission 7 (i = 6) is the second tile of the second
        // row, so it is centred at {300, 249}.
        Vector2 at{(static_cast<float>(MissionColumn(i)) + 0.5f) * kCellWidth,
                   (static_cast<float>(MissionRow(i)) + 0.5f) * kCellHeight};
        // The handler and the button's name both use the index from 0, while the tile shows i + 1:
        // the tile reading 7 is the button for argument 6.
        Button& b = TapButton(world, rows, ButtonName("Challengeclicked", i), "", {0, 0}, at, tile, kButton,
                              [m, i] { m->Challengeclicked(i); });
        GameObject& o = b.GetGameObject();
        Label(world, o, "Missionnumber", std::to_string(i + 1), {0.5f, 0.5f}, {0, -40}, {tile.x - 16, 52}, 42, true);
        Label(world, o, "Missiongoal", MissionGoalText(mission), {0.5f, 0.5f}, {0, 14}, {tile.x - 10, 26}, 16, true)
            .color = kDim;
        Icon(world, o, "coin", {-38, 48}, 24);
        // The reward starts right after the coin: the coin ends at -38 + 12 = -26 and the
        // left-aligned text begins at 28 - 50 = -22, so longer amounts grow to the right and never
        // over the coin.
        Text& reward = Label(world, o, "Missionreward", "+" + std::to_string(mission.Missionrewardvalue), {0.5f, 0.5f},
                             {28, 48}, {100, 28}, 20, true, TextAlign::Left);
        reward.color = kAccent;
        // The lock: a shade over the whole tile that takes its presses, and a solid cover with
        // the lock over the number, so that the number does not show through.
        GameObject& lock = Node(world, o, ButtonName("Lockedpressed", i));
        Button& shade = lock.AddComponent<Button>();
        shade.Place({0.5f, 0.5f}, {}, tile);
        shade.normalColor = {0.02f, 0.03f, 0.05f, 0.55f};
        shade.AddClick([n, i] { n->Lockedpressed(i); });
        Image& cover = Node(world, lock, "Lockcover").AddComponent<Image>();
        // The cover shares the number's centre at -40 and its width, and is 60 high against the
        // number's 52. If the number moves or grows, the cover has to follow or the number will
        // show at its edges.
        cover.Place({0.5f, 0.5f}, {0, -40}, {tile.x - 16, 60});
        cover.color = {0.09f, 0.11f, 0.15f, 1.0f};
        cover.cornerRadius = 12;
        Icon(world, lock, "lock", {0, -40}, 46, kDim);
        // Locks are added in table order with none left out, so entry i is the lock of mission i.
        page.Totallocks.push_back(&lock);
        buttons.push_back(&o);
    }
    // The panel and the text share a parent so that one switch shows or hides the whole note. At
    // 252 it lies just under the scrollbar, whose lower edge is at 206 + 11 = 217, while the
    // note's top is at 229.
    GameObject& noteObj = Node(world, *p.root, "Missionlocknoteobj");
    Panel(world, noteObj, "Missionlocknotepanel", {0.5f, 0.5f}, {0, 252}, {620, 46}, {0.45f, 0.08f, 0.06f, 0.92f});
    note.Notetext = &Label(world, noteObj, "Missionlocknotetext", "", {0.5f, 0.5f}, {0, 252}, {600, 40}, 22, true);
    note.Noteobj = &noteObj;
    noteObj.SetActive(false);

    Scrollbar& bar = Node(world, *p.root, "Missionscroll").AddComponent<Scrollbar>();
    bar.Place({0.5f, 0.5f}, {0, kMissionRows * kCellHeight * 0.5f + 40}, {kMissionsPerRow * kCellWidth, 22});
    // The handle covers one page's share of the bar, a third of it for three pages. This counts on
    // MissionPages giving at least 1.
    bar.handle = 1.0f / static_cast<float>(pages);
    Image* rowsPtr = &rowsArea;
    // The list of tiles is captured by value because the local vector is gone when this function
    // returns, while the bar calls back for as long as it exists. The row area is captured as a
    // pointer for the same reason.
    bar.onValueChanged = [rowsPtr, buttons, missionCount](float value) {
        const int shown = MissionPageAt(value, missionCount, Missionselectionpage::kScrollMissions);
        // Each page turned moves the area left by one window's worth of cells, 5 * 200 = 1000:
        // page 0 puts it at 12, page 1 at -988.
        rowsPtr->offset.x = 12 - static_cast<float>(shown * kMissionsPerRow) * kCellWidth;
        // Tiles of the other pages lie beyond the window's edges after the move, so they are
        // switched off; left active, they would be drawn and could be pressed outside the panel.
        for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetActive(MissionPageOf(static_cast<int>(i)) == shown);
    };
    bar.value = -1;  // not yet laid out: the first SetValue lays the rows out whatever it is
    // The callback has to be attached before this call, since it is what puts the area in place
    // and switches off the tiles of the later pages.
    bar.SetValue(0);
    page._scrollrectref = &bar;

    TapButton(world, *p.root, "Showmodenow", "BACK", {0, 1}, {130, -60}, {200, 64}, kButton, [m] { m->Showmodenow(); },
              "arrow_left");
    TapButton(world, *p.root, "ShowMenunow", "HOME", {1, 1}, {-130, -60}, {200, 64}, kButton, [m] { m->ShowMenunow(); },
              "play");
    return page;
}

Daynightmodeselection& BuildDayNight(World& world, GameObject& canvas) {
    PageParts p = Page(world, canvas, "Daynightmodeselection", true);
    Daynightmodeselection& page = p.root->AddComponent<Daynightmodeselection>();
    page.Setanim = p.anim;
    Heading(world, *p.root, "FREE RIDE");
    Daynightmodeselection* d = &page;
    // Four cards 270 wide, centred 290 apart, leave 20 between them; the row runs from -570 to
    // 570.
    const Vector2 card{270, 300};
    const Color sun{1.0f, 0.8f, 0.3f, 1}, moon{0.8f, 0.85f, 1.0f, 1};
    // The flag given to both handlers is true for night and false for day, and it is part of the
    // button's name too, so the two cards for one-way traffic have different names. The page keeps
    // the four card objects to work on them itself.
    page.Daymodeoneway = &Card(world, *p.root, ButtonName("Onewayclicked", false), "DAY", "One-way traffic", "sun", sun,
                               {-435, 10}, card, [d] { d->Onewayclicked(false); }).GetGameObject();
    page.Daymodetwoway = &Card(world, *p.root, ButtonName("Twowayclicked", false), "DAY", "Two-way traffic", "sun", sun,
                               {-145, 10}, card, [d] { d->Twowayclicked(false); }).GetGameObject();
    page.Nightmodeoneway = &Card(world, *p.root, ButtonName("Onewayclicked", true), "NIGHT", "One-way traffic", "moon",
                                 moon, {145, 10}, card, [d] { d->Onewayclicked(true); }).GetGameObject();
    page.Nightmodetwoway = &Card(world, *p.root, ButtonName("Twowayclicked", true), "NIGHT", "Two-way traffic", "moon",
                                 moon, {435, 10}, card, [d] { d->Twowayclicked(true); }).GetGameObject();
    TapButton(world, *p.root, "Showmodespage", "BACK", {0, 1}, {130, -60}, {200, 64}, kButton,
              [d] { d->Showmodespage(); }, "arrow_left");
    return page;
}

Settingspage& BuildSettings(World& world, GameObject& canvas) {
    PageParts p = Page(world, canvas, "Settingspage", true);
    Settingspage& page = p.root->AddComponent<Settingspage>();
    page.Setanim = p.anim;
    Heading(world, *p.root, "SETTINGS");
    Settingspage* s = &page;
    Panel(world, *p.root, "Soundpanel", {0.5f, 0.5f}, {0, 0}, {560, 200}, kPanel);
    Label(world, *p.root, "Soundlabel", "SOUND", {0.5f, 0.5f}, {0, -56}, {500, 40}, 28, true);
    // The button showing is the one that switches to the other state.
    page.Soundoff = &TapButton(world, *p.root, "Soundofffunc", "ON  -  TAP TO MUTE", {0.5f, 0.5f}, {0, 22}, {440, 76},
                               kGo, [s] { s->Soundofffunc(); }, "sound_on").GetGameObject();
    // This button has the same place and size as the one above, so only one of the two may be
    // active at a time. The page holds both objects for that switch.
    page.Soundon = &TapButton(world, *p.root, "Soundonfunc", "OFF  -  TAP FOR SOUND", {0.5f, 0.5f}, {0, 22}, {440, 76},
                              {0.55f, 0.18f, 0.16f, 1}, [s] { s->Soundonfunc(); }, "sound_off").GetGameObject();
    TapButton(world, *p.root, "ShowMenunow", "BACK", {0, 1}, {130, -60}, {200, 64}, kButton, [s] { s->ShowMenunow(); },
              "arrow_left");
    return page;
}

// A stat bar: its name, the track and the fill image.
Image& StatBar(World& world, GameObject& parent, const std::string& name, const std::string& title, float y,
               const Color& color) {
    // y is the title's centre, measured from the parent's top, and the bar lies 26 below it.
    Label(world, parent, name + " title", title, {0, 0}, {190, y}, {280, 26}, 18, true, TextAlign::Left);
    Panel(world, parent, name + " track", {0, 0}, {190, y + 26}, {280, 14}, {0, 0, 0, 0.45f});
    // The fill is 4 smaller than its track each way, which leaves a rim of 2 all round. It carries
    // the plain name, without a suffix, and is the part returned, because the fill is what the
    // garage page changes.
    Image& fill = Panel(world, parent, name, {0, 0}, {190, y + 26}, {276, 10}, color);
    fill.fillMethod = FillMethod::Horizontal;
    fill.cornerRadius = 5;
    return fill;
}

// The rival names and profile pictures of the matchmaking screen.
const std::vector<std::string> kRivalNames{"Blaze", "Nitro Nina", "Viper", "Road Ghost", "Kestrel", "Duke",
                                           "Moto Mia", "Tarmac Tom", "Comet", "Rookie Rex", "Sable", "Zigzag"};
// The garage and the profile page each call this for a list of their own. The index of the picture
// chosen on the profile page has to mean the same picture in the garage, so both must go on using
// this one order.
std::vector<Upgradepage::Userpicture> UserPictures() {
    return {{"avatar", {0.95f, 0.35f, 0.30f, 1}}, {"avatar", {0.30f, 0.65f, 0.95f, 1}},
            {"avatar", {0.35f, 0.85f, 0.45f, 1}}, {"avatar", {1.00f, 0.78f, 0.25f, 1}},
            {"avatar", {0.75f, 0.45f, 0.95f, 1}}, {"avatar", {0.95f, 0.95f, 0.95f, 1}}};
}

// The showroom: a row of stands along x under its lights, and the garage camera.
void BuildShowroom(World& world, Upgradepage& garage) {
    const std::vector<BikeSpec>& bikes = Bikes();
    GameObject& row = world.CreateObject("Allbikesobj");
    // One stand mesh is built and shared by all the stands. The orange disc is a little wider than
    // the dark one over it, 1.32 against 1.28, so that it shows as a thin ring at the foot.
    MeshBuilder standLook;
    standLook.Color({0.95f, 0.55f, 0.10f, 1}).CylinderY({0, 0.05f, 0}, 1.32f, 0.06f, 40);
    standLook.Color({0.20f, 0.21f, 0.24f, 1}).CylinderY({0, 0.07f, 0}, 1.28f, 0.12f, 40);
    std::shared_ptr<Mesh> standMesh = standLook.Build();
    for (size_t i = 0; i < bikes.size(); ++i) {
        GameObject& stand = world.CreateObject("Stand " + std::to_string(i), &row.GetTransform());
        // Stand i is at i + 1 spacings along the row, so bringing bike i to the middle means
        // putting the row at minus (i + 1) spacings. Position 0 of the row holds no bike.
        stand.GetTransform().SetLocalPosition({Upgradepage::kRowSpacing * static_cast<float>(i + 1), 0, 0});
        stand.GetTransform().SetLocalEulerAngles({0, 145, 0});  // three quarters from the front
        stand.AddComponent<MeshRenderer>(standMesh);
        const BikeMeshes& m = SharedBikeMeshes(world, bikes[i]);
        GameObject& body = world.CreateObject("Bike", &stand.GetTransform());
        // 0.13 is the top of the dark disc, centred at 0.07 and 0.12 high, so the bike rests on
        // it.
        body.GetTransform().SetLocalPosition({0, 0.13f, 0});
        body.AddComponent<MeshRenderer>(m.body).SetCastsShadow(true);
        // The wheels stand half a wheelbase before and behind the body's origin, with their
        // centres one radius up, so that they touch the stand whatever the bike's size.
        for (float z : {m.wheelBase * 0.5f, -m.wheelBase * 0.5f}) {
            GameObject& wheel = world.CreateObject("Wheel", &body.GetTransform());
            wheel.GetTransform().SetLocalPosition({0, m.wheelRadius, z});
            wheel.AddComponent<MeshRenderer>(m.wheel);
        }
    }
    // One spacing back puts the first bike at x = 0, which the camera and lamps are set up for.
    // The stands are placed relative to the row and move with it.
    row.GetTransform().SetPosition({-Upgradepage::kRowSpacing, 0, 0});
    row.SetActive(false);

    // The floor and the back wall, and lights: a key light from the front left, a warm fill and a
    // cool rim from behind.
    MeshBuilder room;
    // The floor's top is at y = 0, where the stands begin. The wall's front face is at z = 8.9,
    // and the orange strip reaches from 8.825 to 8.875, just clear of it, so the two surfaces do
    // not flicker into each other.
    room.Color({0.09f, 0.10f, 0.12f, 1}).Box({0, -0.05f, 0}, {400, 0.1f, 60});
    room.Color({0.13f, 0.14f, 0.18f, 1}).Box({0, 6, 9}, {400, 12, 0.2f});
    room.Color({0.95f, 0.55f, 0.10f, 1}).Box({0, 2.4f, 8.85f}, {400, 0.08f, 0.05f});
    GameObject& floor = world.CreateObject("Showroom");
    floor.AddComponent<MeshRenderer>(room.Build());
    // The lamps are not children of the row: they keep their places round x = 0 however the row is
    // moved, and light the bike standing there.
    auto lamp = [&](const char* name, Vector3 at, Color color, float intensity, float range) {
        GameObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        Light& l = o.AddComponent<Light>();
        l.SetKind(LightKind::Point);
        l.SetColor(color);
        l.SetIntensity(intensity);
        l.SetRange(range);
    };
    lamp("Keylight", {-3.0f, 4.0f, -3.5f}, {1.0f, 0.97f, 0.92f}, 2.2f, 14);
    lamp("Filllight", {3.5f, 2.5f, -2.0f}, {1.0f, 0.75f, 0.45f}, 1.2f, 10);
    lamp("Rimlight", {0.0f, 3.5f, 4.0f}, {0.55f, 0.70f, 1.0f}, 1.6f, 10);
    GameObject& sun = world.CreateObject("Directional Light");
    Light& top = sun.AddComponent<Light>();
    top.SetKind(LightKind::Directional);
    top.SetColor({0.85f, 0.88f, 1.0f});
    top.SetIntensity(0.45f);
    sun.GetTransform().SetEulerAngles({60, 20, 0});

    // The camera is a child of the rig with no offset of its own, so the rig can carry it about
    // while the camera is still turned or moved separately. The look point is 0.8 up, about the
    // middle of a bike.
    GameObject& rig = world.CreateObject("Upgradecam");
    rig.GetTransform().SetPosition({0.0f, 1.9f, -6.0f});
    GameObject& cam = world.CreateObject("Garagecamera", &rig.GetTransform());
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(40);
    camera.SetClipPlanes(0.1f, 200.0f);
    GameObject& look = world.CreateObject("Camlookobj");
    look.GetTransform().SetPosition({0.0f, 0.8f, 0});

    // The page is handed plain pointers to work the showroom with, so these objects have to live
    // as long as the page does. The row is the one that starts hidden.
    garage.Upgradecam = &rig;
    garage.Camobj = &cam;
    garage.Camlookobj = &look;
    garage.Allbikesobj = &row;
}

Upgradepage& BuildGarage(World& world, GameObject& canvas) {
    PageParts p = Page(world, canvas, "Upgradepage", true);
    Upgradepage& page = p.root->AddComponent<Upgradepage>();
    page.Setanim = p.anim;
    // The three lists are filled in one loop so that the same index means the same bike in each,
    // and the same stand in the showroom.
    for (const BikeSpec& b : Bikes()) {
        page.Bikescosts.push_back(b.price);
        // The order here is suspension, speed, power, which is not the order of the bars on screen
        // (speed, power, suspension). Reading these by position needs care.
        page.Upgradevehicles.push_back({b.suspension, b.speed, b.power});
        page.Bikenames.push_back(b.name);
    }
    page.Alluserimgs = UserPictures();
    page.Alluernames = kRivalNames;
    Upgradepage* g = &page;
    GameObject& root = *p.root;

    Heading(world, root, "GARAGE");
    // Cash, top right.
    Image& cash = Panel(world, root, "Cashpanel", {1, 0}, {-150, 58}, {240, 64}, kPanel);
    Icon(world, cash.GetGameObject(), "coin", {-84, 0}, 40);
    page.Availablecahtext = &Label(world, cash.GetGameObject(), "Availablecahtext", "0", {0.5f, 0.5f}, {20, 0}, {160, 50},
                                   32, true);

    // The bike's name and stat bars, left.
    Panel(world, root, "Statspanel", {0, 0}, {190, 290}, {330, 250}, kPanel);
    page.Bikenametext = &Label(world, root, "Bikenametext", "", {0, 0}, {190, 192}, {310, 40}, 28, true);
    // The bars step down by 56, a title and a track each. The last track ends at 373, inside the
    // panel, which reaches from 165 to 415; a fourth bar would not fit without a taller panel.
    page.Assignspeed = &StatBar(world, root, "Assignspeed", "SPEED", 228, {0.30f, 0.75f, 1.0f, 1});
    page.AssignPower = &StatBar(world, root, "AssignPower", "POWER", 284, {1.0f, 0.45f, 0.20f, 1});
    page.Assignsuspension = &StatBar(world, root, "Assignsuspension", "SUSPENSION", 340, {0.35f, 0.90f, 0.45f, 1});

    // Arrows either side of the showroom's bike.
    auto arrow = [&](const std::string& handler, const std::string& sprite, float x, std::function<void()> onClick) -> Image& {
        GameObject& o = Node(world, root, handler);
        Button& b = o.AddComponent<Button>();
        b.Place({0.5f, 0.5f}, {x, 10}, {96, 96});
        b.AddClick(std::move(onClick));
        // The picture shares the button's object, place and size, and it is the picture that is
        // returned, because the page's arrow fields hold an Image. Moving an arrow means changing
        // both.
        Image& face = o.AddComponent<Image>();
        face.Place({0.5f, 0.5f}, {x, 10}, {96, 96});
        face.sprite = sprite;
        face.raycastTarget = true;
        return face;
    };
    page.Previousbutton = &arrow("Prevbuttonclicked", "arrow_left", -300, [g] { g->Prevbuttonclicked(); });
    page.Nextbutton = &arrow("Nextbuttonclicked", "arrow_right", 300, [g] { g->Nextbuttonclicked(); });

    // What the buy button says of the purchase: a note over it when the cash falls short, and a
    // sound either way. The note goes with the page; what hides it stands outside the page.
    Purchasenotice& notice = Node(world, canvas, "Purchasenotice").AddComponent<Purchasenotice>();
    notice.Garage = &page;
    GameObject& note = Node(world, root, "Purchasenoticeobj");
    Panel(world, note, "Purchasenoticepanel", {1, 1}, {-190, -136}, {360, 46}, {0.45f, 0.08f, 0.06f, 0.92f});
    notice.Noticetext = &Label(world, note, "Purchasenoticetext", "", {1, 1}, {-190, -136}, {350, 40}, 23, true);
    note.SetActive(false);
    notice.Noticeobj = &note;
    AudioSource& till = notice.GetGameObject().AddComponent<AudioSource>();
    till.spatialBlend = 0;
    notice.Noticesound = &till;
    notice.Cashclip = Cash();
    notice.Refusedclip = Refused();
    // The buy button calls the notice and not the garage page, although it carries the page's
    // handler name. Wiring it straight to the page would lose the note and the sounds.
    Purchasenotice* n = &notice;

    // Buy or ride, bottom right; back and home, bottom left.
    Button& buy = TapButton(world, root, "Purchasebikenow", "", {1, 1}, {-190, -64}, {300, 76}, kAccent,
                            [n] { n->Buyshownbike(); });
    // The button's three parts are set side by side by hand: BUY from -135 to -25, the coin from
    // -21 to 13 and the price from 14 to 134, within a button reaching from -150 to 150. The price
    // is left-aligned, so it stays next to the coin whatever its length.
    Label(world, buy.GetGameObject(), "Buylabel", "BUY", {0.5f, 0.5f}, {-80, 0}, {110, 50}, 30, true);
    Icon(world, buy.GetGameObject(), "coin", {-4, 0}, 34);
    page._Pricetext = &Label(world, buy.GetGameObject(), "_Pricetext", "0", {0.5f, 0.5f}, {74, 0}, {120, 50}, 30, true,
                             TextAlign::Left);
    page.Buytbutton = &buy.GetGameObject();
    // RIDE lies exactly over the buy button, so the page must show one and hide the other for the
    // bike in view; that is why it is given both objects.
    page.Playbutton = &TapButton(world, root, "Playbuttonclicked", "RIDE", {1, 1}, {-190, -64}, {300, 76}, kGo,
                                 [g] { g->Playbuttonclicked(); }, "play", 34).GetGameObject();
    TapButton(world, root, "Backbuttonclicked", "BACK", {0, 1}, {130, -60}, {200, 64}, kButton,
              [g] { g->Backbuttonclicked(); }, "arrow_left");
    TapButton(world, root, "ShowMenunow", "HOME", {0, 1}, {350, -60}, {200, 64}, kButton, [g] { g->ShowMenunow(); });

    BuildShowroom(world, page);
    return page;
}

GameObject& BuildMatchmaking(World& world, GameObject& canvas, Upgradepage& garage) {
    GameObject& set = Node(world, canvas, "Multiplayerloadingset");
    Image& back = set.AddComponent<Image>();
    // Far larger than the canvas's reference size, so that no edge of the garage shows on wider or
    // taller screens. As a raycast target it also keeps presses from reaching the pages under it.
    back.Place({0.5f, 0.5f}, {}, {4000, 4000});
    back.color = {0.04f, 0.05f, 0.08f, 1};
    back.raycastTarget = true;
    Label(world, set, "Matchtitle", "FINDING A RIVAL...", {0.5f, 0.5f}, {0, -250}, {900, 60}, 44, true);
    auto side = [&](const std::string& name, float x, Image*& img, Text*& label) {
        Panel(world, set, name + " frame", {0.5f, 0.5f}, {x, -20}, {260, 320}, kPanel);
        // The lambda takes the garage's fields by reference and fills them in, so the page can
        // later put the chosen names and pictures straight into these widgets.
        Image& pic = Panel(world, set, name + "img", {0.5f, 0.5f}, {x, -60}, {200, 200}, Color::White(), "avatar");
        img = &pic;
        label = &Label(world, set, name + "name", "", {0.5f, 0.5f}, {x, 90}, {250, 44}, 28, true);
    };
    side("Player", -260, garage.Playerimg, garage.Playername);
    side("AIplayer", 260, garage.AIplayerimg, garage.AIplayername);
    Label(world, set, "Versus", "VS", {0.5f, 0.5f}, {0, -20}, {160, 90}, 72, true).color = kAccent;
    set.SetActive(false);
    return set;
}

Profilepage& BuildProfile(World& world, GameObject& canvas) {
    GameObject& o = Node(world, canvas, "Profilepage");
    Image& dim = o.AddComponent<Image>();
    dim.Place({0.5f, 0.5f}, {}, {4000, 4000});
    dim.color = {0, 0, 0, 0.6f};
    dim.raycastTarget = true;  // the garage under it takes no presses until the name is given
    Profilepage& page = o.AddComponent<Profilepage>();
    Profilepage* pp = &page;
    Panel(world, o, "Profilepanel", {0.5f, 0.5f}, {0, 0}, {760, 540}, {0.08f, 0.10f, 0.15f, 0.97f});
    Label(world, o, "Profiletitle", "YOUR RIDER", {0.5f, 0.5f}, {0, -220}, {700, 54}, 40, true);
    Label(world, o, "Namelabel", "Name (4 letters or more)", {0.5f, 0.5f}, {0, -160}, {600, 30}, 20);
    InputField& field = Node(world, o, "_Inputfieldref").AddComponent<InputField>();
    field.Place({0.5f, 0.5f}, {0, -110}, {520, 60});
    field.placeholder = "Type your name";
    field.characterLimit = 16;
    page._Inputfieldref = &field;
    Text& hint = Label(world, o, "Validationtext", "Name should contain more than 3 letters", {0.5f, 0.5f}, {0, -62},
                       {600, 30}, 20, true);
    hint.color = {1.0f, 0.45f, 0.40f, 1};
    // The hint is only handed over here; the page decides when it shows. Its wording, more than 3
    // letters, agrees with the label's 4 or more, and both texts need changing if the page's rule
    // does.
    page.Validationtext = &hint;
    Label(world, o, "Picturelabel", "Picture", {0.5f, 0.5f}, {0, -18}, {600, 30}, 20);
    const std::vector<Upgradepage::Userpicture> pictures = UserPictures();
    for (size_t i = 0; i < pictures.size(); ++i) {
        int index = static_cast<int>(i);
        // The row is centred for any number of pictures. With six, i - 2.5 steps of 112 give -280,
        // -168, -56, 56, 168 and 280, leaving 12 between buttons 100 wide.
        float x = (static_cast<float>(i) - (static_cast<float>(pictures.size()) - 1) * 0.5f) * 112;
        Button& b = TapButton(world, o, ButtonName("Selecteduserpic", index), "", {0.5f, 0.5f}, {x, 64}, {100, 100},
                              kButton, [pp, index] { pp->Selecteduserpic(index); });
        Icon(world, b.GetGameObject(), pictures[i].sprite, {}, 84, pictures[i].color);
        // Each tick is an object of its own in the picture's lower right corner, so it can be
        // switched alone. Picturemarks follows the order of the pictures, the same index that the
        // button passes to Selecteduserpic.
        GameObject& mark = Node(world, b.GetGameObject(), "Picturemark");
        Image& tick = mark.AddComponent<Image>();
        tick.Place({1, 1}, {-14, -14}, {30, 30});
        tick.sprite = "check";
        tick.color = kGo;
        page.Picturemarks.push_back(&mark);
    }
    TapButton(world, o, "Continuebuttonclicked", "CONTINUE", {0.5f, 0.5f}, {0, 196}, {320, 72}, kGo,
              [pp] { pp->Continuebuttonclicked(); }, "play", 30);
    return page;
}

// What is built later on the canvas lies over what came before, so the order here is the stacking
// order: background, pages, profile and matchmaking, pop-ups, loading cover, fade. Moving a call
// changes what covers what.
void BuildMenu(World& world) {
    RenderSettings& lighting = world.Module<RenderSettings>();
    lighting.ambientColor = {0.32f, 0.33f, 0.38f};
    lighting.fogColor = {0.05f, 0.06f, 0.08f};
    // The showroom's back wall is only about 15 from the camera, well short of where the fog
    // begins, so the bike stays clear. The fog takes the far ends of the floor and wall, which run
    // 200 to either side.
    lighting.fogStart = 30;
    lighting.fogEnd = 120;
    lighting.skybox = Skybox::Night;

    GameObject& canvas = world.CreateObject("Menucanvas");
    canvas.AddComponent<Canvas>();
    // Behind everything: a plain backdrop for screens wider or taller than the picture.
    // It sits on the background's object, which the garage hides to show its showroom.
    GameObject& background = Node(world, canvas, "Bgimage");
    Image& backdrop = background.AddComponent<Image>();
    backdrop.Place({0.5f, 0.5f}, {}, {4000, 4000});
    backdrop.color = {0.10f, 0.07f, 0.14f, 1};
    // Both images are on the one object, with the backdrop added first so that the picture is
    // drawn over it.
    Image& bg = background.AddComponent<Image>();
    bg.Place({0.5f, 0.5f}, {}, {Canvas::kReferenceWidth, Canvas::kReferenceHeight});
    bg.sprite = "menu_bg";

    Menupage& title = BuildTitle(world, canvas);
    title.Bgimage = &bg;
    title.Blurimg = "menu_bg_blur";
    BuildModes(world, canvas);
    BuildMissions(world, canvas);
    BuildDayNight(world, canvas);
    BuildSettings(world, canvas);
    BuildBestruns(world, canvas);
    Upgradepage& garage = BuildGarage(world, canvas);
    // The profile page and the matchmaking screen are children of the canvas and not of the garage
    // page, so they do not slide with it, and being built later they cover it.
    garage.Loginscreen = &BuildProfile(world, canvas).GetGameObject();
    garage.Multiplayerloadingset = &BuildMatchmaking(world, canvas, garage);

    // The pop-ups over every page, under the loading screen and the fade.
    BuildPromptPages(world, canvas);
    world.CreateObject("Menuprompts").AddComponent<Menuprompts>();

    GameObject& loading = Node(world, canvas, "Loadingset");
    Image& cover = loading.AddComponent<Image>();
    cover.Place({0.5f, 0.5f}, {}, {4000, 4000});
    cover.color = {0.04f, 0.05f, 0.08f, 1};
    cover.raycastTarget = true;
    Label(world, loading, "Loadingtext", "LOADING...", {0.5f, 0.5f}, {0, 0}, {600, 70}, 48, true);
    // The title page and the garage share one loading cover, so both must be pointed at the same
    // object.
    title.Loadingset = &loading;
    garage.Loadingset = &loading;

    GameObject& fade = Node(world, canvas, "Fadeobj");
    Image& shade = fade.AddComponent<Image>();
    shade.Place({0.5f, 0.5f}, {}, {4000, 4000});
    shade.color = {0, 0, 0, 0};
    // The shade starts fully transparent and its object inactive, so it neither darkens nor covers
    // the menu until a fade is wanted.
    fade.AddComponent<Fadeoverlay>().Overlay = &shade;
    fade.SetActive(false);
    title.Fadeobj = &fade;

    GameObject& music = world.CreateObject("AudiosourceMenu");
    AudioSource& source = music.AddComponent<AudioSource>();
    source.SetClip(MusicMenu());
    source.loop = true;
    source.volume = 0.5f;
    // The title page is given the music's object and not the source on it. The object stands
    // outside the canvas, so no page takes the music along when it moves or is hidden.
    title.AudiosourceMenu = &music;

    Menukeys& keys = world.CreateObject("Menukeys").AddComponent<Menukeys>();
    // Each pair names a pop-up's root and its close button. They are found by name, so the pop-ups
    // must have been built by now, and the root is used at once: renaming a pop-up means renaming
    // it here as well. A new pop-up that the keys should know needs a pair of its own.
    for (auto [root, close] : {std::pair{"Ratepage", "RatePage.Close"}, std::pair{"Sharepage", "SharePage.Close"},
                               std::pair{"Welcomegiftpage", "WelcomeGiftPage.Close"},
                               std::pair{"Menuadpage", "MenuAdPage.Close"}})
        keys.Popups.push_back({&FindWidget<Image>(world, root, true)->GetGameObject(), FindWidget<Button>(world, close, true)});
    BuildFpsOverlay(world, canvas);
    BuildAds(world);
}

}  // namespace

// This only ties the builder to the scene's name; no object is made until the registry runs
// BuildMenu, so it has to be called before the menu is first loaded.
void RegisterMenuScene() {
    Registry::RegisterScene(std::string(Scenes::Menu), BuildMenu);
}

}  // namespace lw::content
