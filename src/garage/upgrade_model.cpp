/*
 * Turns the save map's part entries into one rising index per part and moves them on by one step.
 * get_level_detail folds the fields into the index, and apply_upgrade_step raises the small field
 * or, when that is full, carries into the larger one. The two must agree on the sizes: six states
 * per tier, gun or later body, and two for the first body.
 */
#include "garage/upgrade_model.h"

#include "core/game_globals.h"

#include <cmath>

int save_int(const rt::Value& save, std::string_view map, std::string_view field) {
    const double v = save.get(map).get(field).num(0);
    // NaN and infinity become 0 first, because lround has no defined result for them; 2.6 reads as
    // 3.
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0;
}

namespace {

bool is_staged(std::string_view part) {
    return part == "engine" || part == "wheels" || part == "nitro";
}
bool is_body(std::string_view part) { return part == "body" || part == "armor"; }

}  // namespace

int get_level_detail(const rt::Value& save, std::string_view part) {
    if (is_staged(part)) return save_int(save, part, "level") * 6 + save_int(save, part, "intermediate");
    if (part == "gun") return save_int(save, "gun", "number") * 6 + save_int(save, "gun", "level");
    if (is_body(part)) {
        const int number = save_int(save, "body", "number");
        const int level = save_int(save, "body", "level");
        // Body 2 at level 0 follows the first body's two states with index 2; body 4 at level 5
        // gives (4 - 2) * 6 + 5 + 2 = 19.
        return number == 1 ? level : (number - 2) * 6 + level + 2;
    }
    return 0;
}

int get_level_detail(rt::Game& game, std::string_view part) {
    return get_level_detail(globals_of(game).gameProgress, part);
}

int max_level_detail(std::string_view part) {
    if (is_staged(part) || part == "gun") return 17;
    if (is_body(part)) return 19;
    return 0;
}

bool upgrade_finished(const rt::Value& save, std::string_view part) {
    return get_level_detail(save, part) >= max_level_detail(part);
}

bool apply_upgrade_step(rt::Value& save, std::string_view part) {
    // Stopping unknown texts here matters, as whatever passes the two branches below is treated as
    // the body.
    if (max_level_detail(part) == 0 || upgrade_finished(save, part)) return false;
    if (is_staged(part)) {
        rt::Value& m = save[part];
        const int inter = save_int(save, part, "intermediate");
        // At 5 the step carries: level 0 with intermediate 5 (index 5) becomes level 1 with 0
        // (index 6).
        if (inter < 5) {
            m["intermediate"] = inter + 1;
        } else {
            m["level"] = save_int(save, part, "level") + 1;
            m["intermediate"] = 0;
        }
        return true;
    }
    if (part == "gun") {
        rt::Value& m = save["gun"];
        const int level = save_int(save, "gun", "level");
        if (level < 5) {
            m["level"] = level + 1;
        } else {
            m["number"] = save_int(save, "gun", "number") + 1;
            m["level"] = 0;
        }
        return true;
    }
    rt::Value& m = save["body"];
    const int number = save_int(save, "body", "number");
    const int level = save_int(save, "body", "level");
    const int last = number == 1 ? 1 : 5;
    if (level < last) {
        m["level"] = level + 1;
    } else {
        m["number"] = number + 1;
        m["level"] = 0;
    }
    return true;
}

std::string body_shown_as(const rt::Value& save) {
    const int number = save_int(save, "body", "number");
    const int level = save_int(save, "body", "level");
    const bool armor_next = number == 1 ? level == 0 : (number >= 2 && number <= 4 && level < 5);
    return armor_next ? "armor" : "body";
}
