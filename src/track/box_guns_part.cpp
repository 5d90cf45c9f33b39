/*
 * Gives a gun tower piece its shooting delay and muzzle offset, and removes it once the truck has
 * left it behind. on_create draws the delay and starts timer 10, which re-arms itself until the
 * piece is more than 4096 px behind the truck. init_gun looks the muzzle up by sprite name, so the
 * piece's sprite has to be set before it is called.
 */
#include "track/box_guns_part.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <string>

namespace {

constexpr double remove_behind = 4096;

}  // namespace

std::array<double, 2> tower_muzzle(std::string_view sprite) {
    struct row {
        const char* sprite;
        double x, y;
    };
    static const row rows[] = {
        {"spr_barrier_full_2", -89, 30.5},          {"spr_extra_weapon_1", -48, 29.5},
        {"spr_extra_weapon_2", -56, 4.5},           {"spr_main_weapon_1", -75, 10.5},
        {"spr_extra_weapon_2_detail_1", -35, 12.5}, {"spr_extra_weapon_1_detail_1", -38, 1.5},
        {"spr_tower_weapon_full", -89, 13.5},       {"spr_extra_weapon_2_detail_1789", -27, 1.5},
        {"spr_extra_weapon_1_detail_1787", -24, 0.5}, {"spr_tower_weapon", -81, 13.5},
        {"spr_extra_weapon_1_detail_1820", -48, 5.5}, {"spr_extra_weapon_2_detail_1822", -49, 8.5},
    };
    for (const row& r : rows)
        if (sprite == r.sprite) return {r.x, r.y};
    return {0, 0};
}

void box_guns_part::declare_fields(rt::Fields<box_guns_part>& f) {
    f.add("is_main_gun", &box_guns_part::is_main_gun);
    f.add("is_additional_gun", &box_guns_part::is_additional_gun);
    f.add("delay_shoot", &box_guns_part::delay_shoot);
}

void box_guns_part::on_create() {
    rt::Game& G = game();
    // A random draw between 15 and 30, divided by the frame-rate coefficient: 20 with a
    // coefficient of 2 gives 10.
    delay_shoot = static_cast<double>(G.random().integer(15, 30)) / globals_of(G).coef_framerate;
    set_timer(10, 155);
}

void box_guns_part::init_gun() {
    rt::Renderer* r = renderer_of(game());
    // Without a renderer or a known sprite the name stays empty, matches no row, and the muzzle
    // falls back to the piece's origin.
    const rt::Sprite* s = r ? r->sprites().get(sprite_index) : nullptr;
    part_gun_pos = tower_muzzle(s ? std::string_view(s->name) : std::string_view());
}

void box_guns_part::on_timer(int n) {
    if (n != 10) return;
    if (x + remove_behind < globals_of(game()).car_pos_x) {
        destroy();
        return;
    }
    set_timer(10, 60);
}

void box_guns_part::on_room_end() { destroy(); }
