/*
 * Keeps a panel in step with the save map and carries a tap through to a paid or free upgrade.
 * User event 0 reads the part's level, price, tier and stars from the save map; on_step then only
 * compares the price with the coins, and on_gui_draw places and draws the result. A release either
 * opens the upgrade window or applies the step to the save map, after which frame_purchase takes
 * the coins and refreshes the garage and the panels. The window comes back into the same release
 * handler with event_perform_click set, so both routes share the final checks.
 */
#include "garage/frame_upgrade.h"

#include "garage/garage_prices.h"
#include "garage/garage_scenery.h"
#include "garage/main_draw_garage.h"
#include "garage/update_detail_preview.h"
#include "garage/upgrade_model.h"
#include "garage/upgrade_window.h"
#include "garage/car_tables.h"

#include "core/analytics.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/money_draw.h"
#include "core/particle_catalogue.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "core/text_drawer.h"
#include "core/tween_manager.h"
#include "localisation/game_texts.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <cmath>

namespace {

// Red goes in the low byte: rgb(90, 206, 255) gives 0xFFCE5A. Components are not clamped, so a
// value over 255 would spill into the next colour.
constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Null when there is no renderer or the index is negative; callers test the result before they use
// its box.
const rt::Sprite* sprite_of(rt::Game& G, int index) {
    rt::Renderer* r = renderer_of(G);
    return r && index >= 0 ? r->sprites().get(index) : nullptr;
}

// These parts count their steps in the save key "intermediate"; the gun and the body count them in
// "level".
bool staged(std::string_view part) { return part == "engine" || part == "wheels" || part == "nitro"; }

}  // namespace

int upgrade_tier_colour(double tier) {
    if (tier <= 1) return rgb(211, 226, 229);
    if (tier <= 2) return rgb(90, 206, 255);
    return rgb(174, 87, 254);
}

// Reads the state before the step, so it has to be called ahead of apply_upgrade_step. A counter
// of 5 is taken as full: an engine at intermediate 4 gets the plain sound, at 5 the tier-up one.
std::string upgrade_step_sound(const rt::Value& save, std::string_view part) {
    if (upgrade_finished(save, part)) return "";
    if (staged(part)) return save_int(save, part, "intermediate") >= 5 ? "snd_upgrade_tier_up" : "snd_upgrade";
    if (part == "gun") return save_int(save, "gun", "level") >= 5 ? "snd_upgrade_tier_up" : "snd_upgrade";
    if (part == "body" || part == "armor") {
        const int number = save_int(save, "body", "number"), level = save_int(save, "body", "level");
        // Body 1: its one armour step is the tier-up, its change to body 2 the plain step.
        if (number == 1) return level == 0 ? "snd_upgrade_tier_up" : "snd_upgrade";
        // From body 2 on there are five armour steps, so at level 5 the coming step is the change
        // of body.
        return level >= 5 ? "snd_upgrade_tier_up" : "snd_upgrade";
    }
    return "";
}

void frame_upgrade::declare_fields(rt::Fields<frame_upgrade>& f) {
    f.add("type_update_detail", &frame_upgrade::type_update_detail);
    f.add("type_frame_number", &frame_upgrade::type_frame_number);
    f.add("_level_", &frame_upgrade::_level_);
    f.add("price_detail", &frame_upgrade::price_detail);
    f.add("can_be_upgrade", &frame_upgrade::can_be_upgrade);
    f.add("is_available", &frame_upgrade::is_available);
    f.add("prices_ok", &frame_upgrade::prices_ok);
    f.add("lvl_curent_part", &frame_upgrade::lvl_curent_part);
    f.add("max_lvls_part", &frame_upgrade::max_lvls_part);
    f.add("level_circle", &frame_upgrade::level_circle);
    f.add("detail_sprite_index", &frame_upgrade::detail_sprite_index);
    f.add("color_frame", &frame_upgrade::color_frame);
    f.add("is_drawing_all", &frame_upgrade::is_drawing_all);
    f.add("event_perform_click", &frame_upgrade::event_perform_click);
    f.add("upgrade_without_money", &frame_upgrade::upgrade_without_money);
    f.add("draw_x", &frame_upgrade::draw_x);
    f.add("draw_y", &frame_upgrade::draw_y);
}

