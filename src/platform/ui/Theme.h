#pragma once
// The look the widgets are drawn in: the keyboard's focus ring, the shadow and face of a button
// that has no picture of its own, the panels, scrollbars, text fields and the immediate-mode
// boxes. The game sets its own at start-up; the defaults are a plain look for a world that sets
// none. Lengths are reference units of the canvas.
#include <string>

#include "platform/core/Math.h"

namespace lw {

struct Theme {
    // The keyboard's and gamepad's focus: a frame just outside the focused button.
    Color focusRing{1, 1, 1, 1};
    float focusRingGap = 3;    // reference units between the button and the frame
    float focusRingWidth = 2;  // reference units

    // A button with no image on its object draws its own face and a soft shadow below it.
    Color buttonShadow{0, 0, 0, 0.3f};  // its alpha is multiplied by the face's
    float buttonShadowOffset = 2;       // reference units down
    float buttonShadowSoftness = 2;     // reference units of blurred edge
    float buttonCornerRadius = 8;       // reference units, at most half the height
    float buttonGradient = 0;           // lighter at the top (> 0) or darker (< 0)
    float pressedLift = 0;              // reference units the face moves down while held
    float pressedShade = 0.8f;          // a held button's (or its image's) colour is multiplied by this

    // The label a button draws when it has no text of its own: light on a dark face (or a faint
    // one), dark on a light face.
    Color labelLight{1, 1, 1, 1};
    float labelLightDisabledAlpha = 0.6f;
    Color labelDark{0, 0, 0, 1};
    float labelDarkBelowLuminance = 0.6f;  // faces darker than this take the light label
    float labelDarkBelowAlpha = 0.3f;      // so do faces fainter than this
    float labelHeightShare = 0.42f;        // of the button's height
    float labelMaxSize = 30;               // reference units
    float labelInset = 6;                  // reference units each side

    // Text's drop shadow.
    Color textShadow{0, 0, 0, 0.5f};  // its alpha is multiplied by the text's
    float textShadowShare = 0.06f;    // of the font size, at least one pixel

    // An image whose sprite is named panelSprite is drawn as a panel shape, with a rim along
    // its top and bottom; one named softShadowSprite as a soft-edged dark blot. Neither is a picture.
    std::string panelSprite = "panel";
    float panelCornerRadius = 8;  // reference units, when the image sets none
    float panelGradient = 0;
    // Every panel (a button's face too) has a light rim along its top and a dark one below.
    float panelRimLight = 0.2f;  // added to the colour, 0..1
    float panelRimShade = 0.2f;  // share of the colour taken away, 0..1
    std::string softShadowSprite = "shadow";
    float softShadowShare = 0.2f;  // of the shorter side, blurred
    float softShadowAlpha = 1;     // multiplies the image's alpha

    Color scrollTrack{0, 0, 0, 0.3f};
    Color scrollHandle{1, 1, 1, 1};
    float scrollHandleGradient = 0;

    // A text field: a frame, a fill inset within it, the text or the placeholder, and a
    // blinking caret while it has the keyboard.
    Color fieldFrame{0, 0, 0, 0.3f};
    Color fieldFill{1, 1, 1, 1};
    float fieldFillGradient = 0;
    float fieldFrameWidth = 2;     // reference units
    float fieldCornerRadius = 8;   // reference units, at most 0.3 of the height
    float fieldInset = 10;         // reference units from the side to the text
    float fieldTextMaxSize = 28;   // reference units; at most half the height
    Color fieldText{0, 0, 0, 1};
    Color fieldPlaceholder{0.5f, 0.5f, 0.5f, 1};
    Color fieldCaret{0, 0, 0, 1};
    double caretPeriod = 1;  // s of real time
    double caretOn = 0.6;    // s of each period the caret shows

    // The immediate-mode boxes: one line of text on a dark box.
    Color guiBox{0, 0, 0, 0.7f};
    float guiBoxCornerRadius = 4;  // reference units
    Color guiBoxText{1, 1, 1, 1};
    float guiBoxTextMaxSize = 16;  // reference units

    // The theme every draw list is made in. Content sets it once at start-up.
    static void Set(const Theme& theme);
    static const Theme& Current();
};

}  // namespace lw
