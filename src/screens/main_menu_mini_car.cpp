/*
 * Builds a small truck picture from the save's body number and wheel upgrade, then draws it with a
 * smoke emitter. on_create does the lookups once and leaves scaled offsets in body_parts and
 * wheels, so drawing only adds the position. The position is settled before the emitter is placed,
 * because the emitter's region is given in room coordinates.
 */
#include "screens/main_menu_mini_car.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "garage/car_tables.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "vehicle/new_wheel.h"
#include "vehicle/sprite_info.h"

#include <algorithm>
#include <array>

namespace {

int save_int(const rt::Value& save, const char* map, const char* key, int fallback) {
    return static_cast<int>(save.get(map).get(key).num(fallback));
}

}  // namespace

void main_menu_mini_car::declare_fields(rt::Fields<main_menu_mini_car>& f) {
    f.add("car_number", &main_menu_mini_car::car_number);
    f.add("wheel_scale", &main_menu_mini_car::wheel_scale);
    f.add("pe_garage_car_smoke", &main_menu_mini_car::pe_garage_car_smoke);
}

void main_menu_mini_car::on_create() {
    rt::Game& G = game();
    const rt::Value& save = globals_of(G).gameProgress;
    // The clamp also protects the exhaust table below, which has four rows indexed by car - 1.
    const int car = std::clamp(save_int(save, "body", "number", 1), 1, 4);
    car_number = car;
    for (const body_row& row : body_car_with_lvl(G, car))
        body_parts.push_back({sprite_named(G, row.sprite), row.x * car_scale, row.y * car_scale});
    for (const car_point& p : get_wheel_positions(G, car)) wheels.push_back({-1, p.x * car_scale, p.y * car_scale});
    const auto art = wheel_art(save_int(save, "wheels", "level", 0), save_int(save, "wheels", "intermediate", 0), car);
    tire_sprite = sprite_named(G, "spr_wheel_tire_" + std::to_string(art[0]));
    disk_sprite = sprite_named(G, "spr_disk_" + std::to_string(art[0]) + "_level_" + std::to_string(art[1]) + "_upgrade");
    wheel_scale = car_scale * (art[0] == 3 ? 1.08 : art[0] == 4 ? 1.19 : 1.0);

    // The bodies differ in height by half the shelter: each stands with its lowest tire on the
    // shelter's ground, so that even the tallest roof stays clear of the level number.
    if (car == 4) x += 16;
    // lowest_tire needs the wheels, tire sprite and wheel scale set above. If it returns 30, y
    // moves down by 82 and the tire's edge ends up 112 below the old position.
    y += ground_below_shelter - lowest_tire();
    static constexpr std::array<std::array<double, 2>, 4> exhaust{{{-231, 1}, {-270, -8}, {-274, 23}, {-343, 23}}};
    const auto k = static_cast<std::size_t>(car - 1);
    rt::ParticleWorld& pw = particles_of(G);
    part_system = pw.system_create(depth, false);
    pe_garage_car_smoke = pw.emitter_create(part_system);
    const double ex = x + exhaust[k][0] * car_scale, ey = y + exhaust[k][1] * car_scale;
    pw.emitter_region(pe_garage_car_smoke, {ex, ex, ey, ey});
    pw.emitter_stream(pe_garage_car_smoke, particles_catalogue(G).pt_garage_car_smoke, -3);
}

double main_menu_mini_car::lowest_tire() {
    const rt::Sprite* t = sprite_of(game(), tire_sprite);
    // bbox_bottom is the last row inside the box, so adding 1 gives its lower edge. A missing
    // sprite or a negative box counts as radius 0.
    const double r = t && t->bbox_bottom >= 0 ? (t->bbox_bottom + 1 - t->yorigin) * wheel_scale : 0;
    double low = 0;
    for (const part& w : wheels) low = std::max(low, w.y + r);
    return low;
}

void main_menu_mini_car::on_destroy() {
    rt::ParticleWorld& pw = particles_of(game());
    pw.emitter_destroy(pe_garage_car_smoke);
    pw.system_destroy(part_system);
    pe_garage_car_smoke = part_system = -1;
}

void main_menu_mini_car::on_draw_end() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    // The smoke is drawn first and so lies behind the truck.
    particles_of(game()).system_draw(part_system);
    auto draw_wheels = [&] {
        for (const part& w : wheels) {
            r->draw_sprite({tire_sprite, 0, x + w.x, y + w.y, wheel_scale, wheel_scale});
            r->draw_sprite({disk_sprite, 0, x + w.x, y + w.y, wheel_scale, wheel_scale});
        }
    };
    for (std::size_t i = 0; i < body_parts.size(); ++i) {
        const part& p = body_parts[i];
        r->draw_sprite({p.sprite, 0, x + p.x, y + p.y, car_scale, car_scale});
        // The wheels go in after the ninth part, so later parts cover them. A body with fewer
        // parts gets them last, and either way they are drawn once.
        if (i == 8) draw_wheels();
    }
    if (body_parts.size() < 9) draw_wheels();
}