// Leaves the level, price and caption at their defaults; they are filled by user event 0, which
// needs type_update_detail set first. Without a particle world the system and emitter ids stay -1,
// which the later code tests for.
void frame_upgrade::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_bbox_upgrade_panel");
    gray_color = rgb(220, 220, 220);
    if (rt::ParticleWorld* pw = game().service<rt::ParticleWorld>()) {
        part_system = pw->system_create(depth, false);
        pe_plus_upgrade_particles = pw->emitter_create(part_system);
        pe_up_arrow_upgrade_particles = pw->emitter_create(part_system);
    }
}

// Slots lie 190 px apart with slot 2 in the middle: in a view 1280 wide, slot 0 is at 260 and slot
// 2 at 640.
double frame_upgrade::slot_x() const { return globals_of(game()).view_width / 2 - 380 + 190 * type_frame_number; }

void frame_upgrade::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    const rt::Value& save = globals_of(G).gameProgress;
    // An earlier refresh may have left "armor" here, while the level and price lookups go by
    // "body". The name is put back first, and "armor" is chosen again below if it still applies.
    if (type_update_detail == "armor") type_update_detail = "body";
    _level_ = get_level_detail(save, type_update_detail);
    // With a refused table the price falls back to 0, and prices_ok is what keeps that 0 from
    // passing as affordable.
    prices_ok = prices_usable(G) ? 1 : 0;
    // The body and armour steps share the "body" column.
    price_detail = price_cell(G, static_cast<int>(_level_), type_update_detail).value_or(0);

    const std::string& t = type_update_detail;
    if (t == "engine") detail_sprite_index = 0, caption_key = "engine_car";
    else if (t == "gun") detail_sprite_index = 3, caption_key = "weapon_car";
    else if (t == "nitro") detail_sprite_index = 2, caption_key = "nitro_car";
    else if (t == "wheels") detail_sprite_index = 1, caption_key = "wheels_car";
    else detail_sprite_index = 5, caption_key = "body_car";

    const int body_number = save_int(save, "body", "number"), body_level = save_int(save, "body", "level");
    // The body number is shown as it stands; the gun number and the other parts' levels are raised
    // by 1, so a saved 0 shows as tier 1.
    if (t == "body") level_circle = body_number;
    else if (t == "gun") level_circle = save_int(save, "gun", "number") + 1;
    else level_circle = save_int(save, t, "level") + 1;
    color_frame = upgrade_tier_colour(level_circle);

    // Armour comes before the next body. Body 1 offers armour at level 0 and the new body at level
    // 1; body 3 offers armour at levels 0 to 4 and the body step at 5.
    if (t == "body" && ((body_number == 1 && body_level == 0) || (body_number != 1 && body_level < 5))) {
        type_update_detail = "armor";
        detail_sprite_index = 4;
        caption_key = "armor_car";
    }
    // Has to precede set_stars, which only ever clears it; the other order would wipe the mark of
    // a finished part.
    is_available = 1;
    set_stars();
    make_caption(caption_key);
}

void frame_upgrade::set_stars() {
    const rt::Value& save = globals_of(game()).gameProgress;
    const std::string& t = type_update_detail;
    max_lvls_part = 5;
    if (t == "body" || t == "armor") {
        lvl_curent_part = save_int(save, "body", "level");
        if (save_int(save, "body", "number") == 1) max_lvls_part = 1;
    } else if (t == "gun") {
        lvl_curent_part = save_int(save, "gun", "level");
    } else {
        lvl_curent_part = save_int(save, t, "intermediate");
    }
    if (upgrade_finished(save, t)) is_available = 0;
}

// Keeps the present caption when the text is unchanged, so a refresh that alters nothing builds no
// new drawer. Otherwise the old one is destroyed before its replacement is made.
void frame_upgrade::make_caption(const std::string& key) {
    rt::Game& G = game();
    const std::string text = get_text(G, key);
    if (text_drawer* old = text_instance.get()) {
        if (old->static_text == text) return;
        old->destroy();
    }
    text_drawer* c = G.create<text_drawer>(x, y, depth - 1);
    c->static_text = text;
    const bool system = c->renders_by_system(globals_of(G).local);
    c->outline_width = system ? 7 : 10;
    c->symbol_height = system ? 36 : 27.5;
    c->max_width = 300;
    if (text.size() > 6) c->max_width_value = 165;
    // The caption does not draw itself: the panel with is_drawing_all set draws it by hand in
    // on_gui_draw.
    c->visible = false;
    c->init_text();
    text_instance = rt::Ref<text_drawer>(c);
}

