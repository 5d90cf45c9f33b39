#include "vehicle/race_lookup.h"

namespace race {

bool is_ground_piece(const rt::Instance& other) {
    for (const char* k : {"race_new_road", "bridge_part", "static_bridge_one_part", "static_barn",
                          "rotate_platform", "GoalObj", "springboard"})
        if (is_class(other, k)) return true;
    return false;
}

}  // namespace race
