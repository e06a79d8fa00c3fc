#pragma once
// The pop-ups, the advertising and the frame-rate overlay as the scenes set them up.
#include "platform/core/World.h"

namespace lw {
class Button;
}

namespace lw::content {

// The rate, share, welcome-gift and menu-ad pop-ups on a page's canvas, each a panel over the
// page with its close button, hidden until opened: RatePage::instance->Open(),
// SharePage::instance->Open(), WelcomeGiftPage::instance->Open(),
// MenuAdPage::instance->showMenuAd().
void BuildPromptPages(World& world, GameObject& canvas);

// Makes a menu button the rate button: it opens the rate pop-up and greys out once rated.
void BindRateButton(Button& button);

// The advertising manager with its starter, the full-screen switch and the callbacks holder, and
// the local ads' pictures (the garage's bikes on a night ride). Built in every scene: the first
// manager stays across loads, later copies remove themselves.
void BuildAds(World& world);

// The frame-rate box on a canvas; F3 shows and hides it, and the choice is stored.
void BuildFpsOverlay(World& world, GameObject& canvas);

}  // namespace lw::content