void frame_upgrade::on_step() {
    Super::on_step();
    // Worked out anew each step, since the coins can change without a refresh. Equality is enough:
    // 500 coins buy a step priced 500.
    can_be_upgrade = prices_ok > 0.5 && globals_of(game()).gameProgress.get("money").num(0) >= price_detail ? 1 : 0;
}

void frame_upgrade::on_touch_pressed() {
    if (mt_guard_refuses()) return;
    if (can_be_upgrade > 0.5) Super::on_touch_pressed();
    else sm(game()).play("snd_refuse");
}

void frame_upgrade::on_touch_released() { release_handler(); }

void frame_upgrade::release_handler() {
    rt::Game& G = game();
    rt::Value& save = globals_of(G).gameProgress;
    const double money = save.get("money").num(0);
    // Here "upper" means "open the window": it starts true when the step cannot be bought,
    // whatever half was tapped. Otherwise the tap position decides, and a missing sprite leaves it
    // false, as for the lower half.
    bool upper = price_detail > money || prices_ok < 0.5;
    if (!upper) {
        if (const rt::Sprite* s = sprite_of(G, sprite_index)) {
            const double left = x + (s->bbox_left - s->xorigin) * draw_scale;
            const double top = y + (s->bbox_top - s->yorigin) * draw_scale;
            upper = mt_mouse_x >= left && mt_mouse_x <= left + s->width * draw_scale && mt_mouse_y >= top &&
                    mt_mouse_y <= top + s->height * draw_scale / 2;
        }
    }
    // A click passed on by the window skips this branch, or it would only ask for the window
    // again.
    if (event_perform_click < 0.5 && upper) {
        if (mt_over && is_available > 0.5 && G.count<upgrade_window_bg>() == 0) {
            const game_globals& g = globals_of(G);
            upgrade_window_bg* w = G.create<upgrade_window_bg>(g.view_width / 2, g.view_height / 2, -10000);
            w->init_window(type_update_detail, price_detail, *this);
        }
        return;
    }
    // A free step costs 0, so with a price of 500 and 200 coins it still passes the test below. It
    // still needs a usable price table.
    const double price = get_price_detail_frame();
    if (((mt_over && is_available > 0.5) || event_perform_click > 0.5) && prices_ok > 0.5 && price <= money) {
        // Taken before the step is applied, because the sound depends on the state being left.
        const std::string sound = upgrade_step_sound(save, type_update_detail);
        if (apply_upgrade_step(save, type_update_detail)) {
            if (price != 0) sm(G).play(sound);
            frame_purchase();
        } else {
            sd(G, rt::Value("Error in the button blocking logic!"));
        }
    }
    // Cleared only after frame_purchase, which reads upgrade_without_money for the charge. Left
    // set, it would make the next step free as well.
    event_perform_click = 0;
    upgrade_without_money = 0;
}

void frame_upgrade::frame_purchase() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    // The charge comes before the refresh below, which replaces price_detail with the price of the
    // following step.
    save["money"] = save.get("money").num(0) - get_price_detail_frame();
    g.voice_need_player_buy_upgrade = 0;
    if (main_draw_garage* garage = G.first<main_draw_garage>()) garage->user_event(0);
    G.each<frame_upgrade>([](frame_upgrade& p) { p.user_event(0); });
    // Sent after the refresh, so the part name and level are those that hold once the step is
    // done.
    send_event(G, "other", {"race", "level_" + rt::Value::number_text(g.level_selected), "garage",
                            type_update_detail + "_" + rt::Value::number_text(_level_)});
    // With an upgrade window present the sparkles wait 1.3 seconds; otherwise they start at once.
    const double delay = G.count<upgrade_window_bg>() > 0 ? 1.3 : 0;
    if (delay > 0) create_task(*this, delay, [](frame_upgrade& p) { p.sparkles(); });
    else sparkles();
    save_setting(G);
}

