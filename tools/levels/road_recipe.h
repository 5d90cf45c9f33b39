// Road recipes: a level described by its road's shape, cut into road segments whose ends fall
// on the 64-pixel columns, so consecutive segments meet without a gap in ground or slabs.
#pragma once

#include "runtime/data/value.h"

#include <string>

struct recipe_result {
    rt::Value level;  // the level object
    std::string error;
};

// recipe: {"track_timer": s, "start": [x, y], "step": px, "segment_columns": n,
//          "draw_shadow": 0|1, "road_depth": d, "road": [[shape, length, ...], ...],
//          "finish": {"before_end": px, "above_road": px, "depth": d},
//          "obstacles": [[x, sprite, scale, lift, depth], ...], "obstacle_depth": d,
//          "on_road": {kind: [entries], ...}, "entries": {kind: [entries], ...}}
// "entries" are copied as they are; "on_road" entries have field 1 (y) as an offset from the
// road's height at their x (and so the support heights of "bridges" and the pillar foot of
// "bridge_one_part"), so a piece stays on the road when the road's shape changes.
// Shapes: ["flat", L], ["slope", L, dy], ["hills", L, height, wavelength],
//         ["kicker", L, rise].
recipe_result build_level_from_recipe(const rt::Value& recipe);

// One entry per line, kinds in the level's order.
std::string write_level_text(const rt::Value& level);
