/*
 * Runs the Start button and the switch from garage to race. A touch calls start_race directly,
 * while a restart sets pressed_by_restart and the next step makes the same call without the click.
 * The first run sets lock_btn, which turns later presses away, and sets scale_to to 0, so on_step
 * shrinks the button out of sight. start_race works in a fixed order and reports each stage to an
 * optional trace hook.
 */
#include "garage/go_to_race_btn.h"

#include "garage/frame_upgrade.h"
#include "garage/garage_hints.h"
#include "garage/garage_prices.h"
#include "garage/garage_scenery.h"
#include "garage/main_draw_garage.h"
#include "garage/update_detail_preview.h"
#include "garage/upgrade_model.h"

#include "core/button_sounds.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "core/text_drawer.h"
#include "garage/car_tables.h"
#include "localisation/game_texts.h"
#include "runtime/audio/audio.h"
#include "runtime/physics/physics.h"
#include "track/race_new_road.h"
#include "track/track_generation.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

namespace {

struct press_trace {
    std::function<void(const std::string&)> fn;
};

void trace(rt::Game& G, const char* step) {
    if (press_trace* t = G.service<press_trace>(); t && t->fn) t->fn(step);
}

}  // namespace

// A second call replaces the function in the service already attached, so a game holds one hook at
// a time.
void set_start_press_trace(rt::Game& game, std::function<void(const std::string&)> fn) {
    if (press_trace* t = game.service<press_trace>()) t->fn = std::move(fn);
    else game.attach(std::make_unique<press_trace>(press_trace{std::move(fn)}));
}

void go_to_race_btn::declare_fields(rt::Fields<go_to_race_btn>& f) {
    f.add("pressed", &go_to_race_btn::pressed);
    f.add("normal_scale", &go_to_race_btn::normal_scale);
    f.add("pressed_by_restart", &go_to_race_btn::pressed_by_restart);
}

void go_to_race_btn::on_create() {
    Super::on_create();
    rt::Game& G = game();
    mt_gui = true;
    mt_prec = 1;
    to_race_btn = 1;
    sprite_index = sprite_named(G, "spr_start_button");
    image_xscale = image_yscale = 0.9;  // the touch box
    scale = scale_to = normal_scale = 0.8;
    need_scale = 1;
    text_drawer* c = G.create<text_drawer>(x, y, depth - 1);
    c->static_text = get_text(G, "start_btn");
    const bool system = c->renders_by_system(globals_of(G).local);
    c->max_width_value = 200;
    c->outline_width = 7;
    c->symbol_height = system ? 36 : 90;
    c->max_width = 800;
    // The caption stays invisible as an instance because on_gui_draw places, scales and draws it
    // together with the button.
    c->visible = false;
    c->init_text();
    caption = rt::Ref<text_drawer>(c);
}

void go_to_race_btn::on_step() {
    Super::on_step();
    // A held button eases towards 0.75, a free one towards scale_to. Once locked it ignores the
    // finger, so nothing holds up its shrinking to 0.
    if (mt_over && lock_btn < 0.5) scale = ease(scale, 0.75, 0.25);
    else scale = ease(scale, scale_to, 0.25);
    visible = scale > 0.1;
    if (pressed_by_restart > 0.5) {
        // Cleared before the call so that one restart request gives one start.
        pressed_by_restart = 0;
        start_race();
    }
}

void go_to_race_btn::on_touch_pressed() {
    // The base clicks first; every later step is the press's own.
    play_button_click(game());
    if (globals_of(game()).now_restart_race > 0.5) return;  // a restart presses by itself
    // Set even when the button is locked; the lock stops the start, not the record of the press.
    pressed = 1;
    if (lock_btn > 0.5) return;
    start_race();
}

void go_to_race_btn::on_touch_released() { pressed = 0; }

void go_to_race_btn::on_gui_draw() {
    if (scale <= 0.1) return;
    // The last argument falls with the size: 1 at scale 0.8 or more, 0.5 at scale 0.4.
    draw_frame("spr_start_button", 0, xstart, ystart, scale, std::min(1.0, scale / 0.8));
    if (text_drawer* c = caption.get()) {
        c->x = xstart;
        c->y = ystart;
        c->draw_scale = scale;
        c->draw_generated_text();
    }
}

void go_to_race_btn::on_room_end() {
    // The caption is an instance of its own and would outlive the button if it were not destroyed
    // here.
    if (text_drawer* c = caption.get()) c->destroy();
    destroy();
}

