/*
 * Looks up the shared ads manager and starts its request schedule, or logs a set-up fault without
 * one.
 */
#include "prompts/AppTrackingTransparencyExample.h"

#include "prompts/AdsManager.h"

namespace lw {

void AppTrackingTransparencyExample::Start() {
    if (!AdsManager::instance) {
        Log::SetupFault("the ads starter on \"{}\" finds no ads manager", GetGameObject().Name());
        return;
    }
    AdsManager::instance->InitAdmob();
}

}  // namespace lw
