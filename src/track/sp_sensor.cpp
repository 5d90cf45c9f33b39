#include "track/sp_sensor.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "runtime/physics/physics.h"
#include "screens/robot_speaker.h"
#include "vehicle/truck_race.h"

#include <utility>

namespace {

// Only lines of the robot: nothing here saves, deletes, changes rooms or pays.
const std::pair<const char*, sensor_script> scripts[] = {
    {"upgrade_wheel_voice", &upgrade_wheel_voice},
};

}  // namespace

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
    if (!w || !(width > 0) || !(height > 0)) return;
    rt::FixtureDef d = rt::FixtureDef::box(width / 2, height / 2);
    d.centre_x = width / 2;
    d.centre_y = height / 2;
    d.sensor = true;
    w->bind_fixture(*this, d);
}

void sp_sensor::on_room_end() { destroy(); }

bool sp_sensor::handles_collision_with(const rt::Instance& other) const { return other.is<truckRace_>(); }

void sp_sensor::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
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
