/*
 * Turns the garage scene into a running race when the Start button is released or a restart
 * presses it. Both ways lead to one routine, which locks the button, sets health, camera, music
 * and HUD, and then places the truck and gets it ready. The step eases the button's size towards
 * its target, so it shrinks away once the race has started.
 */
#include "vehicle/go_to_race_btn.h"

#include "core/button_sounds.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/mt_pool.h"
#include "core/sound_manager.h"
#include "garage/upgrade_model.h"
#include "runtime/audio/audio.h"
#include "runtime/physics/physics.h"
#include "track/track_generation.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

void go_to_race_btn::declare_fields(rt::Fields<go_to_race_btn>& f) {
    f.add("pressed_by_restart", &go_to_race_btn::pressed_by_restart);
}

void go_to_race_btn::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    to_race_btn = 1;
    sprite_index = sprite_named(game(), "spr_start_button");
    need_scale = 0.8;
}

void go_to_race_btn::on_step() {
    Super::on_step();
    scale = ease(scale, scale_to, 0.25);
    if (pressed_by_restart > 0.5) {
        // Cleared before starting, so one restart request starts the race once.
        pressed_by_restart = 0;
        start_race();
    }
}

void go_to_race_btn::on_touch_pressed() {
    // A restart presses Start by itself; real touches wait.
    if (globals_of(game()).now_restart_race > 0.5 || lock_btn > 0.5 || scale <= 0.1) {
        refuse();
        return;
    }
    play_button_click(game());
}

void go_to_race_btn::on_touch_released_over() {
    // The release checks the locks again, since a refused press can still end in a release over
    // the button. lock_btn also blocks a second start.
    if (globals_of(game()).now_restart_race < 0.5 && lock_btn < 0.5) start_race();
}

void go_to_race_btn::on_gui_draw() {
    if (scale <= 0.05) return;
    draw_frame("spr_start_button", 0, xstart, ystart, scale * draw_scale);
}

void go_to_race_btn::start_race() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    g.time_debug = G.clock().now_ms();
    track_generation* tg = G.first<track_generation>();
    if (tg) tg->creating_btn(1);
    lock_btn = 1;
    scale_to = 0;
    g.now_in_garage = 0;
    race::each_of(G, "back_to_menu_btn", [](rt::Instance& b) { b.destroy(); });
    // The body's upgrade level picks the table row that holds the truck's health; the present
    // value stays if the row has no number there.
    const int row = get_level_detail(G, "body");
    g.numeric_health_value = g.price_csv_array.at(static_cast<std::size_t>(row)).get("health").num(g.numeric_health_value);
    if (mtPool* pool = G.first<mtPool>()) pool->mt_singleMode = false;
    if (camera_controller* cam = G.first<camera_controller>()) {
        cam->camera_zoom_need = 0;
        cam->camera_controller_enable = 1;
        cam->move_by_target = 1;
        // The zoom is the current view's width relative to the default, so the camera takes over
        // from what is on screen. A default width of 0 is skipped to avoid dividing by zero.
        if (cam->default_camera_width > 0) cam->camera_zoom = g.cam0_width / cam->default_camera_width;
        cam->set_camera_standard_values(g.cam0_x, g.cam0_y, g.cam0_width, g.cam0_height, cam->camera_zoom);
    }
    if (race_jump_btn* jump = G.first<race_jump_btn>())
        jump->flip_btn_visible = g.gameProgress.get("wheels").get("level").num(0) >= 1 ? 1 : 0;
    sound_manager_state& snd = sound_state(G);
    // The old track is stopped first, because its handle is overwritten on the next line.
    race::stop_voice(G, snd.background_sound);
    snd.background_sound = sm(G).play("Main", true, sound_background_music, true);
    if (g.gameProgress.get("music_on").truthy())
        if (rt::Audio* a = G.service<rt::Audio>()) a->set_position(snd.background_sound, 18);
    snd.now_play_loop_sound = 0;
    G.create<sheild_car>(-2000, 0, -1000);
    if (tg) tg->start_out_zoom = 1;
    // The delay is divided by the frame rate factor: 20 at a factor of 1, 10 at a factor of 2.
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) hud->set_timer(4, 20 / g.coef_framerate);
    if (truckRace_* truck = G.first<truckRace_>()) {
        rt::PhysicsWorld* w = truck->world();
        const rt::Instance* garage = race::first_of(G, "main_draw_garage");
        // Read before the truck is moved; without a garage the value is empty and the fallback
        // position below applies.
        const rt::Value preview = garage ? garage->get("car_preview_position") : rt::Value();
        if (w && w->has_body(*truck)) {
            // Without the garage's preview point the truck starts where it stands, clear of the floor.
            const double px = preview.at(0).num(truck->x + 200), py = preview.at(1).num(truck->y - 40);
            w->set_position(*truck, px, py);
        }
        // The truck is placed before its events run, and event 10 comes after the upgrade frames
        // are gone.
        for (int e : {1, 2, 3}) truck->user_event(e);
        race::each_of(G, "frame_upgrade", [](rt::Instance& p) { p.destroy(); });
        truck->user_event(10);
        // Starts the motor at the body's present horizontal speed, after the events have had their
        // effect on it.
        if (w && w->has_body(*truck)) truck->motor_speed = w->velocity(*truck).x;
    }
    release_all_devices(G);
}
