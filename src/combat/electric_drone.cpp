/*
 * Turns the base drone into one that zaps the truck with lightning. on_step, inherited, flies it
 * and lets aim_at set gun_enable; on_draw then rolls for a zap, collects the struck points and
 * draws the bolts in the same frame. Because zaps run in the drawing, on_draw tests the pause
 * itself.
 */
#include "combat/electric_drone.h"

#include "combat/lightning.h"
#include "core/game_globals.h"
#include "garage/car_tables.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/instance_box.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_parts.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"

#include <cmath>

void electric_drone::on_create() {
    drone::on_create();
    const double cf = globals_of(game()).coef_framerate;
    drone_speed_x = 80 * cf;
    gun_dammage = zap_damage();
}

// Differs from shot_damage: it carries coef_framerate, and leaves out the replay relief and the
// added destroying factor.
double electric_drone::zap_damage() const {
    const game_globals& g = globals_of(game());
    return 0.1 * g.coef_destroying_car * g.coef_framerate;
}

rt::PhysPoint electric_drone::calculate_point_move_beyond() const {
    const rt::Instance* t = race::by_id(game(), rt::Value(id_move_beyond));
    return t ? hover_above(t->x, t->y) : rt::PhysPoint{x, y};
}

void electric_drone::aim_at(rt::Instance& t) {
    // The cone is measured against the turned aim, so the gap is small when the underside faces
    // the truck.
    gun_enable = in_cone(t, turn_to(t, 90)) ? 1 : 0;
}

void electric_drone::select_part_and_shot() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // One of seven values passes, so on average a zap comes every seventh frame in the cone.
    if (G.random().integer(-5, 1) != 1) return;
    car_parts* part = select_random_car_part(G);
    if (!part) {
        gun_enable = 0;
        return;
    }
    const room_box b = instance_box(G, *part);
    const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    bool shielded = false;
    // With no shield object the loop does not run and shielded stays false, whatever
    // sheild_activate says. An active shield takes the whole zap, and is pushed one time in three.
    G.each<sheild_car>([&](sheild_car& s) {
        shielded = g.sheild_activate > 0.5;
        if (shielded && G.random().integer(-1, 1) == 1) s.add_impulse(cx, cy);
    });
    if (!shielded) {
        // Read at the zap: drones ahead are made before the Start press sets the armour.
        gun_dammage = zap_damage();
        set_damage_car(G, gun_dammage);
        g.alpha_vinyetka_to = 1;
        if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*part)) w->apply_impulse(*part, cx, cy, 100, 0);
    }
    // Added for shielded zaps too, so the bolt is seen either way.
    lightning_draw_list.push_back({cx, cy});
    shots += 1;
}

void electric_drone::on_draw() {
    rt::Game& G = game();
    if (gun_enable > 0.5 && globals_of(G).now_paused < 0.5) select_part_and_shot();
    draw_body();
    if (lightning_draw_list.empty()) return;
    const rt::PhysPoint gun = turned_point(pos_gun[0] * scale, pos_gun[1] * scale);
    draw_lightning_bolts(G, gun.x, gun.y, lightning_draw_list, {1, 0.8, 0.8}, "snd_electric_zap");
    // Emptied after drawing, so a bolt lasts one frame and its sound is not asked for again.
    lightning_draw_list.clear();
}

void electric_drone::on_destroy() {
    drone::on_destroy();
    lightning_draw_list.clear();
}
