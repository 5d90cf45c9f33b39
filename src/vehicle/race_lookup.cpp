/*
 * Tells whether an instance counts as ground: road pieces by type, the others by a class name that
 * may be an ancestor's.
 */
#include "vehicle/race_lookup.h"

#include "track/race_new_road.h"

namespace race {

bool is_ground_piece(const rt::Instance& other) {
    if (other.is<race_new_road>()) return true;
    for (const char* k : {"bridge_part", "static_bridge_one_part", "static_barn", "rotate_platform", "GoalObj",
                          "springboard"})
        if (is_class(other, k)) return true;
    return false;
}

}  // namespace race
