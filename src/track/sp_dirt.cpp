/*
 * Shows a patch picture, lays a sensor fixture over it and removes both once the truck is far
 * ahead. on_create puts up the first picture and leaves the rest to timer 0, because make_entry
 * writes the type and angle only after creation. Timer 10 compares the patch with the truck's
 * position and sets itself again while the patch stays.
 */
#include "track/sp_dirt.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/physics/physics.h"
#include "vehicle/sprite_info.h"

#include <cmath>
#include <string>

namespace {

constexpr double remove_behind = 4096;

}  // namespace

void sp_dirt::declare_fields(rt::Fields<sp_dirt>& f) {
    f.add("type_dirt", &sp_dirt::type_dirt);
    f.add("angle", &sp_dirt::angle);
    f.add("collision_group", &sp_dirt::collision_group);
    f.add("density", &sp_dirt::density);
    f.add("erase", &sp_dirt::erase);
}

void sp_dirt::on_create() {
    sprite_index = sprite_named(game(), "spr_full_dirt_1");
    set_timer(0, 1);
    set_timer(10, 160);
}

void sp_dirt::on_timer(int n) {
    rt::Game& G = game();
    if (n == 10) {
        if (x + remove_behind < globals_of(G).car_pos_x) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(10, 60);
        return;
    }
    if (n != 0) return;
    // Fractions are dropped before counting from 1: type 0 gives spr_full_dirt_1, and 2.7 gives
    // spr_full_dirt_3.
    const std::string name = "spr_full_dirt_" + rt::Value::number_text(std::floor(type_dirt) + 1);
    const sprite_info si = sprite_info_of(G, name);
    if (si.exists) {
        sprite_index = si.index;
    } else {
        G.log().error("mud patch at x " + rt::Value::number_text(x) + ": no picture \"" + name +
                      "\", it shows spr_full_dirt_1");
        sprite_index = sprite_named(G, "spr_full_dirt_1");
    }
    // The box is made while the picture is upright. The angle is applied afterwards, to the body
    // with its sign reversed and then to the picture.
    image_angle = 0;
    fixture_with_origin_def d;
    d.shape = 1;  // the picture's bounding box
    d.friction = 0;
    d.collision_group = static_cast<int>(collision_group);
    d.angular_damping = 0;
    d.sensor = true;
    fix.density = density;
    if (init_fixture_with_origin(*this, fix, d)) {
        if (rt::PhysicsWorld* w = rt::physics_world(G)) w->set_rotation(*this, -angle);
    }
    image_angle = angle;
}

void sp_dirt::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* sp_dirt::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("dirt", e);
    auto* d = gen.game().create<sp_dirt>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    d->type_dirt = entry_num(m, "type_dirt");
    d->angle = entry_num(m, "angle");
    return d;
}
