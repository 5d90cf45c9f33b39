/*
 * Runs two pick-ups, which settle their reward at different moments. A balloon is first marked as
 * taken, then shrinks and flies to the truck over the following steps, and gives its reward just
 * before it is destroyed. The crate pays from its destroy event, so a flag has to tell a touch by
 * the truck from any other removal.
 */
#include "track/race_bonus.h"

#include "combat/gun_parent.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_audio.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cmath>

void race_bonus::declare_fields(rt::Fields<race_bonus>& f) {
    f.add("fade_out", &race_bonus::fade_out);
    f.add("activated", &race_bonus::activated);
}

void race_bonus::on_create() {
    Super::on_create();
    image_xscale = image_yscale = 0.75;
    if (sprite_index < 0) sprite_index = sprite_named(game(), "spr_balloon_cartridges_spr");
}

// The test for 0 or more keeps a balloon with no sprite from matching a lookup that gave a
// negative index.
bool race_bonus::is_nitro() const { return sprite_index >= 0 && sprite_index == sprite_named(game(), "spr_balloon_nitro_spr"); }

void race_bonus::take() {
    // A second touch during the flight must not replay the sound.
    if (activated > 0.5) return;
    race::play_effect(game(), "snd_bonus_pickup");
    if (fade_out <= 0) fade_out = 20;
    activated = 1;
}

void race_bonus::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_velocity(*this, 0, 0);
    if (fade_out > 0) {
        fade_out -= 1;
        // From 20 the count runs 19 to 16 while the balloon swells from 0.75 to 0.99, then the
        // scale drops by 0.11 a step and stays at 0. The reward comes on the 19th step.
        const double s = fade_out > 15 ? image_xscale + 0.06 : std::max(0.0, image_xscale - 0.11);
        image_xscale = image_yscale = s;
        image_alpha -= 0.01;
        if (fade_out <= 1) {
            apply();
            destroy();
            return;
        }
    }
    const truckRace_* truck = G.first<truckRace_>();
    if (activated > 0.5 && truck) {
        rt::PhysicsWorld* w = rt::physics_world(G);
        const rt::PhysPoint p = w && w->has_body(*truck) ? w->position(*truck) : rt::PhysPoint{truck->x, truck->y};
        // Closes 40% of the gap in x and 20% in y each step: 100 px in x become 60, then 36 if the
        // truck stands still.
        x += (p.x - x) * 0.4;
        y += (p.y - y) * 0.2;
    }
    if (truck && activated < 0.5 && std::hypot(x - g.car_pos_x, y - g.car_pos_y) < 160) take();
}

void race_bonus::apply() {
    rt::Game& G = game();
    if (is_nitro()) {
        G.each<car_>([](car_& c) { c.add_value_boost(0.3); });
        return;
    }
    G.each<gun_parent>([](gun_parent& gun) { gun.current_ammo = gun.max_ammo; });
    G.each<car_destroying_indicator>([](car_destroying_indicator& h) { h.refresh_indicator(); });
}

void baks_bouncing_platform::declare_fields(rt::Fields<baks_bouncing_platform>& f) {
    f.add("is_erase", &baks_bouncing_platform::is_erase);
}

void baks_bouncing_platform::on_create() {
    image_xscale = image_yscale = 0.55;
    image_speed = 0;
    if (sprite_index < 0) sprite_index = sprite_named(game(), "spr_baks_platform");
    set_timer(0, 1);
}

void baks_bouncing_platform::on_timer(int n) {
    if (n == 0) init_fixture_with_origin(*this, fix, {.shape = 1});
}

bool baks_bouncing_platform::handles_collision_with(const rt::Instance& other) const { return other.is<truckRace_>(); }

void baks_bouncing_platform::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (!other.is<truckRace_>()) return;
    // Must come before destroy(), because on_destroy pays only when this is 0.
    is_erase = 0;
    destroy();
}

void baks_bouncing_platform::on_destroy() {
    if (is_erase > 0.5) return;
    rt::Value& save = globals_of(game()).gameProgress;
    // Missing money counts as 0, so 1200 becomes 1700 and an empty save gets 500.
    if (save.is_map()) save.as_map().set("money", save.get("money").num(0) + 500);  // saved with the next save
}

void baks_bouncing_platform::on_room_end() {
    is_erase = 1;
    destroy();
}
