// What the truck adds to the race room's lookups by class name (race_lookup.h): fields of the
// first instance of a class by name, and the ground kinds it stands on.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/game.h"
#include "vehicle/race_lookup.h"

#include <string_view>

using race::each_of;
using race::first_of;
using race::is_class;

inline bool exists_of(rt::Game& game, std::string_view class_name) { return first_of(game, class_name) != nullptr; }

// A field of the first instance of a class, as a number (the fallback when either is missing).
double field_num(rt::Game& game, std::string_view class_name, std::string_view field, double fallback = 0);
// Sets the field on the first instance of the class; nothing when there is none.
void set_field(rt::Game& game, std::string_view class_name, std::string_view field, const rt::Value& v);
double num_of(const rt::Instance* inst, std::string_view field, double fallback = 0);

// The ground kinds the wheels stand on, and everything that counts as ground for the hull.
bool is_ground_piece(const rt::Instance& other);
