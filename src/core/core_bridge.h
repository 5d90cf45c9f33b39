// Temporary: the debug log line of this part of the core, until the shared debug log lands.
#pragma once

#include "runtime/kernel/game.h"

#include <string_view>

inline void core_log(rt::Game& game, std::string_view line) { game.log().info(line); }
