/*
 * Gives a breakable prop a body and shatters it on contact with the truck, a wheel or the shield.
 * User event 0 must run after the sprite and settings are in place, because it builds the fixture
 * and looks up the pieces from them. Contact, fast_destroy and the end of the room all go through
 * destroy; on_destroy then uses the erase flag to choose between breaking with sound and pieces or
 * vanishing quietly.
 */
#include "track/light_destroy_object.h"

#include "track/break_apart_table.h"
#include "track/climbPart.h"
#include "track/instance_box.h"

#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/new_wheel.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

namespace {

// Gives an empty name when there is no renderer or no such sprite; light_break_sound then falls
// back to the barrier sound.
std::string sprite_name_of(rt::Game& game, int sprite) {
    rt::Renderer* r = renderer_of(game);
    const rt::Sprite* s = r ? r->sprites().get(sprite) : nullptr;
    return s ? s->name : std::string();
}

}  // namespace

const char* light_break_sound(std::string_view sprite) {
    if (sprite == "spr_second_floor_window_back_full" || sprite == "spr_second_floor_window_front_full")
        return "snd_window_break";
    if (sprite == "spr_gates_first" || sprite == "spr_gates_second") return "snd_gate_break";
    if (sprite == "spr_enemy_robot_anim") return "snd_robot_break";
    return "snd_barrier_break";
}

void light_destroy_object::declare_fields(rt::Fields<light_destroy_object>& f) {
    f.add("erase", &light_destroy_object::erase);
    f.add("collision_group", &light_destroy_object::collision_group);
    f.add("density", &light_destroy_object::density);
    f.add("destroy_with_rocket", &light_destroy_object::destroy_with_rocket);
    f.add("rocket_destroy_impulse_coef", &light_destroy_object::rocket_destroy_impulse_coef);
    f.add("fast_destroy", &light_destroy_object::fast_destroy);
}

void light_destroy_object::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        std::vector<rt::PhysPoint> box = sprite_box_outline(G, *this);
        // Without an outline a 32 by 32 square around the origin stands in, so the prop still has
        // something to be hit.
        if (box.empty()) box = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
        rt::FixtureDef d = rt::FixtureDef::polygon(std::move(box));
        d.density = density;
        d.restitution = 0.02;
        d.friction = 0.2;
        d.group = static_cast<int>(collision_group);
        // Removes the body of an earlier call first, so running the event again replaces the body.
        w->destroy_body(*this);
        w->bind_fixture(*this, d);
    }
    box_parts = get_prop_parts(G, sprite_name_of(G, sprite_index));
    // Comes last because on_destroy passes box_parts on to the break; destroying earlier would do
    // so before the pieces were looked up.
    if (fast_destroy > 0.5) destroy();
}

bool light_destroy_object::handles_collision_with(const rt::Instance& other) const {
    return other.is<truckRace_>() || other.is<new_wheel>() || other.is<sheild_car>();
}

// Strength does not matter: the lightest touch from an accepted object is enough.
void light_destroy_object::on_collision(rt::Instance&, const rt::CollisionInfo&) { destroy(); }

void light_destroy_object::on_destroy() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    // A prop marked erase skips the sound and the pieces but still gives up its body below.
    if (erase < 0.5) {
        const std::string sprite = sprite_name_of(G, sprite_index);
        sm(G).play(light_break_sound(sprite));
        // The break is described and carried out while the body still exists; it is removed at the
        // very end.
        break_def d = break_def_of(G, *this, box_parts);
        d.sprite = sprite;
        d.explosive = destroy_with_rocket > 0.5;
        d.blast_x = rocket_destroy_pos[0];
        d.blast_y = rocket_destroy_pos[1];
        d.impulse_coef = rocket_destroy_impulse_coef;
        break_apart(G, d);
    }
    if (w) w->destroy_body(*this);
}

void light_destroy_object::on_room_end() {
    // Set before destroy so that leaving the room does not set off a burst of breaking props.
    erase = 1;
    destroy();
}
