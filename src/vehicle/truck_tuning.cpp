/*
 * Reads the truck's tuning from a JSON text over the built-in defaults and keeps one result per
 * Game. The table of names and member pointers ties a JSON key to a field, so the reader needs no
 * code per value. The first truck_tuning_of call loads, parses, logs the problems and attaches the
 * result; later calls return that copy, so an edited file has no effect on a Game that has read
 * it.
 */
#include "vehicle/truck_tuning.h"

#include "core/record_file.h"
#include "runtime/data/json.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr const char* tuning_file = "truck_tuning.json";

// A type of this file's own, under which the game stores and finds the parsed tuning.
struct tuning_service {
    truck_tuning t;
};

// A field left out of this table cannot be set from the file: its key would be reported as
// unknown.
std::vector<std::pair<const char*, double truck_tuning::*>> fields() {
    return {
        {"mass", &truck_tuning::mass},
        {"torque_per_mass", &truck_tuning::torque_per_mass},
        {"spring_frequency", &truck_tuning::spring_frequency},
        {"spring_damping", &truck_tuning::spring_damping},
        {"spring_damping_soft", &truck_tuning::spring_damping_soft},
        {"spring_base", &truck_tuning::spring_base},
        {"spring_load", &truck_tuning::spring_load},
        {"hull_density", &truck_tuning::hull_density},
        {"cabin_friction", &truck_tuning::cabin_friction},
        {"body_friction", &truck_tuning::body_friction},
        {"hull_linear_damping", &truck_tuning::hull_linear_damping},
        {"hull_angular_damping", &truck_tuning::hull_angular_damping},
        {"hull_restitution", &truck_tuning::hull_restitution},
        {"garage_angular_damping", &truck_tuning::garage_angular_damping},
        {"start_speed", &truck_tuning::start_speed},
        {"motor_ground_factor", &truck_tuning::motor_ground_factor},
        {"wheel_density_small", &truck_tuning::wheel_density_small},
        {"wheel_density", &truck_tuning::wheel_density},
        {"wheel_friction", &truck_tuning::wheel_friction},
        {"wheel_restitution", &truck_tuning::wheel_restitution},
        {"wheel_linear_damping", &truck_tuning::wheel_linear_damping},
        {"wheel_angular_damping", &truck_tuning::wheel_angular_damping},
        {"suspension_guard", &truck_tuning::suspension_guard},
        {"panel_density", &truck_tuning::panel_density},
        {"panel_restitution", &truck_tuning::panel_restitution},
        {"panel_angular_damping", &truck_tuning::panel_angular_damping},
        {"panel_friction", &truck_tuning::panel_friction},
        {"rider_half_width", &truck_tuning::rider_half_width},
        {"rider_half_height", &truck_tuning::rider_half_height},
        {"rider_density", &truck_tuning::rider_density},
        {"rider_friction", &truck_tuning::rider_friction},
    };
}

}  // namespace

// One bad entry does not stop the rest. With {"mass": 1800, "spring_base": -1} the mass becomes
// 1800, spring_base stays 6 and one problem is added. `problems` may be null.
truck_tuning truck_tuning_from_text(const std::string& text, std::vector<std::string>* problems) {
    truck_tuning t;
    auto problem = [&](const std::string& s) {
        if (problems) problems->push_back(std::string(tuning_file) + ": " + s);
    };
    rt::JsonResult doc = rt::json_read(text);
    if (!doc || !doc.value->is_map()) {
        problem(doc ? "not a JSON object; the defaults stand" : doc.error + "; the defaults stand");
        return t;
    }
    const auto table = fields();
    for (const auto& entry : *doc.value->map_ptr()) {
        const std::string& key = entry.first;
        const rt::Value& v = entry.second;
        if (key.starts_with("_")) continue;  // comments
        auto it = std::find_if(table.begin(), table.end(), [&](const auto& f) { return key == f.first; });
        if (it == table.end()) {
            problem("unknown entry \"" + key + "\"");
            continue;
        }
        // Zero passes, which a field such as body_friction needs; negative and non-finite numbers
        // do not.
        if (!v.is_number() || !std::isfinite(v.num()) || v.num() < 0) {
            problem("\"" + key + "\" is not a number of 0 or more; the default stands");
            continue;
        }
        t.*(it->second) = v.num();
    }
    return t;
}

// The reference points into the attached service, so it must not be kept longer than the game
// holds that.
const truck_tuning& truck_tuning_of(rt::Game& game) {
    if (auto* s = game.service<tuning_service>()) return s->t;
    auto svc = std::make_unique<tuning_service>();
    const std::string text = load_text_file(game, tuning_file);
    std::vector<std::string> problems;
    // An empty file is reported as missing too, since only the loaded text is looked at.
    if (text.empty()) problems.push_back(std::string(tuning_file) + ": missing; the defaults stand");
    else svc->t = truck_tuning_from_text(text, &problems);
    for (const std::string& p : problems) game.log().once(p, rt::Log::Level::warning, p);
    return game.attach(std::move(svc)).t;
}
