#pragma once
// The rate pop-up: five stars; four or five offer the rate button, fewer a thank-you button.
// Either records that the player has rated and tells the listeners (the menu's rate button greys
// itself out); neither opens a page.
#include <vector>

#include "platform/core/Engine.h"
#include "prompts/Callbacklist.h"

namespace lw {

class RatePage : public Behaviour {
public:
    static inline Ref<RatePage> instance;
    // Told after every rating; lives for the launch.
    static inline Callbacklist RateSuccessCallBack;

    // ---- Configuration, from the scene's set-up ----
    GameObject* PopUp = nullptr;            // the panel that slides in
    std::vector<GameObject*> FillStars;     // the lit-star marks, first star first
    GameObject* RateBtn = nullptr;          // offered for four or five stars
    GameObject* ThankYouBtn = nullptr;      // offered for fewer

    static constexpr int kRateFrom = 4;  // stars from which the rate button is offered

    void Awake() override;
    void Open();
    // Star number StarCount, 1 to 5, was pressed.
    void StarClick(int StarCount);
    void RateClick();
    void ThankYouClick();
    void Close();

private:
    void Rated();
};

}  // namespace lw
