// The calendar a kept run is dated by: a fixed day unless the wall clock is asked for, and only
// real days.
#include <gtest/gtest.h>

#include "platform/core/Calendar.h"

namespace lw {
namespace {

TEST(CalendarTest, OnlyRealDaysAreDays) {
    struct Case {
        Date date;
        bool valid;
    };
    // February 29 separates the leap-year rules: 2028 divides by 4 and has one, 1900 divides by
    // 100 but not by 400 and has none, 2000 divides by 400 and has one. Years 0 and 10000 fall
    // just outside the accepted range, 9999 just inside.
    const Case cases[] = {{{2027, 1, 4}, true},    {{2027, 2, 29}, false}, {{2028, 2, 29}, true},
                          {{1900, 2, 29}, false},  {{2000, 2, 29}, true},  {{2027, 4, 31}, false},
                          {{2027, 12, 31}, true},  {{2027, 13, 1}, false}, {{2027, 0, 1}, false},
                          {{2027, 1, 0}, false},   {{0, 1, 1}, false},     {{10000, 1, 1}, false},
                          {{9999, 12, 31}, true},  {{-1, 1, 1}, false}};
    for (const Case& c : cases) EXPECT_EQ(c.date.Valid(), c.valid) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    // The year is padded to four digits, month and day to two.
    EXPECT_EQ((Date{7, 3, 9}).Text(), "0007-03-09");
}

TEST(CalendarTest, TheDayIsFixedUntilTheWallClockIsAskedFor) {
    World world;
    Calendar& calendar = world.Module<Calendar>();
    EXPECT_FALSE(calendar.UsesWallClock());
    EXPECT_EQ(calendar.Today(), Calendar::kFixedDay);
    EXPECT_TRUE(calendar.Fix({2027, 1, 4}));
    EXPECT_FALSE(calendar.Fix({2027, 2, 30})) << "no such day";
    // The refused February 30 left the earlier fixed day in place.
    EXPECT_EQ(calendar.Today().Text(), "2027-01-04");
    calendar.UseWallClock();
    // The real day differs from run to run, so only its validity can be checked.
    EXPECT_TRUE(calendar.Today().Valid());
}

}  // namespace
}  // namespace lw
