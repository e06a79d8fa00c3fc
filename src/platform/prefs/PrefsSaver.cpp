/*
 * Sums frame times until a retry is due, then starts over.
 */
#include "platform/prefs/PrefsSaver.h"

#include "platform/prefs/PreferenceStore.h"

namespace lw {

void PrefsSaver::BeforeFrame(double& realSeconds) {
    sinceTry_ += realSeconds;
    if (sinceTry_ < kRetryPeriod) return;
    // The excess is dropped: a 2.5 s frame earns one try, not two.
    sinceTry_ = 0;
    PreferenceStore& store = Prefs::Current();
    if (store.Waiting() > 0) store.RetryWaiting();
}

}  // namespace lw
