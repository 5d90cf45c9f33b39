/*
 * Turns a tower piece toward the truck and, if it is a gun, fires at a random truck part. The
 * set-up has an order: on_create draws the first firing delay, then init_gun needs the sprite and
 * the gun flags in place to find the muzzle and start timer 0. From then on on_step eases the
 * body's rotation, timer 0 fires and rearms itself, and timer 10 checks whether the truck has left
 * the piece behind. Aiming and firing share truck_in_window, so a gun fires under the same
 * condition that makes it aim.
 */
#include "combat/box_guns_part.h"

#include "combat/truck_shot.h"
#include "core/balance_record.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "garage/car_tables.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/sprite_particles.h"

#include <cmath>
#include <string>

namespace {

constexpr double remove_behind = 4096;
// How far a tower sees: ahead of it to the left, and above or below.
constexpr double window_x = 1200, window_y = 700;
// Share of the remaining angle closed per step: with a target of 40 degrees and a start at 0, the
// piece stands at 4 after one step and 7.6 after two.
constexpr double aim_share = 0.1;
constexpr double trace_life = 15;

}  // namespace

const std::vector<tower_muzzle_row>& tower_muzzle_rows() {
    static const std::vector<tower_muzzle_row> rows{
        {"spr_barrier_full_2", -89, 30.5},          {"spr_extra_weapon_1", -48, 29.5},
        {"spr_extra_weapon_2", -56, 4.5},           {"spr_main_weapon_1", -75, 10.5},
        {"spr_extra_weapon_2_detail_1", -35, 12.5}, {"spr_extra_weapon_1_detail_1", -38, 1.5},
        {"spr_tower_weapon_full", -89, 13.5},       {"spr_extra_weapon_2_detail_1789", -27, 1.5},
        {"spr_extra_weapon_1_detail_1787", -24, 0.5}, {"spr_tower_weapon", -81, 13.5},
        {"spr_extra_weapon_1_detail_1820", -48, 5.5}, {"spr_extra_weapon_2_detail_1822", -49, 8.5},
    };
    return rows;
}

std::array<double, 2> tower_muzzle(std::string_view sprite) {
    for (const tower_muzzle_row& r : tower_muzzle_rows())
        if (sprite == r.sprite) return {r.x, r.y};
    return {0, 0};
}

void box_guns_part::declare_fields(rt::Fields<box_guns_part>& f) {
    f.add("is_main_gun", &box_guns_part::is_main_gun);
    f.add("is_additional_gun", &box_guns_part::is_additional_gun);
    f.add("delay_shoot", &box_guns_part::delay_shoot);
    f.add("shots", &box_guns_part::shots);
}

// Timer 10 waits 155 steps before its first check and 60 between later ones. Timer 0 is left to
// init_gun, because the gun flags may not be set yet here.
void box_guns_part::on_create() {
    rt::Game& G = game();
    delay_shoot = static_cast<double>(G.random().integer(15, 30)) / globals_of(G).coef_framerate;
    set_timer(10, 155);
}

// Without a renderer there is no sprite name to look up, so the muzzle falls back to (0, 0) and
// shots leave from the pivot; the gun still fires.
void box_guns_part::init_gun() {
    rt::Renderer* r = renderer_of(game());
    const rt::Sprite* s = r ? r->sprites().get(sprite_index) : nullptr;
    part_gun_pos = tower_muzzle(s ? std::string_view(s->name) : std::string_view());
    if (fires()) set_timer(0, delay_shoot);
}

// The window is one-sided: a truck 1200 px to the left is seen, one a single pixel to the right is
// not. A piece therefore stops firing as soon as the truck has passed its pivot.
bool box_guns_part::truck_in_window() const {
    const game_globals& g = globals_of(game());
    return std::fabs(g.car_pos_x - x) <= window_x && g.car_pos_x <= x && std::fabs(g.car_pos_y - y) <= window_y;
}

