/*
 * Runs the offers to watch a video for a repair or for more race time, each made of a window with
 * a countdown, a video button and a skip link. The window creates the other two, open links them
 * to it, and its on_destroy ends them. An offer ends when the countdown runs out, when the link is
 * tapped, or when user event 0 on the button grants the prize, raises the continue prompt and
 * closes the window. The work left for after the prompt travels in the function from
 * continue_handler.
 */
#include "screens/reward_offers.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mediation.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "core/text_drawer.h"
#include "garage/upgrade_model.h"
#include "localisation/game_texts.h"
#include "runtime/audio/audio.h"
#include "runtime/device/device.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "screens/press_to_continue.h"
#include "screens/robot_speaker.h"
#include "screens/screen_shaders.h"
#include "vehicle/car.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_hooks.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_shaders.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int caption_outline = 0x481B18;  // RGB(24, 27, 72)

void draw(rt::Game& G, std::string_view sprite, double frame, double x, double y, double scale = 1, double alpha = 1) {
    if (rt::Renderer* r = renderer_of(G)) r->draw_sprite({sprite_named(G, sprite), frame, x, y, scale, scale, 0, 0xFFFFFF, alpha});
}

void draw_seconds(rt::Game& G, double seconds, double x, double y, double scale) {
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const std::string text = rt::Value::number_text(seconds);
    rt::TextDraw t;
    t.font = bitmap_font(G, 2);
    t.text = text;
    t.x = x;
    t.y = y;
    t.halign = rt::HAlign::center;
    t.valign = rt::VAlign::middle;
    t.xscale = t.yscale = scale;
    r->draw_text(t);
}

void resume_race(rt::Game& G) {
    race::resume_all_sound(G);
    resume_physics(G);
}

}  // namespace

// --- the window ------------------------------------------------------------------------------

void reward_offer_bg::declare_fields(rt::Fields<reward_offer_bg>& f) {
    f.add("timer", &reward_offer_bg::timer);
    f.add("start_timer_value", &reward_offer_bg::start_timer_value);
    f.add("speed_decrease_timer", &reward_offer_bg::speed_decrease_timer);
}

void reward_offer_bg::on_create() {
    // The countdown is kept in steps, not seconds: 300 at a room speed of 60. start_timer_value
    // keeps the full length for the progress displays.
    timer = start_timer_value = 5 * game().room_speed();
    // This is the amount taken off per step; the video button sets it to 0 while a video is
    // showing.
    speed_decrease_timer = 1;
    release_all_devices(game());
}

// Call this once both children exist. The links go both ways: the window needs the children to
// destroy them, and they need the window to skip, close or halt the countdown.
void reward_offer_bg::open(reward_video_button* b, reward_skip_link* link) {
    rt::Game& G = game();
    b->window = this;
    button = b;
    // What only_pressed_add sets up for the two controls is ended by only_pressed_clear when the
    // video button is destroyed.
    only_pressed_add(G, *b);
    link->window = this;
    skip_link = link;
    only_pressed_add(G, *link);
}

void reward_offer_bg::on_destroy() {
    // The still was taken in this window's name by on_gui_draw, so it has to be released when the
    // window goes.
    if (rt::Graphics* gfx = game().service<rt::Graphics>()) gfx->release_still(game(), *this);
    if (reward_video_button* b = button.get()) b->destroy();
    if (reward_skip_link* l = skip_link.get()) l->destroy();
    if (text_drawer* t = text_id.get()) t->destroy();
}

void reward_offer_bg::close() { destroy(); }

void reward_offer_bg::on_step() {
    // The test comes before the subtraction, so a countdown of 300 reaches 0 on step 300 and ends
    // on step 301. With a decrease of 0 the timer simply stands still.
    if (timer <= 0) {
        countdown_over();
        return;
    }
    timer -= speed_decrease_timer;
}

void reward_offer_bg::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    rt::Graphics* gfx = G.service<rt::Graphics>();
    // The still already contains the dimming, so another dark rectangle over it would darken the
    // race twice.
    if (!gfx || !gfx->still_shown()) {
        const game_globals& g = globals_of(G);
        r->draw_rectangle(0, 0, g.view_width, g.view_height, 0x000000, 0.6, false);
        // The race behind is paused: its dimmed picture is kept and shown still from the next
        // frame on instead of drawing the whole race under the window every frame.
        if (gfx) gfx->hold_still(G, *this, rt::DrawEvent::gui_draw);
    }
    r->draw_sprite({sprite_index, 0, x, y});
    // The renderer was checked above, which is why the draw_countdown overrides use it without a
    // test of their own.
    draw_countdown();
}

// --- repair ----------------------------------------------------------------------------------

