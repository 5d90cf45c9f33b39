// Local date and time for debug stamps. A simulated clock gives a fixed date that moves with
// the simulated time, so headless runs stay repeatable.
#pragma once

#include <string>

namespace rt {

class Clock;

struct DateTime {
    int year = 2000, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;  // 0 = Sunday
};

DateTime local_datetime(const Clock& clock);
// "YYYY-MM-DD hh:mm:ss"
std::string format_datetime(const DateTime& t);

}  // namespace rt
