/*
 * Calls a named function once, when the truck touches a box on the road. make_entry fills in the
 * size and the name after creation, timer 0 then binds the box, and the first contact looks the
 * name up in a fixed table. The list of names is read from that same table, so a script added
 * there can be both run and reported.
 */
#include "track/sp_sensor.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/data_files.h"
#include "core/main_controller.h"
#include "core/mediation.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "core/view.h"
#include "garage/car_tables.h"
#include "runtime/physics/physics.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"
#include "vehicle/truck_race.h"

#include <utility>

namespace {

// The game's scripts that take no arguments, by their names: a sensor runs any of them and
// drops its result. Room creation codes are not here: run from a contact inside a race they
// would build a second race room over the first.
const std::pair<const char*, sensor_script> scripts[] = {
    {"coef_cars_destroy_load", [](rt::Game& g) { (void)coef_cars_destroy_load(g); }},
    {"default_setting", &default_setting},
    {"load_setting", &load_setting},
    {"release_all_devices", [](rt::Game& g) { release_all_devices(g); }},
    {"remove_help", &remove_help},
    {"resume_physics", [](rt::Game& g) { resume_physics(g); }},
    {"reward_loaded_check", [](rt::Game& g) { (void)reward_loaded_check(g); }},
    {"save_setting", [](rt::Game& g) { (void)save_setting(g); }},
    {"select_random_car_part", [](rt::Game& g) { (void)select_random_car_part(g); }},
    {"setup_view", &setup_view},
    {"show_reward", &show_reward},
    {"stop_physics", [](rt::Game& g) { stop_physics(g); }},
    {"upgrade_wheel_voice", &upgrade_wheel_voice},
};

}  // namespace

// The match is exact, including case. The table's lambdas capture nothing, so they convert to
// plain function pointers that stay valid for the whole run.
sensor_script find_sensor_script(std::string_view name) {
    for (const auto& [n, f] : scripts)
        if (name == n) return f;
    return nullptr;
}

std::vector<std::string> sensor_script_names() {
    std::vector<std::string> out;
    for (const auto& s : scripts) out.emplace_back(s.first);
    return out;
}

void sp_sensor::declare_fields(rt::Fields<sp_sensor>& f) {
    f.add("width", &sp_sensor::width);
    f.add("height", &sp_sensor::height);
    f.add("func_name", &sp_sensor::func_name);
    f.add("active", &sp_sensor::active);
}

void sp_sensor::on_create() { set_timer(0, 1); }

void sp_sensor::on_timer(int n) {
    if (n != 0) return;
    rt::PhysicsWorld* w = rt::physics_world(game());
    // Written as a negated test so that NaN is refused along with zero and negative sizes. No box
    // is bound then.
    if (!w || !(width > 0) || !(height > 0)) return;
    rt::FixtureDef d = rt::FixtureDef::box(width / 2, height / 2);
    // The centre is moved by half the size, so x and y mark a corner rather than the middle: a
    // width of 200 at x 1000 covers 1000 to 1200.
    d.centre_x = width / 2;
    d.centre_y = height / 2;
    d.sensor = true;
    w->bind_fixture(*this, d);
}

void sp_sensor::on_room_end() { destroy(); }

bool sp_sensor::handles_collision_with(const rt::Instance& other) const { return other.is<truckRace_>(); }

void sp_sensor::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    // The sensor is switched off before the script runs, so contacts that follow cannot run it
    // again. An unknown name also uses up the sensor, which keeps its error to one log line.
    if (active != 1 || !other.is<truckRace_>()) return;
    active = 0;
    rt::Game& G = game();
    if (sensor_script s = find_sensor_script(func_name)) {
        G.log().info("sensor at x " + rt::Value::number_text(x) + " runs " + func_name);
        s(G);
    } else {
        G.log().error("sensor at x " + rt::Value::number_text(x) + ": \"" + func_name +
                      "\" is not a script a sensor may run; it does nothing");
    }
}

rt::Instance* sp_sensor::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("sensor", e);
    auto* s = gen.game().create<sp_sensor>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    s->width = entry_num(m, "width");
    s->height = entry_num(m, "height");
    s->func_name = m.find("func_name")->text();
    return s;
}