void reward_health_get_bg::on_create() {
    Super::on_create();
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_repair_frame");
    // Once a race: a second wreck opens the offer without the line.
    if (G.globals().num("robot_health_recover_played") == 0) {
        set_show_robot(G, voice_line_path(G, "additional_voice", "recovery_window"));
        G.globals().set("robot_health_recover_played", 1);
    }
    // The picture is taken once here, redrawn by draw_countdown and cleared in on_destroy.
    picture.snapshot(G);
    auto* b = G.create<reward_health_get_button>(xstart - 32, ystart + 96, depth - 5);
    auto* link = G.create<reward_health_skip>(xstart, ystart + 168, depth - 100);
    link->make_caption(22);
    open(b, link);
}

void reward_health_get_bg::on_destroy() {
    Super::on_destroy();
    picture.clear();
}

// Turning down the repair still brings back sound and physics before the flag for the
// destroyed-car screen is set. The game reference is fetched before close, so the later lines
// don't need the window.
void reward_health_get_bg::skip() {
    rt::Game& G = game();
    close();
    resume_race(G);
    globals_of(G).show_destroy_car_screen = 1;
}

void reward_health_get_bg::draw_countdown() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    const double xx = xstart - 145, yy = ystart + 36;
    draw(G, "spr_repair_timer_bg", 0, xx, yy);
    const int progress = sprite_named(G, "spr_repair_timer_progress");
    // The bar is cut from the right: with 150 of 300 steps left, 151.5 of its 303 units are drawn.
    // The two max calls prevent a negative width and a division by zero.
    r->draw_sprite_part({progress, 0, 0, 0, 303 * std::max(0.0, timer) / std::max(1.0, start_timer_value), 9, xx, yy - 4});
    draw(G, "spr_repair_timer_icon", 0, xx, yy);
    // Rounding up shows 5 during the whole first second and 0 only when no time is left.
    draw_seconds(G, std::ceil(std::max(0.0, timer) / G.room_speed()), xx - 24, yy - 2, 0.4);
    const double s = save_int(globals_of(G).gameProgress, "body", "number") > 2 ? 0.7 : 1;
    picture.draw(G, {x, y - 40, s, -1});
}

// --- extra time ------------------------------------------------------------------------------

void reward_time_get_bg::on_create() {
    Super::on_create();
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_fulll_frame");
    text_drawer* t = G.create<text_drawer>(xstart, ystart - 140, depth - 1);
    t->string_name = "additional_time";
    t->max_width_value = 290;
    t->outline_width = 5;
    t->color_outline = caption_outline;
    t->symbol_height = 40;
    t->max_width = 350;
    t->draw_in_gui = 1;
    // This caption draws itself, unlike those of the button and the link, which stay hidden and
    // are drawn by their owners.
    t->visible = true;
    t->init_text();
    // Storing the caption in text_id leaves its removal to the base window's on_destroy.
    text_id = t;
    auto* b = G.create<reward_time_get_button>(xstart - 32, ystart + 136, depth - 5);
    // The button already made a caption for its default amount in on_create; this replaces both
    // the amount and the caption.
    b->set_seconds(10);
    auto* link = G.create<reward_time_skip>(xstart, ystart + 195, depth - 100);
    link->make_caption(18);
    open(b, link);
    set_show_robot(G, voice_line_path(G, "additional_voice", "time_" + std::to_string(G.random().integer(0, 2))));
}

void reward_time_get_bg::skip() {
    rt::Game& G = game();
    close();
    // Unlike the repair window, this one resumes only the background sound, and only if there is a
    // handle for it.
    if (rt::Audio* a = G.service<rt::Audio>(); a && sound_state(G).background_sound) a->resume(sound_state(G).background_sound);
    globals_of(G).show_destroy_car_screen = 1;
}

void reward_time_get_bg::countdown_over() {
    rt::Game& G = game();
    globals_of(G).show_destroy_car_screen = 1;
    close();
}

void reward_time_get_bg::draw_countdown() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    draw(G, "spr_timer_full", 0, xstart, ystart - 8);
    // Frame 1 is drawn whole as the base, and frame 0 goes over it, cut to the time left.
    draw(G, "spr_scale_full", 1, xstart, ystart - 11);
    const int dial = sprite_named(G, "spr_scale_full");
    // The time left is a sector that shrinks back to twelve o'clock.
    const double left = std::max(0.0, timer) / std::max(1.0, start_timer_value);
    // The sector's angle is the remaining share of a full turn, so 75 of 300 steps give 90
    // degrees.
    const bool sector = circle_sector_begin(*r, dial, 0, -90, left * 360, false);
    r->draw_sprite({dial, 0, xstart, ystart - 11});
    // Only a sector that did begin has a shader to switch off; otherwise the dial was drawn
    // without one.
    if (sector) r->shader_reset();
    draw_seconds(G, std::ceil(std::max(0.0, timer) / G.room_speed()), xstart, ystart - 11, 0.85);
}

