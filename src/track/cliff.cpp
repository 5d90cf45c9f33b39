/*
 * Puts up a rock wall whose body is built by a timer after creation, and takes it away once the
 * car is far past. make_entry creates the object first and sets its picture and scales afterwards,
 * so the outline can only be chosen when timer 0 fires. Timer 1 repeats the distance check by
 * setting itself again.
 */
#include "track/cliff.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/new_wheel.h"

#include <cmath>
#include <vector>

namespace {

constexpr double remove_behind = 4096;
constexpr double check_every = 15;

// The two rock outlines, in pixels from the cliff's place: a wide wall and a narrow pillar.
const std::vector<rt::PhysPoint>& outline(int picture) {
    static const std::vector<rt::PhysPoint> wide = {{-65, 70}, {6, 79}, {111, 654}, {-65, 660}};
    static const std::vector<rt::PhysPoint> narrow = {{-14, 79}, {20, 84}, {19, 663}, {-13, 663}};
    return picture == 1 ? narrow : wide;
}

}  // namespace

void cliff::declare_fields(rt::Fields<cliff>& f) { f.add("erase", &cliff::erase); }

void cliff::on_create() {
    sprite_index = sprite_named(game(), "spr_cliff");
    // The generator sets the picture and the scales after this.
    set_timer(0, 1);
    set_timer(1, check_every);
}

void cliff::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        rt::PhysicsWorld* w = rt::physics_world(G);
        if (!w || w->has_body(*this)) return;
        // The picture is floored to a whole number: 1 selects the narrow pillar and other values
        // select the wide wall.
        rt::FixtureDef d = rt::FixtureDef::polygon(outline(static_cast<int>(std::floor(image_index))));
        d.density = 0;
        d.friction = 0.2;
        d.restitution = 0.1;
        d.linear_damping = d.angular_damping = 0.1;
        d.group = 1;
        w->bind_fixture(*this, d);
    } else if (n == 1) {
        // A cliff at x 1000 stays until the car is beyond 5096.
        if (x + remove_behind < globals_of(G).car_pos_x) {
            erase = 1;
            destroy();
            return;
        }
        // The timer fires once per setting, so it is set again here; the return after destroy
        // keeps a removed cliff from doing so.
        set_timer(1, check_every);
    }
}

void cliff::on_room_end() { destroy(); }

bool cliff::handles_collision_with(const rt::Instance& other) const {
    // A wall the truck runs into, wheels and hull alike.
    return other.is<car_>() || other.is<new_wheel>();
}

rt::Instance* cliff::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("cliff", e);
    auto* c = gen.game().create<cliff>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    c->image_xscale = entry_num(m, "image_xscale");
    c->image_speed = 0;
    // Entries of four elements or fewer keep the picture and vertical scale the object was created
    // with.
    if (e.size() > 4) {
        c->image_index = entry_num(m, "picture");
        c->image_yscale = entry_num(m, "image_yscale");
    }
    return c;
}
