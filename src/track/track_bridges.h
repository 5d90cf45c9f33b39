// The bridge templates the race-room controller lays (track_generation::create_bridge) and
// the maker of "bridges" entries.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/game.h"

#include <array>
#include <vector>

class track_generation;

// One beam of a template: the ten values copied into the beam's fields.
using bridge_template_row = std::array<double, 10>;

// Template 0, 1 or 2; null for any other number.
const std::vector<bridge_template_row>* templates_generation_bridges(int n);

rt::Instance* make_bridge_entry(track_generation& gen, const rt::Value& entry);