// --- the video button ------------------------------------------------------------------------

void reward_video_button::declare_fields(rt::Fields<reward_video_button>& f) {
    f.add("reward_load", &reward_video_button::reward_load);
}

void reward_video_button::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_repair_botton");
    // This flag only decides how the button looks. The release asks reward_loaded_check again
    // before it acts.
    reward_load = reward_loaded_check(game()) ? 1 : 0;
}

void reward_video_button::make_caption(const std::string& text, double width_cap) {
    rt::Game& G = game();
    // A caption can be made more than once, as set_seconds does, and the old instance would
    // otherwise be left behind without an owner.
    if (text_drawer* old = text_id.get()) old->destroy();
    text_drawer* t = G.create<text_drawer>(x, y, depth - 1);
    t->static_text = text;
    t->max_width_value = width_cap;
    t->outline_width = 5;
    t->color_outline = caption_outline;
    t->symbol_height = 23;
    t->max_width = 350;
    // on_gui_draw draws the caption, so that it can turn grey together with the button.
    t->visible = false;
    t->init_text();
    text_id = t;
}

void reward_video_button::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
    only_pressed_clear(game());
}

void reward_video_button::on_timer(int n) {
    if (n != 0) return;
    reward_load = reward_loaded_check(game()) ? 1 : 0;
    // The timer starts itself again, so the check repeats once a second. The first one is started
    // by the derived on_create, after one step for the repair button and after a second for the
    // time button.
    set_timer(0, game().room_speed());
}

void reward_video_button::on_step() {
    Super::on_step();
    if (text_drawer* t = text_id.get()) t->draw_scale = draw_scale;
}

void reward_video_button::on_touch_pressed() {
    // A refused press stops here and never reaches the parent's touch handling.
    if (mt_guard_refuses()) return;
    Super::on_touch_pressed();
}

void reward_video_button::on_touch_released_over() {
    rt::Game& G = game();
    // reward_load can be up to a second old, so the state is asked for afresh before a video is
    // started.
    if (!reward_loaded_check(G)) return;
    if (reward_without_video(G)) {
        if (rt::Device* d = G.service<rt::Device>()) d->message_box("", "REWARD/ADS");
        // Where no video is needed, the prize comes through the same event that a watched video
        // raises.
        user_event(0);
    } else {
        show_reward(G);
    }
}

// The replies steer the window: a successful show halts the countdown, close lets it run again,
// and congrat grants the prize. Closing the video therefore brings nothing by itself. Replies of
// other types are ignored.
void reward_video_button::on_async(rt::AsyncKind, const rt::Value& reply) {
    if (!reply.is_map() || reply.get("type").text() != "reward") return;
    rt::Game& G = game();
    const std::string action = reply.get("action").text();
    reward_offer_bg* w = window.get();
    if (action == "show") {
        const bool ok = reply.get("sta").num(0) == 1;
        sd(G, ok ? "reward show success" : "reward show fail");
        if (ok && w) w->speed_decrease_timer = 0;
    } else if (action == "close") {
        if (w) w->speed_decrease_timer = 1;
    } else if (action == "congrat") {
        // The hook is optional and runs before the event, which creates the prompt and its new
        // caption.
        if (mediation_state(G).restore_text_pages) mediation_state(G).restore_text_pages(G);
        sd(G, "congrat after reward");
        user_event(0);
        // The event above has already called destroy on this button, so only the local game
        // reference is used from here.
        save_setting(G);
    } else if (action == "load") {
        sd(G, "reward load = " + reply.get("sta").to_display());
    } else if (action == "click") {
        sd(G, "reward click");
    }
}

void reward_video_button::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    globals_of(G).player_viewed_reward = 1;
    grant();
    // The prompt gets its function while the button still exists, since continue_handler is a
    // method of the button that is destroyed below.
    create_press_to_continue(G, continue_handler());
    if (reward_offer_bg* w = window.get()) w->close();
    destroy();
}

void reward_video_button::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const rt::SpriteDraw d{sprite_index, 0, x, y, draw_scale, draw_scale};
    if (reward_load < 0.5) {
        draw_black_and_white(G, d, 2);
        if (text_drawer* t = text_id.get()) {
            // A negative shader number means there is none to set, and the caption is then drawn
            // in its normal colours.
            const int sh = screen_shader(*r, "shd_black_and_white");
            if (sh >= 0) r->shader_set(sh);
            // The caption is an instance of its own, so the button's position is copied to it
            // before each draw.
            t->x = x;
            t->y = y;
            t->draw_generated_text();
            if (sh >= 0) r->shader_reset();
        }
        // The waiting mark comes last, after the shader is switched off, so it lies on top and
        // isn't turned grey by it.
        draw_waiting_mark(G, x, y, globals_of(G).network_exists > 0.5);
        return;
    }
    r->draw_sprite(d);
    if (text_drawer* t = text_id.get()) {
        t->x = x;
        t->y = y;
        t->draw_generated_text();
    }
}

