#pragma once
// The frame-rate overlay: the mean of the per-frame rates over windows of real time, drawn with
// the graphics quality level in a small box of the immediate-mode GUI.
#include <string>

#include "platform/core/Engine.h"

namespace lw {

class Fpscount : public Behaviour {
public:
    // ---- Configuration ----
    float updateInterval = 1;  // s of real time in one measuring window

    // ---- State ----
    float accum = 0;          // sum of the per-frame rates of this window, 1/s
    int frames = 0;           // frames counted in this window
    float timeleft = 0;       // s left in this window
    float fps = 15;           // the last finished window's rate, shown
    double lastSample = 0;    // real time at the last frame, s
    int gotIntervals = 0;     // windows finished

    // Where the box is drawn, in screen pixels from the top left.
    static constexpr float kBoxX = 90, kBoxY = 20, kBoxWidth = 200, kBoxHeight = 40;

    float GetFPS() const { return fps; }
    bool HasFPS() const { return gotIntervals > 2; }
    void Main() {}

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnGUI() override;
    // What the box says: the rate with two decimals and the quality level's name.
    std::string BoxText() const;

private:
    void BeginWindow();
};

// Shows and hides the overlay on its object: F3 switches it, and the choice is stored, so the
// overlay comes back as it was left.
class Fpsswitch : public Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    void Show(bool on);
};

}  // namespace lw
