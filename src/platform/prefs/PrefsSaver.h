#pragma once
// Saves the writes that another program held off, soon after it lets go of the store.
#include "platform/core/World.h"

namespace lw {

// Tries the installed store's waiting writes again once a second of the game's real time, so that
// a write held off is saved even when the game makes no other write for a while.
class PrefsSaver : public EngineModule {
public:
    static constexpr double kRetryPeriod = 1.0;  // s of real time between tries

    explicit PrefsSaver(World&) {}
    void BeforeFrame(double& realSeconds) override;

private:
    double sinceTry_ = 0;  // s
};

}  // namespace lw
