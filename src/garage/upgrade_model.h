// The upgrade model: what each part type's progress is in the save map, the one index every
// balance table is looked up by, and what one bought step changes.
#pragma once

#include "runtime/data/value.h"

#include <string>
#include <string_view>

namespace rt {
class Game;
}

// The upgrade state index of a part type ("engine", "wheels", "nitro", "gun", "body" or
// "armor") in the save map: 0..17, the body 0..19; 0 for any other text.
int get_level_detail(const rt::Value& save, std::string_view part);
int get_level_detail(rt::Game& game, std::string_view part);

// The highest state index of a part type (17, the body 19; 0 for an unknown text).
int max_level_detail(std::string_view part);
// The part type has no further step.
bool upgrade_finished(const rt::Value& save, std::string_view part);
// Applies one bought step to the part type's sub-map; its state index rises by exactly one.
// False (and nothing changed) at the maximum state or for an unknown part type.
bool apply_upgrade_step(rt::Value& save, std::string_view part);
// "armor" while the body's next step is an armor step, else "body".
std::string body_shown_as(const rt::Value& save);

// The save map's field as a whole number (0 when missing), for the readers of the sub-maps.
int save_int(const rt::Value& save, std::string_view map, std::string_view field);
