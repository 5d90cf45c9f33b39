/*
 * Reads and sets fields of instances found by class name and tells ground pieces from other
 * objects. A missing instance is no error: reads give the fallback and writes do nothing.
 */
#include "vehicle/race_links.h"

double num_of(const rt::Instance* inst, std::string_view field, double fallback) {
    // The field is tested as well, so a class without it also gives the fallback.
    if (!inst || !inst->has_field(field)) return fallback;
    return inst->get(field).num(fallback);
}

double field_num(rt::Game& game, std::string_view class_name, std::string_view field, double fallback) {
    return num_of(first_of(game, class_name), field, fallback);
}

void set_field(rt::Game& game, std::string_view class_name, std::string_view field, const rt::Value& v) {
    if (rt::Instance* i = first_of(game, class_name)) i->set(field, v);
}

bool is_ground_piece(const rt::Instance& other) {
    for (const char* k : {"race_new_road", "bridge_part", "static_bridge_one_part", "static_barn",
                          "rotate_platform", "GoalObj", "springboard"})
        if (is_class(other, k)) return true;
    return false;
}