void go_to_race_btn::start_race() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    pressed = 1;
    // Both callers rely on this check: on_step calls without looking at the lock itself.
    if (lock_btn > 0.5) return;
    g.time_debug = G.clock().now_ms();
    trace(G, "time_debug");
    track_generation* tg = G.first<track_generation>();
    if (tg) tg->creating_btn(1);
    trace(G, "creating_btn");
    scale_to = 0;
    lock_btn = 1;
    g.now_in_garage = 0;
    trace(G, "now_in_garage");
    race::each_of(G, "back_to_menu_btn", [](rt::Instance& b) { b.destroy(); });
    // A refused price table keeps the default hit points rather than -1.
    if (const auto health = price_cell(G, get_level_detail(G, "body"), "health"); health && *health > 0)
        g.numeric_health_value = *health;
    trace(G, "health");
    if (mtPool* pool = G.first<mtPool>()) pool->mt_singleMode = false;
    trace(G, "multi_touch");
    if (camera_controller* cam = G.first<camera_controller>()) {
        cam->camera_zoom_need = 0;
        cam->camera_controller_enable = 1;
        cam->move_by_target = 1;
        // The zoom is taken from the current view, so a view 640 wide against a default of 1280
        // gives 0.5. A default width of 0 leaves the zoom as it was and avoids the division.
        if (cam->default_camera_width > 0) cam->camera_zoom = g.cam0_width / cam->default_camera_width;
        cam->set_camera_standard_values(g.cam0_x, g.cam0_y, g.cam0_width, g.cam0_height, cam->camera_zoom);
    }
    trace(G, "camera");
    if (g.level_selected == 1) robot_clear_queue(G);
    trace(G, "robot_queue");
    // A missing flag reads as 0, meaning not yet heard. It is set and saved together with the
    // speech, so the hint is not repeated in later races.
    if (G.count_by_name("enemy_robot") > 0 && save.get("heard_hint_after_show_robot").num(0) == 0) {
        robot_say(G, "additional_voice", "clue_kill_robot");
        save["heard_hint_after_show_robot"] = 1;
        save_setting(G);
    }
    trace(G, "robot_hint");
    if (race_jump_btn* jump = G.first<race_jump_btn>()) {
        // The flip button needs wheels of level 1 or more; missing wheels data counts as level 0
        // and hides it.
        jump->flip_btn_visible = save.get("wheels").get("level").num(0) >= 1 ? 1 : 0;
        if (jump->flip_btn_visible > 0.5 && save.get("heard_hint_after_clue_somersault_bt_show").num(0) == 0) {
            const double hx = jump->x - 50, hy = jump->y - 278;
            // The position is captured as numbers, not through the jump pointer, so the callback
            // does not depend on the button still existing when it runs. A button at (1100, 600)
            // gives (1050, 322).
            robot_say(G, "additional_voice", "clue_somersault_bt", [&G, hx, hy] { point_help_gui(G, hx, hy); });
            save["heard_hint_after_clue_somersault_bt_show"] = 1;
            save_setting(G);
        }
    }
    trace(G, "somersault_hint");
    sound_manager_state& snd = sound_state(G);
    // The old track is stopped first, because the next line overwrites the only handle used here
    // to reach it.
    race::stop_voice(G, snd.background_sound);
    snd.background_sound = sm(G).play("Main", true, sound_background_music, true);
    if (save.get("music_on").truthy() && snd.background_sound)
        if (rt::Audio* a = G.service<rt::Audio>()) a->set_position(snd.background_sound, 18);
    snd.now_play_loop_sound = 0;
    trace(G, "music");
    G.create<sheild_car>(-2000, 0, -1000);
    trace(G, "shield");
    remove_help_pointers(G);
    trace(G, "help_removed");
    if (tg) {
        tg->start_out_zoom = 1;
        tg->set_timer(2, 1);
    }
    trace(G, "start_out_zoom");
    const double shadow_x = get_shadow_pos(G, save_int(save, "body", "number")).xscale;
    G.each<race_new_road>([shadow_x](race_new_road& r) {
        // Both values follow the current body's shadow: an xscale of 2 gives a radius of 0.254.
        r.scale_shadow = shadow_x;
        r.shadow_radius = 0.127 * shadow_x;
    });
    trace(G, "road_shadow");
    // The delay is divided by the frame rate coefficient, so a coefficient of 2 sets the timer to
    // 10.
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) hud->set_timer(4, 20 / g.coef_framerate);
    trace(G, "hud");
    if (truckRace_* truck = G.first<truckRace_>()) {
        rt::PhysicsWorld* w = truck->world();
        const main_draw_garage* garage = G.first<main_draw_garage>();
        // build_car_picture stored this position. Without a garage the value is empty and the
        // truck's own coordinates serve as defaults.
        const rt::Value preview = garage ? garage->car_preview_position : rt::Value();
        const double px = preview.at(0).num(truck->x), py = preview.at(1).num(truck->y);
        // The physics body and the instance's x and y are moved together, before the truck's
        // events run, so those events find it in its new place.
        if (w && w->has_body(*truck)) w->set_position(*truck, px, py);
        truck->x = px;
        truck->y = py;
        for (int e : {1, 2, 3}) truck->user_event(e);
        G.each<frame_upgrade>([](frame_upgrade& p) { p.destroy(); });
        G.each<update_detail_preview>([](update_detail_preview& p) { p.destroy(); });
        G.each<upgrade_view_car>([](upgrade_view_car& p) { p.destroy(); });
        truck->user_event(10);
        trace(G, "truck");
        // Read after all the truck's events, so that motor_speed starts from the horizontal speed
        // the body has at the end of them.
        if (w && w->has_body(*truck)) truck->motor_speed = w->velocity(*truck).x;
        trace(G, "motor_speed");
    }
    if (text_drawer* c = caption.get()) c->destroy();
    trace(G, "caption");
    release_all_devices(G);
    trace(G, "release_all_devices");
}
