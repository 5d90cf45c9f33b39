/*
 * Composes the saved gun's art into one sprite and draws that sprite over the garage's car. User
 * event 0 must run first: it reads the gun's kind and level, replaces the sprite and places the
 * instance, and until then on_draw has nothing to show. Scale, car number and car position are
 * read from the garage during that event, so a changed gun or car shows only after the event runs
 * again.
 */
#include "garage/update_detail_preview.h"

#include "garage/car_tables.h"
#include "garage/gun_tables.h"
#include "garage/main_draw_garage.h"
#include "garage/upgrade_model.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"

void update_detail_preview::declare_fields(rt::Fields<update_detail_preview>& f) {
    f.add("update_detail_type", &update_detail_preview::update_detail_type);
    f.add("scale", &update_detail_preview::scale);
    f.add("previous_gun_sprite", &update_detail_preview::previous_gun_sprite);
    f.add("rows_composed", &update_detail_preview::rows_composed);
}

void update_detail_preview::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    const rt::Value& save = globals_of(G).gameProgress;
    const int kind = save_int(save, "gun", "number");
    const int level = save_int(save, "gun", "level");
    main_draw_garage* garage = G.first<main_draw_garage>();
    scale = garage ? garage->scale_garage : 0.54;
    const std::vector<gun_art_row> rows = gun_positions_details(G, kind, level);
    rows_composed = static_cast<int>(rows.size());
    if (rt::Renderer* r = renderer_of(G)) {
        // The sprite belongs to this instance, so the old one is deleted before another is made.
        // The -1 stays if no surface can be had, and on_draw then draws nothing.
        if (previous_gun_sprite >= 0) r->sprite_delete(previous_gun_sprite);
        previous_gun_sprite = -1;
        const int surf = r->surface_create(picture_w, picture_h);
        if (surf >= 0 && r->surface_set_target(surf)) {
            r->clear(0, 0);
            for (const gun_art_row& row : rows)
                r->draw_sprite({sprite_named(G, row.sprite), 0, ref_x + row.x, ref_y + row.y, 1, 1, 0, 0xFFFFFF, 1});
            r->surface_reset_target();
            previous_gun_sprite = r->sprite_from_surface(surf, 0, 0, picture_w, picture_h, ref_x, ref_y);
        }
        if (surf >= 0) r->surface_free(surf);
    }
    const rt::Value& at = garage ? garage->debug_car_position_arr : rt::Value();
    const int car = garage ? static_cast<int>(garage->car_num) : save_int(save, "body", "number");
    const car_point mount = gun_positions(G, kind, car);
    // The mount is an offset in unscaled car pixels: a mount.x of 100 lands 54 px right of the
    // car's position.
    x = at.at(0).num(x) + mount.x * 0.54;
    y = at.at(1).num(y) + mount.y * 0.54;
}

void update_detail_preview::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r || previous_gun_sprite < 0) return;
    r->draw_sprite({previous_gun_sprite, 0, x, y, scale, scale, 0, 0xFFFFFF, 1});
}

void update_detail_preview::on_destroy() {
    if (rt::Renderer* r = renderer_of(game()); r && previous_gun_sprite >= 0) r->sprite_delete(previous_gun_sprite);
    previous_gun_sprite = -1;
}

void update_detail_preview::on_room_end() {
    // on_destroy leaves -1 behind, so a second run of it through destroy() deletes nothing twice.
    on_destroy();
    destroy();
}
