/*
 * Runs a turret that picks its gun at random when created and then fires in random steps. Each
 * begin step refreshes active, which gates both the turning in on_step and the muzzle flash in
 * on_draw. A shot attempt sets the aim, looks for an attached panel and sends the hit either to
 * the shield or to the truck's damage. gun_flash carries the shot over to the next draw.
 */
#include "combat/free_gun.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "core/view.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_parts.h"
#include "vehicle/race_audio.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

#include <cmath>
#include <numbers>

void free_gun::declare_fields(rt::Fields<free_gun>& f) {
    f.add("min_angle", &free_gun::min_angle);
    f.add("max_angle", &free_gun::max_angle);
    f.add("to_angle", &free_gun::to_angle);
    f.add("active", &free_gun::active);
    f.add("gun_dammage", &free_gun::gun_dammage);
    f.add("gun_flash", &free_gun::gun_flash);
    f.add("shots", &free_gun::shots);
}

void free_gun::on_create() {
    rt::Game& G = game();
    image_angle = 125;
    image_speed = 0;
    const rt::Value rows = G.globals().get("array_guns");
    if (const rt::ValueList* l = rows.list_ptr(); l && !l->empty()) {
        const rt::Value& row = (*l)[static_cast<std::size_t>(G.random().integer(0, static_cast<long long>(l->size()) - 1))];
        // A row holds the sprite's name and then the muzzle offset from the turret's position. A
        // shorter row is passed over and sets nothing.
        if (const rt::ValueList* r = row.list_ptr(); r && r->size() >= 3) {
            sprite_index = sprite_named(G, (*r)[0].text());
            muzzle_x = (*r)[1].num();
            muzzle_y = (*r)[2].num();
        }
    }
    if (sprite_index < 0) G.log().once("free_gun:noguns", rt::Log::Level::error, "free_gun: no gun rows in array_guns; it draws nothing");
    active_check();
}

void free_gun::active_check() { active = check_object_in_camera(game(), x, y, 0) ? 1 : 0; }

void free_gun::on_begin_step() { active_check(); }

// The picture settles at to_angle - 180, and the flash, drawn at image_angle - 180, then points
// along to_angle. With the starting values the first turn covers 0.4 of the way from 125 to -55
// and ends at 53.
void free_gun::on_step() {
    if (active < 0.5) return;
    select_part_and_shot();
    // A plain linear turn, not along the shorter arc.
    image_angle += (to_angle - 180 - image_angle) * 0.4;
}

void free_gun::select_part_and_shot() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (G.random().integer(-5, 1) != 1) return;
    const double dir = point_direction(x, y, g.car_pos_x, g.car_pos_y);
    if (!in_window(dir)) return;
    // The aim is stored before a panel is looked for, so the turret turns to the truck even when
    // no shot follows.
    to_angle = dir;
    truckRace_* truck = G.first<truckRace_>();
    if (!truck) return;
    // A copy, so the shuffle leaves the shared list in its order.
    std::vector<std::string> order = g.list_car_parts_name;
    if (order.empty()) order = {"front", "center", "back"};
    G.random().shuffle(order);
    car_parts* part = nullptr;
    for (const std::string& region : order) {
        auto it = truck->map_detail_lists.find(region);
        if (it == truck->map_detail_lists.end()) continue;
        // Each attached panel gets a coin toss: the first is taken half the time, the second a
        // quarter. A region may yield none, and then the next is tried.
        for (const auto& ref : it->second) {
            car_parts* p = ref.get();
            if (p && p->attached() && G.random().integer(0, 1) == 0) {
                part = p;
                break;
            }
        }
        if (part) break;
    }
    if (!part) return;
    rt::PhysicsWorld* w = rt::physics_world(G);
    const rt::PhysPoint at = w && w->has_body(*part) ? w->position(*part) : rt::PhysPoint{part->x, part->y};
    sheild_car* shield = G.first<sheild_car>();
    if (shield) {
        race::play_effect(G, "snd_bullet_hit");
        gun_flash = 1;
        if (g.sheild_activate > 0.5 && G.random().integer(0, 3) == 0) shield->add_impulse(at.x, at.y);
    }
    // An active shield takes the whole hit; without one, or with it switched off, the truck is
    // damaged and the panel pushed.
    if (!shield || g.sheild_activate < 0.5) {
        set_damage_car(G, gun_dammage);
        g.alpha_vinyetka_to = 1;
        if (w && w->has_body(*part)) w->apply_impulse(*part, at.x, at.y, 100, 0);
        race::play_effect(G, "snd_bullet_hit");
    }
    shots += 1;
    gun_flash = shield ? 1 : 0;
}

void free_gun::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    r->draw_sprite({sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha});
    if (active < 0.5 || gun_flash < 0.5) return;
    // The muzzle offset turned with the drawing (counter-clockwise, y down).
    const double a = image_angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    // At 90 degrees an offset of 40 to the right becomes 40 upwards, because screen y grows
    // downwards.
    const double mx = x + muzzle_x * c + muzzle_y * s, my = y - muzzle_x * s + muzzle_y * c;
    const double k = G.random().real(0.2, 3.8);
    r->draw_sprite({sprite_named(G, "spr_machine_gun_flash_muzzle"), 0, mx, my, k, k, image_angle - 180, 0xFFFFFF, 1});
    // Cleared once drawn, so a flash lasts one drawn frame.
    gun_flash = 0;
}
