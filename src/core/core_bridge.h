// Temporary: what this part of the core needs of the save map, the globals and the debug log,
// until the shared ones land.
#pragma once

#include "runtime/kernel/game.h"

#include <string_view>

inline void core_log(rt::Game& game, std::string_view line) { game.log().info(line); }

inline rt::Value save_value(rt::Game& game, std::string_view key) {
    return game.globals().get("gameProgress").get(key);
}
inline void save_put(rt::Game& game, std::string_view key, const rt::Value& v) {
    rt::Value m = game.globals().get("gameProgress");
    m[key] = v;
    game.globals().set("gameProgress", std::move(m));
}
inline void save_now(rt::Game&) {}

inline constexpr int rm_race_2 = 0;
inline constexpr int rm_main_menu = 1;
inline constexpr int rm_comics = 4;
inline constexpr int rm_start = 9;
