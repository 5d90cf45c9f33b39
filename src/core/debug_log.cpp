/*
 * Writes a value to the game's log in one of three forms. The pretty form is chosen first, so
 * indented JSON carries no stamp even on the desktop build.
 */
#include "core/debug_log.h"

#include "core/game_globals.h"
#include "core/utils.h"
#include "runtime/data/json.h"
#include "runtime/device/datetime.h"
#include "runtime/kernel/game.h"

// The part after the dot is the whole microsecond count, not a fraction of the second, and is not
// padded: 3, 7, 9, 5, 2, 1234 gives "03-07 09:05:02.1234: ".
std::string sd_stamp(int month, int day, int hour, int minute, int second, std::uint64_t micros) {
    auto two = [](int v) { return string_pad_left(rt::Value(v), 2, "0"); };
    return two(month) + "-" + two(day) + " " + two(hour) + ":" + two(minute) + ":" + two(second) +
           "." + std::to_string(micros) + ": ";
}

void sd(rt::Game& game, const rt::Value& value, bool pretty) {
    if (pretty) {
        game.log().info(rt::json_write(value, 2));
        return;
    }
    if (!globals_of(game).desktop()) {
        game.log().info(value.to_display());
        return;
    }
    const rt::DateTime t = rt::local_datetime(game.clock());
    game.log().info(sd_stamp(t.month, t.day, t.hour, t.minute, t.second, game.clock().now_us()) +
                    value.to_display());
}
