/*
 * Gives a calendar date and time and renders it as text. With a simulated clock, its microseconds
 * are cut to whole seconds and split into days and a rest; the days go through the civil-date
 * conversion and the rest becomes the time of day. With a real clock the C library's local time
 * fills the same fields, so callers see the same ranges either way.
 */
#include "runtime/device/datetime.h"

#include "runtime/device/clock.h"

#include <cstdio>
#include <ctime>

namespace rt {
namespace {

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm).
void civil_from_days(long long z, int& y, int& m, int& d) {
    // Moves day 0 to 1 March of year 0, so a leap day comes last in its counted year.
    z += 719468;
    // The adjustment makes the truncating division round down for negative day numbers.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March: 0 gives 3, 10 gives 1. January and February then belong to the
    // next civil year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The simulated run starts at 2024-01-01 00:00:00, a Monday.
constexpr long long simulated_epoch_days = 19723;

}  // namespace

DateTime local_datetime(const Clock& clock) {
    DateTime t;
    if (clock.simulated()) {
        const long long secs = static_cast<long long>(clock.now_us() / 1000000);
        const long long days = simulated_epoch_days + secs / 86400;
        const long long rest = secs % 86400;
        civil_from_days(days, t.year, t.month, t.day);
        t.hour = static_cast<int>(rest / 3600);
        t.minute = static_cast<int>(rest / 60 % 60);
        t.second = static_cast<int>(rest % 60);
        // On the first simulated day (19723 + 4) % 7 is 1, a Monday.
        t.weekday = static_cast<int>((days + 4) % 7);  // 1970-01-01 was a Thursday
        return t;
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // std::tm counts years from 1900 and months from 0.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

std::string format_datetime(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

}  // namespace rt
