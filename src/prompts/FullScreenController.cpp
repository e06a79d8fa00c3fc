/*
 * Drops out of full-screen mode at Awake and schedules the return by name, so the constructor's
 * bound string must match the one given to Invoke.
 */
#include "prompts/FullScreenController.h"

#include "platform/device/Device.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/Vocabulary.h"

namespace lw {

FullScreenController::FullScreenController() { Bind("ShowFullScreen", &FullScreenController::ShowFullScreen); }

void FullScreenController::Awake() {
    if (!GetWorld().Module<DeviceSystem>().FirstLaunchFullScreenAllowed()) return;
    if (Prefs::GetInt(Storedkeys::EnableFullScreen, 0) != 0) return;
    GetWorld().Module<DeviceSystem>().SetFullScreen(false);
    Invoke("ShowFullScreen", kDelaySeconds);
}

void FullScreenController::ShowFullScreen() {
    GetWorld().Module<DeviceSystem>().SetFullScreen(true);
    // Stored only after the switch back, so a launch that ends within the delay repeats the
    // sequence next time.
    Prefs::SetInt(Storedkeys::EnableFullScreen, 1);
}

}  // namespace lw
