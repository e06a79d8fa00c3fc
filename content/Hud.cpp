#include "Hud.h"

#include <initializer_list>

#include "platform/ui/Widget.h"
#include "ride/Camfollow.h"
#include "run/UIcontrol.h"

namespace lw::content {

namespace {

const Color kPanel{0.05f, 0.07f, 0.10f, 0.55f};
const Color kAccent{1.0f, 0.62f, 0.10f, 1.0f};

GameObject& Node(World& world, GameObject& parent, const std::string& name) {
    return world.CreateObject(name, &parent.GetTransform());
}

Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 offset, Vector2 size, float fontSize, bool bold = false) {
    Text& t = Node(world, parent, name).AddComponent<Text>();
    t.Place(anchor, offset, size);
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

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
    GameObject& o = Node(world, parent, name);
    Button& b = o.AddComponent<Button>();
    b.Place(anchor, offset, {diameter, diameter});
    b.normalColor = color;
    Image& face = Node(world, o, name + " icon").AddComponent<Image>();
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
    float x = -size.x * 0.5f + 22;
    for (const char* icon : icons) {
        Image& i = Node(world, o, name + " icon").AddComponent<Image>();
        i.Place({0.5f, 0.5f}, {x, 0}, {24, 24});
        i.sprite = icon;
        x += 22;
    }
    const float left = icons.size() > 0 ? x - 6 : -size.x * 0.5f + 10, right = size.x * 0.5f - 10;
    Label(world, o, name + " label", label, {0.5f, 0.5f}, {(left + right) * 0.5f, 0}, {right - left, 40}, 16, true);
    return b;
}

}  // namespace

UIcontrol& BuildHud(World& world) {
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    UIcontrol& ui = hud.AddComponent<UIcontrol>();

    // Distance, top centre.
    Panel(world, hud, "Distancepanel", {0.5f, 0}, {0, 52}, {260, 78}, kPanel);
    Label(world, hud, "Distancelabel", "DISTANCE", {0.5f, 0}, {0, 26}, {240, 20}, 16);
    ui.Ingamedistancetravelled = &Label(world, hud, "Ingamedistancetravelled", "0", {0.5f, 0}, {0, 60}, {240, 44}, 40, true);

    // Speed, top right.
    Panel(world, hud, "Speedpanel", {1, 0}, {-110, 60}, {170, 96}, kPanel, "gauge");
    Label(world, hud, "Speedlabel", "SPEED", {1, 0}, {-110, 92}, {160, 20}, 15);
    ui.Bikespeedtext = &Label(world, hud, "Bikespeedtext", "0", {1, 0}, {-110, 54}, {160, 48}, 44, true);

    // Booster gauge, top left.
    Label(world, hud, "Boosterlabel", "BOOST", {0, 0}, {80, 30}, {120, 22}, 16, true);
    Panel(world, hud, "Boosterback", {0, 0}, {150, 58}, {260, 22}, kPanel);
    Image& fill = Panel(world, hud, "Boosterfillimg", {0, 0}, {150, 58}, {252, 14}, kAccent, "");
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0;
    fill.cornerRadius = 6;
    ui.Boosterfillimg = &fill;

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
    Button& left = HoldButton(world, arrows, "Leftmove", "arrow_left", {0, 1}, {95, -105}, 130, steer);
    Button& right = HoldButton(world, arrows, "Rightmove", "arrow_right", {0, 1}, {245, -105}, 130, steer);
    Button& brakeButton = HoldButton(world, controls, "Deaccel", "arrow_down", {1, 1}, {-300, -90}, 120, brake);
    Button& gasButton = HoldButton(world, controls, "Accelnow", "arrow_up", {1, 1}, {-140, -110}, 150, gas);
    Button& boostButton = HoldButton(world, controls, "BoosterClicked", "boost", {1, 1}, {-110, -285}, 110, boost);
    Button& camButton = HoldButton(world, hud, "Checkcamveiew", "camera", {1, 0}, {-250, 60}, 80, cam);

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
    // The steering mode switches, above the lean buttons: each shows while the other mode is on.
    Button& toTilt = SwitchButton(world, controls, "Showarrowcontrol", "SWITCH TO TILT", {},
                                  {0, 1}, {162, -215});
    Button& toArrows = SwitchButton(world, controls, "ShowTitlcontrol", "SWITCH TO ARROWS", {"arrow_left", "arrow_right"},
                                    {0, 1}, {162, -215});
    ui.Tiltcontrolbutton = &toTilt.GetGameObject();
    ui.Arrowcontrolbutton = &toArrows.GetGameObject();
    toTilt.AddClick([director] { director->Showarrowcontrol(); });
    toArrows.AddClick([director] { director->ShowTitlcontrol(); });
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
    return ui;
}

}  // namespace lw::content