// Two sets of emitters are used: the panel's own, in GUI coordinates, and the catalogue's "no_GUI"
// ones, placed over the changed part of the car in the room.
void frame_upgrade::sparkles() {
    rt::Game& G = game();
    rt::ParticleWorld* pw = G.service<rt::ParticleWorld>();
    if (!pw) return;
    const particle_catalogue& c = particles_catalogue(G);
    auto burst = [&](int emitter, int type, double x0, double x1, double y0, double y1, int count) {
        if (emitter < 0 || type < 0) return;
        pw->emitter_region(emitter, {x0, x1, y0, y1});
        pw->emitter_burst(emitter, type, count);
    };
    burst(pe_up_arrow_upgrade_particles, c.pt_up_arrow_upgrade_particles, x - 80, x + 80, y - 60, y + 120, 8);
    burst(pe_plus_upgrade_particles, c.pt_plus_upgrade_particles, x - 60, x + 60, y - 100, y + 100, 10);
    // Takes left, top, right, bottom, whereas burst wants both x values before both y values;
    // hence the reordering.
    auto room_box = [&](double l, double t, double r, double b, int arrows, int pluses) {
        burst(c.pe_up_arrow_upgrade_particles_no_GUI, c.pt_up_arrow_upgrade_particles_no_GUI, l, r, t, b, arrows);
        burst(c.pe_plus_upgrade_particles_no_GUI, c.pt_plus_upgrade_particles_no_GUI, l, r, t, b, pluses);
    };
    // Turns the sprite's bounding box into room coordinates around its origin. With px 300,
    // bbox_left 10, xorigin 50 and scale 2, the left edge is 300 + (10 - 50) * 2 = 220.
    auto sprite_box = [&](int spr, double px, double py, double sx, double sy, int arrows, int pluses) {
        const rt::Sprite* s = sprite_of(G, spr);
        if (!s) return;
        room_box(px + (s->bbox_left - s->xorigin) * sx, py + (s->bbox_top - s->yorigin) * sy,
                 px + (s->bbox_right - s->xorigin) * sx, py + (s->bbox_bottom - s->yorigin) * sy, arrows, pluses);
    };
    const std::string& t = type_update_detail;
    if (t == "gun") {
        G.each<update_detail_preview>([&](update_detail_preview& p) {
            if (p.update_detail_type == "machine_gun")
                sprite_box(p.previous_gun_sprite, p.x, p.y, p.scale, p.scale, 8, 10);
        });
    } else if (t == "wheels") {
        G.each<upgrade_view_car>([&](upgrade_view_car& p) {
            if (p.sprite_name.find("tire") != std::string::npos)
                sprite_box(p.sprite_index, p.x, p.y, p.image_xscale, p.image_yscale, 8, 10);
        });
    } else if (t == "body" || t == "armor") {
        if (main_draw_garage* garage = G.first<main_draw_garage>()) {
            const car_point size = spr_bbox_zoom_car_size(G, static_cast<int>(garage->car_num));
            const double cx = garage->car_preview_position.at(0).num(), cy = garage->car_preview_position.at(1).num();
            room_box(cx - size.x / 2, cy - size.y / 2 - 50, cx + size.x / 2, cy + size.y / 2 - 50, 12, 15);
        }
    }
}

