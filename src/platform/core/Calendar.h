#pragma once
// Today's date, as the game writes it beside a kept run. A World module, so that the date is a
// seam: it reads a fixed day unless the app asks for the wall clock, which only a game played in
// its window does. Headless runs, screenshots, replays and tests thus date everything alike.
#include <string>

#include "platform/core/World.h"

namespace lw {

struct Date {
    int year = 2000;  // 1 to 9999
    int month = 1;    // 1 to 12
    int day = 1;      // 1 to the month's last day

    // "YYYY-MM-DD".
    std::string Text() const;
    // A real day of the calendar (leap years included) within years 1 to 9999.
    bool Valid() const;
    bool operator==(const Date&) const = default;
};

class Calendar : public EngineModule {
public:
    // The day a run is dated when nothing asked for the wall clock.
    static constexpr Date kFixedDay{2000, 1, 1};

    explicit Calendar(World&) {}

    // The local date of the wall clock, or the fixed day.
    Date Today() const;
    // Every later Today() is `day` (an invalid day is refused and the old source kept).
    bool Fix(const Date& day);
    void UseWallClock() { wallClock_ = true; }
    bool UsesWallClock() const { return wallClock_; }

    static Calendar& Get() { return World::Current().Module<Calendar>(); }

private:
    bool wallClock_ = false;
    Date fixed_ = kFixedDay;
};

}  // namespace lw
