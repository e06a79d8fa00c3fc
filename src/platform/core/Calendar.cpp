#include "platform/core/Calendar.h"

#include <ctime>

#include <fmt/format.h>

namespace lw {

std::string Date::Text() const { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

bool Date::Valid() const {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

Date Calendar::Today() const {
    if (!wallClock_) return fixed_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A clock the system cannot read, or a year out of range, dates the run on the fixed day
    // rather than storing a date no one can read back.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return fixed_;
    Date d{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return d.Valid() ? d : fixed_;
}

bool Calendar::Fix(const Date& day) {
    if (!day.Valid()) return false;
    fixed_ = day;
    wallClock_ = false;
    return true;
}

}  // namespace lw
