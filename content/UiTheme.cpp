/*
 * Fills in one Theme value with the game's colours, sizes and sprite names and hands it to the
 * platform's Theme as a whole. Nothing takes effect until that last call, and a field not set here
 * keeps the value a new Theme starts with.
 */
#include "UiTheme.h"

#include "platform/ui/Theme.h"

namespace lw::content {

void RegisterTheme() {
    Theme t;
    // A warm amber frame, bright on the dark panels and on the road alike.
    t.focusRing = {1.0f, 0.80f, 0.20f, 1.0f};
    t.focusRingGap = 4;
    t.focusRingWidth = 3;

    t.buttonShadow = {0, 0, 0, 0.30f};
    t.buttonShadowOffset = 3;
    t.buttonShadowSoftness = 4;
    t.buttonCornerRadius = 14;
    t.buttonGradient = 0.14f;
    t.pressedLift = 1;
    t.pressedShade = 0.8f;

    t.labelLight = {1, 1, 1, 1};
    t.labelLightDisabledAlpha = 0.6f;
    t.labelDark = {0.08f, 0.08f, 0.10f, 1.0f};
    t.labelDarkBelowLuminance = 0.6f;
    t.labelDarkBelowAlpha = 0.3f;
    t.labelHeightShare = 0.42f;
    t.labelMaxSize = 30;
    t.labelInset = 6;

    t.textShadow = {0, 0, 0, 0.55f};
    t.textShadowShare = 0.06f;

    t.panelSprite = "panel";
    t.panelCornerRadius = 16;
    t.panelGradient = 0.10f;
    t.panelRimLight = 0.22f;
    t.panelRimShade = 0.25f;
    t.softShadowSprite = "shadow";
    t.softShadowShare = 0.22f;
    t.softShadowAlpha = 0.8f;

    t.scrollTrack = {0, 0, 0, 0.35f};
    t.scrollHandle = {1, 1, 1, 0.85f};
    t.scrollHandleGradient = 0.1f;

    t.fieldFrame = {0.10f, 0.12f, 0.16f, 0.35f};
    t.fieldFill = {0.97f, 0.97f, 0.98f, 1};
    // Negative, unlike the button, panel and scroll handle gradients above, so the sign matters
    // when this is tuned.
    t.fieldFillGradient = -0.05f;
    t.fieldFrameWidth = 2;
    t.fieldCornerRadius = 10;
    t.fieldInset = 12;
    t.fieldTextMaxSize = 28;
    t.fieldText = {0.08f, 0.09f, 0.11f, 1};
    t.fieldPlaceholder = {0.45f, 0.47f, 0.52f, 1};
    t.fieldCaret = {0.15f, 0.35f, 0.95f, 1};
    t.caretPeriod = 1.0;
    t.caretOn = 0.6;

    t.guiBox = {0.05f, 0.05f, 0.07f, 0.70f};
    t.guiBoxCornerRadius = 4;
    t.guiBoxText = {1, 1, 1, 1};
    t.guiBoxTextMaxSize = 16;
    // Must stay last: t is a local, so a field assigned after this call would not be part of what
    // is set.
    Theme::Set(t);
}

}  // namespace lw::content