// A truck straight to the left lies at direction 180 and gives 0, the same value as the rest pose
// outside the window, so a piece that loses the truck eases back to level. For a truck left of the
// pivot the result stays between -90 and 90, which is why on_step can ease it without handling a
// wrap at 360.
double box_guns_part::aim_rotation() const {
    if (!truck_in_window()) return 0;
    const game_globals& g = globals_of(game());
    return 180 - point_direction(x, y, g.car_pos_x, g.car_pos_y);
}

// Turns the offset by image_angle with y growing downward. An offset of (-75, 10.5) at scale 1
// gives (x - 75, y + 10.5) at 0 degrees and (x + 10.5, y + 75) at 90. Both axes take image_xscale,
// so image_yscale has no part in it.
rt::PhysPoint box_guns_part::muzzle_point() const {
    const double a = image_angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double ox = part_gun_pos[0] * image_xscale, oy = part_gun_pos[1] * image_xscale;
    return {x + ox * c + oy * s, y - ox * s + oy * c};
}

void box_guns_part::on_step() {
    // Aimed also while the game is paused: the physics world stands still then, so only the
    // picture turns.
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w || !w->has_body(*this)) return;
    const double r = w->rotation(*this);
    w->set_rotation(*this, r + (aim_rotation() - r) * aim_share);
    // Gravity on a piece hung by its pivot would keep swinging it between steps.
    w->set_angular_velocity(*this, 0);
}

void box_guns_part::on_timer(int n) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (n == 0) {
        delay_shoot = static_cast<double>(G.random().integer(15, 30)) / g.coef_framerate;
        // Rearmed before the checks, so the gun keeps its rhythm while the truck is out of the
        // window or the game is paused; such a turn passes without a shot.
        set_timer(0, delay_shoot);
        if (truck_in_window() && g.now_paused < 0.5) select_part_and_shot();
        return;
    }
    if (n != 10) return;
    // With the piece at x = 1000 it goes once the truck is beyond 5096. Returning here leaves
    // timer 10 unarmed on a destroyed piece.
    if (x + remove_behind < g.car_pos_x) {
        destroy();
        return;
    }
    set_timer(10, 60);
}

// Without a part to hit, nothing happens at all: no trace, no flash, no damage and no count.
void box_guns_part::select_part_and_shot() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    car_parts* part = select_random_car_part(G);
    if (!part) return;
    const rt::PhysPoint m = muzzle_point();
    const double to_truck = point_direction(x, y, g.car_pos_x, g.car_pos_y);
    // The trace runs from the pivot to the truck's position, whichever part is hit; the muzzle
    // point serves the flash alone.
    lines_list.push_back({trace_life, x, y, std::hypot(g.car_pos_x - x, g.car_pos_y - y), to_truck});
    const double life = 10 / g.coef_framerate;
    spawn_sprite_particle(G, m.x, m.y, muzzle_flash_sprite, effect_depth,
                          {.scale = 1, .speed = 1, .life = life, .angle = to_truck, .alpha = 1, .fade = true});
    // The damage as the truck's factors stand at this moment.
    const double damage = g.struct_car_upgrade_config.damage.obstacle_gun * g.coef_destroying_car *
                          g.coef_reply_level_decrease_damage * g.coef_destroying_car_add;
    shoot_truck_part(G, *part, {.damage = damage, .loosen_tar_balls = true});
    shots += 1;
}

void box_guns_part::on_draw() {
    rt::Game& G = game();
    // Comes before the renderer test because this call also ages the traces; after it, the list
    // would keep growing in a run without a renderer.
    draw_bullet_traces(G, lines_list);
    rt::Renderer* r = renderer_of(G);
    if (!r || sprite_index < 0) return;
    // The tower art draws the barrels right of the pivot, but the muzzles and the aim are on
    // the left: the picture is mirrored about the pivot.
    rt::SpriteDraw d;
    d.sprite = sprite_index;
    d.frame = image_index;
    d.x = x;
    d.y = y;
    d.xscale = -image_xscale;
    d.yscale = image_yscale;
    d.angle = image_angle;
    d.colour = image_blend;
    d.alpha = image_alpha;
    r->draw_sprite(d);
}

void box_guns_part::on_room_end() { destroy(); }