void reward_health_get_button::on_create() {
    Super::on_create();
    make_caption(get_text(game(), "repair_CAPS"), 150);
    set_timer(0, 1);
}

void reward_health_get_button::grant() {
    rt::Game& G = game();
    globals_of(G).health_precent += health_add;
    if (car_* t = G.first<car_>()) t->add_value_boost(1);
    race_hooks& hooks = race_hooks_of(G);
    // The guns are reached through a hook that may be unset, and then they are left as they are.
    if (hooks.set_max_ammo) race::each_of(G, "gun_parent", [&](rt::Instance& gun) { hooks.set_max_ammo(gun); });
}

std::function<void()> reward_health_get_button::continue_handler() {
    rt::Game& G = game();
    // G refers to the game and not to anything local, so the function still works after this
    // button has been destroyed. The car is looked up when the function runs, because it may be
    // gone by then.
    return [&G] {
        resume_race(G);
        // This sets the timer to seven seconds' worth of steps below zero, which is -420 at a room
        // speed of 60.
        if (car_* t = G.first<car_>()) t->timer_fall_game = -7 * G.room_speed();
    };
}

void reward_time_get_button::on_create() {
    Super::on_create();
    set_seconds(sec_add);
    set_timer(0, game().room_speed());
}

void reward_time_get_button::set_seconds(double seconds) {
    sec_add = seconds;
    std::string text = get_text(game(), "add_seconds");
    // The first underscore in the translated text marks the place of the number: "Add _ s" with 10
    // becomes "Add 10 s". A text without one is shown unchanged.
    if (const std::size_t at = text.find('_'); at != std::string::npos) text.replace(at, 1, rt::Value::number_text(sec_add));
    make_caption(text, 135);
}

void reward_time_get_button::grant() { globals_of(game()).track_timer_value += sec_add; }

std::function<void()> reward_time_get_button::continue_handler() {
    rt::Game& G = game();
    return [&G] {
        resume_race(G);
        if (car_* t = G.first<car_>()) {
            double px = t->x;
            // The physics body's position is preferred, and the instance's own x is used only when
            // there is no body.
            if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*t)) px = w->position(*t).x;
            // The mark is set 100 behind the car, so a car at 5000 gets 4900.
            t->max_x_race = px - 100;
        }
    };
}

// --- the "SKIP" link -------------------------------------------------------------------------

void reward_skip_link::make_caption(double symbol_height) {
    rt::Game& G = game();
    // This method is also the link's set-up, giving it GUI touch handling and its touch box, so it
    // has to run before the link can be used.
    mt_gui = true;
    text_drawer* t = G.create<text_drawer>(x, y, depth - 1);
    t->string_name = "skip_CAPS";
    t->max_width_value = 290;
    t->outline_width = 5;
    t->color_outline = caption_outline;
    t->symbol_height = symbol_height;
    t->max_width = 290;
    t->is_underscore = 1;
    t->visible = false;
    t->init_text();
    text_id = t;
    // The touch box is the caption's slot, centred on the link.
    sprite_index = sprite_named(G, "spr_one_pixel");
    // The size is read after init_text has prepared the caption. At least 1 is kept, so an empty
    // caption doesn't give a box of zero size.
    image_xscale = std::max(1.0, t->surface_width);
    image_yscale = std::max(1.0, t->surface_height);
    // x and y become the box's upper left corner while xstart and ystart keep the centre. A
    // caption of 120 by 30 centred on 400, 500 puts the corner at 340, 485.
    x = xstart - image_xscale / 2;
    y = ystart - image_yscale / 2;
}

void reward_skip_link::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
}

void reward_skip_link::on_touch_pressed() {
    if (mt_guard_refuses()) return;
    Super::on_touch_pressed();
}

void reward_skip_link::on_touch_released_over() {
    // Each window decides in its own skip what turning the offer down means. Once the window is
    // gone, the tap does nothing.
    if (reward_offer_bg* w = window.get()) w->skip();
}

void reward_skip_link::on_gui_draw() {
    if (text_drawer* t = text_id.get()) {
        // The caption is placed by xstart and ystart, because make_caption moved x and y to the
        // corner of the touch box.
        t->x = xstart;
        t->y = ystart;
        t->draw_scale = draw_scale;
        t->draw_generated_text();
    }
}