void frame_upgrade::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    // The position is renewed before the renderer test, so it stays current even when nothing can
    // be drawn. The purchase hints point at this x and y.
    draw_x = slot_x();
    if (main_draw_garage* garage = G.first<main_draw_garage>()) draw_y = garage->frame_pos_y;
    else draw_y = 150;
    x = draw_x;
    y = draw_y;
    if (!r) return;
    const double s = draw_scale;
    const int frame = sprite_named(G, "spr_car_upgrade_frame");
    const bool open = is_available > 0.5;
    if (open) r->draw_sprite({frame, 2, x, y, s, s, 0, color_frame, 1});
    else r->draw_sprite({frame, 3, x, y, s, s, 0, 0xFFFFFF, 1});
    // A finished part takes picture 1 as an affordable one does; picture 0 is left for a step that
    // cannot be bought now.
    r->draw_sprite({frame, (can_be_upgrade > 0.5 || !open) ? 1.0 : 0.0, x, y, s, s, 0, 0xFFFFFF, 1});
    const double ix = x - 3 * s, iy = y - 35 * s;
    r->draw_sprite({sprite_named(G, "spr_car_upgrade_frame_icon"), detail_sprite_index, ix, iy, 1.1 * s, 1.1 * s, 0, 0xFFFFFF, 1});
    r->draw_sprite({sprite_named(G, "spr_upgrade_bubble_number"), level_circle, ix + 24 * s, iy - 26 * s, 1.3 * s, 1.3 * s, 0, 0xFFFFFF, 1});

    if (is_drawing_all > 0.5) {
        // One panel draws the captions of all panels. It asks each for slot_x() instead of x,
        // which that panel may not have renewed yet this frame.
        G.each<frame_upgrade>([&](frame_upgrade& p) {
            text_drawer* c = p.text_instance.get();
            if (!c) return;
            const double ps = p.draw_scale;
            const double px = p.slot_x();
            // An available part's caption moves left to make room for the info icon, whose place
            // is then computed from this x.
            c->x = p.is_available > 0.5 ? px - 3 - 13 * ps : px;
            c->y = draw_y - 107 * ps;
            c->draw_scale = ps;
            c->draw_generated_text();
            if (p.is_available > 0.5)
                r->draw_sprite({sprite_named(G, "spr_info_icon"), 0, info_icon_x(*c, ps), c->y - 5 * ps,
                                1.05 * ps, 1.05 * ps, 0, 0xFFFFFF, 1});
        });
    }

    const int stars = sprite_named(G, "spr_car_upgrade_frame_stars");
    const int count = static_cast<int>(max_lvls_part);
    // The row is centred on x + 3: at scale 1, five stars run from x - 40 to x + 46, and a single
    // star sits at x + 3.
    for (int i = 0; i < count; ++i)
        r->draw_sprite({stars, i < lvl_curent_part ? 1.0 : 0.0, 3 + x - (count - 1) * 21.5 * s / 2 + 21.5 * s * i,
                        y + 35 * s, s, s, 0, 0xFFFFFF, 1});
    // An available part with a refused price table shows neither a price nor the maximum text.
    if (open && prices_ok > 0.5)
        draw_money_garage_frame(G, x + 50 * s, y + 80 * s, price_detail, 0.7 * s,
                                can_be_upgrade > 0.5 ? 0xFFFFFF : gray_color);
    else if (!open)
        r->draw_sprite({sprite_named(G, "spr_car_upgrade_max_text"), 0, x + 5 * s, y + 80 * s, s, s, 0, 0xFFFFFF, 1});
    // Drawn last so that the particles lie over the panel's own pictures.
    if (rt::ParticleWorld* pw = G.service<rt::ParticleWorld>(); pw && part_system >= 0) pw->system_draw(part_system);
}

double info_icon_x(const text_drawer& caption, double scale) {
    // The system renderer's width is its ink alone, and its outline comes out thicker than a
    // bitmap caption's, with a soft edge.
    const double outline = caption.is_text_render == 1 && caption.only_draw_text == 0
                               ? caption.outline_width + 2
                               : caption.outline_width * caption.scale_draw_text;
    // Half the text width without its border, plus the outline, is scaled; the 17 px gap is not.
    // For x 100, width 200, border 20, outline 9 and scale 1 this gives 100 + 90 + 9 + 17 = 216.
    return caption.x + ((caption.surface_width - caption.surface_border) / 2 + outline) * scale + 17;
}

void frame_upgrade::on_destroy() {
    if (text_drawer* c = text_instance.get()) c->destroy();
    if (rt::ParticleWorld* pw = game().service<rt::ParticleWorld>(); pw && part_system >= 0) pw->system_destroy(part_system);
    // on_room_end calls this directly and then destroy(), so it may run twice; -1 keeps the system
    // from being destroyed again.
    part_system = -1;
}

void frame_upgrade::on_room_end() {
    on_destroy();
    destroy();
}
