/*
 * Builds the level map of the main menu and lets a finger scroll it. main_menu_room_init prepares
 * the view and creates the controller, whose on_create loads the room layout and has build_map
 * repeat it sideways until there are shelters for all levels. After that, each step scroll turns
 * finger movement into camera speed and writes the camera to the globals, which the background
 * drawing and the scenery's visibility test read. The back key leaves the settings or, pressed
 * again while the exit warning is up, quits the game.
 */
#include "screens/main_menu_controll.h"

#include "core/bench_object.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/money_draw.h"
#include "core/mt_pool.h"
#include "core/text_drawer.h"
#include "core/view.h"
#include "localisation/game_texts.h"
#include "runtime/anim/room_layout.h"
#include "runtime/data/files.h"
#include "runtime/device/device.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "screens/main_menu_mini_car.h"
#include "screens/main_menu_shelter.h"
#include "screens/settings_btn.h"

#include <algorithm>
#include <cmath>

namespace {

const rt::Sprite* sprite_of(rt::Game& G, int sprite) {
    rt::Renderer* r = renderer_of(G);
    return r ? r->sprites().get(sprite) : nullptr;
}

// Room layers copied as scenery, back to front.
constexpr const char* decor_layers[] = {"BackObjects", "New_Hills", "New_SHELTERS", "FrontObjects"};

}  // namespace

void main_menu_controll::declare_fields(rt::Fields<main_menu_controll>& f) {
    f.add("new_camera_width", &main_menu_controll::new_camera_width);
    f.add("velocity", &main_menu_controll::velocity);
    f.add("inertia", &main_menu_controll::inertia);
    f.add("max_velocity", &main_menu_controll::max_velocity);
    f.add("camera_offset_x", &main_menu_controll::camera_offset_x);
    f.add("camera_min", &main_menu_controll::camera_min);
    f.add("camera_max", &main_menu_controll::camera_max);
    f.add("left_pressed", &main_menu_controll::left_pressed);
    f.add("touchX_screen_current", &main_menu_controll::touchX_screen_current);
    f.add("touchX_screen_previous", &main_menu_controll::touchX_screen_previous);
    f.add("draw_y_paralax", &main_menu_controll::draw_y_paralax);
    f.add("time_show_warning_exit", &main_menu_controll::time_show_warning_exit);
    f.add("time_show_warning_exit_prew", &main_menu_controll::time_show_warning_exit_prew);
}

// new_camera_width has to be set before build_map, which uses it to centre the camera on the
// truck. The camera_max given here lasts only if build_map finds no last shelter.
void main_menu_controll::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    mt_global = true;
    mt_gui = true;
    new_camera_width = g.view_width;
    camera_max = 162540 - new_camera_width;
    if (g.bench_showed == 0) {
        G.create<bench_object>(0, 0, 0);
        g.bench_showed = 1;
    }
    G.create<settings_btn>(g.view_width - 60, 60, -300);
    const rt::Files* files = G.service<rt::Files>();
    std::optional<rt::RoomLayout> layout;
    if (files) {
        auto lookup = [&G](std::string_view name) { return sprite_named(G, name); };
        layout = rt::load_room_layout(files->paths().bundle.string(), main_menu_layout_file, lookup, G.log());
    }
    // Without a layout the menu still opens: build_map finds no layers in the empty one and
    // creates nothing.
    if (!layout) G.log().error("main menu: no layout, the map is empty");
    build_map(layout ? *layout : rt::RoomLayout{});
    if (rt::Device* d = G.service<rt::Device>()) d->set_power_save(false);
    // Brings the offset chosen by build_map into the view and the globals before the first step.
    scroll(0);
}

// Lays copies of the landscape side by side, nine levels to a copy and rounded up, so 20 levels
// need three. Shelters are numbered straight through the copies in the order of their layer, so
// that order is the order of the levels.
void main_menu_controll::build_map(const rt::RoomLayout& layout) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    // Only what is missing or not a list is replaced; save refers to the live progress, so the new
    // lists stay in it.
    for (const char* key : {"menu_levels_stars", "max_distance_track", "level_reply_rate"})
        if (!save.get(key).is_list()) save[key] = rt::Value::list();
    const rt::RoomLayer* shelters = layout.find_layer(main_menu_shelters_layer);
    const double current = save.get("current_shelter_level").num(0);
    const int copies = static_cast<int>(std::ceil(g.levels_exists_n / 9));
    int level = 1;
    double o = 0;
    bool car_placed = false;
    main_menu_shelter* last = nullptr;
    for (int c = 0; c < copies; ++c) {
        if (shelters) {
            for (const rt::LayerElement& e : shelters->elements) {
                if (!e.is_sprite()) continue;
                main_menu_shelter* s = G.create<main_menu_shelter>(e.x + o, e.y, -50);
                s->set_up(level);
                if (level == g.levels_exists_n) last = s;
                // The places past the last level never get the truck.
                if (!car_placed && level - 1 == current && level <= g.levels_exists_n) {
                    // current_shelter_level counts from 0 and the shelters from 1: a value of 4
                    // puts the truck at level 5. With that shelter at x 3000 and a view 1280 wide,
                    // the camera starts at 2360.
                    car_placed = true;
                    G.create<main_menu_mini_car>(s->x, s->y, s->depth);
                    camera_offset_x = s->x - new_camera_width / 2;
                }
                ++level;
            }
        }
        // Copies differ only in x, so the first one is enough to find the ground height.
        if (c == 0) find_ground(layout);
        for (const char* name : decor_layers) {
            const rt::RoomLayer* layer = layout.find_layer(name);
            if (!layer) continue;
            // All elements of a layer share one depth, so the reversed walk alone sets the order
            // in which they are created.
            for (auto it = layer->elements.rbegin(); it != layer->elements.rend(); ++it) {
                if (!it->is_sprite()) continue;
                main_menu_decor* d = G.create<main_menu_decor>(it->x + o, it->y, layer->depth);
                d->sprite_index = it->sprite;
                d->image_angle = it->angle;
                d->image_xscale = it->xscale;
                d->image_yscale = it->yscale;
                d->image_speed = 0;
            }
        }
        o += menu_landscape_width;
    }
    // With 20 levels and a progress of 20, the loop looked for level 21 and placed no truck.
    if (!car_placed && last && current >= g.levels_exists_n) {
        // Every level is won: the truck waits at the last shelter, its replay button up.
        G.create<main_menu_mini_car>(last->x, last->y, last->depth);
        camera_offset_x = last->x - new_camera_width / 2;
        last->show_up_again_start = 1;
    }
    // Scrolling ends with the last shelter 300 pixels from the right edge of the view: at x 5000
    // and a width of 1280, camera_max is 4020. Scenery that begins more than 600 pixels past that
    // edge, here beyond 5900, can't come into view and is removed.
    if (last) camera_max = last->x + 300 - new_camera_width;
    const double cut = camera_max + new_camera_width + 600;
    G.each<main_menu_decor>([cut](main_menu_decor& d) {
        if (d.left_edge() > cut) d.destroy();
    });
}

// Finds where the ground fill begins. Since y grows downwards, the smallest bottom belongs to the
// hill that ends highest; starting any lower would leave sky under it. A hill at y 400, 300 high
// with its origin at 100 and a scale of 1, ends at 600 and gives 599. has_ground lets the first
// hill set the value without comparing it to an earlier one.
void main_menu_controll::find_ground(const rt::RoomLayout& layout) {
    const rt::RoomLayer* hills = layout.find_layer(main_menu_hills_layer);
    if (!hills) return;
    for (const rt::LayerElement& e : hills->elements) {
        const rt::Sprite* s = e.is_sprite() ? sprite_of(game(), e.sprite) : nullptr;
        if (!s) continue;
        const double bottom = e.y + (s->height - s->yorigin) * e.yscale;
        // A pixel up into the hills, so that no hairline of sky shows where the two meet.
        ground_y = has_ground ? std::min(ground_y, bottom - 1) : bottom - 1;
        has_ground = true;
    }
}

// While the finger is down, the speed is its movement since the last step, reversed: going from
// 500 to 480 moves the camera 20 to the right, so the map follows the finger. After release the
// last speed is multiplied by inertia each step.
void main_menu_controll::scroll(double finger_gui_x) {
    if (left_pressed > 0.5) {
        touchX_screen_current = finger_gui_x;
        // A previous position of 0 means that the touch has no earlier sample. Without this test
        // the first step would take the finger's whole coordinate for movement.
        if (touchX_screen_previous != 0)
            velocity = std::clamp(touchX_screen_previous - touchX_screen_current, -max_velocity, max_velocity);
        touchX_screen_previous = touchX_screen_current;
    } else {
        touchX_screen_previous = 0;
        velocity *= inertia;
        // Multiplying alone would never quite reach 0, so the remaining creep is cut off.
        if (std::abs(velocity) < 0.1) velocity = 0;
    }
    // On a map narrower than the view camera_max can fall below camera_min, and std::clamp is
    // undefined when its bounds are reversed.
    camera_offset_x = std::clamp(camera_offset_x + velocity, camera_min, std::max(camera_min, camera_max));
    game_globals& g = globals_of(game());
    // The view and the globals are updated together; the sky, the clouds and the scenery would
    // otherwise be placed for another camera position than the one shown.
    set_camera_view(game(), camera_offset_x, g.cam0_y, g.cam0_width, g.cam0_height);
    g.cam0_x = camera_offset_x;
    g.cam0_right = g.cam0_x + new_camera_width;
    time_show_warning_exit_prew = time_show_warning_exit;
}

// The finger position comes from the touch pool if there is one, otherwise straight from the input
// device.
void main_menu_controll::on_step() {
    double gx = 0;
    if (const mtPool* pool = game().first<mtPool>()) gx = pool->devices_mouse_pos_gui_x[0];
    else if (const rt::Input* in = game().service<rt::Input>()) gx = in->device(0).gui_x;
    scroll(gx);
}

// Any touch takes back the exit warning. With the settings open it doesn't start a scroll, so the
// map stays put behind them.
void main_menu_controll::on_touch_global_press() {
    time_show_warning_exit = 0;
    left_pressed = settings_open(game()) ? 0 : 1;
}

void main_menu_controll::on_touch_released() { left_pressed = 0; }

void main_menu_controll::on_draw_begin() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const game_globals& g = globals_of(G);
    r->draw_sprite_stretched({sprite_named(G, "spr_new_menu_sky"), 0, g.cam0_x, g.cam0_y, g.view_width, g.view_height});
    const int c1 = sprite_named(G, "spr_cloud_1"), c2 = sprite_named(G, "spr_cloud_2");
    // The nearer the factor is to 1, the more a thing travels with the camera and the farther away
    // it seems. When the camera moves 100 pixels, a cloud at 0.98 shifts only 2 on the screen, and
    // the row of sprites at 0.96 below shifts 4.
    r->draw_sprite({c1, 0, -32 + 0.98 * g.cam0_x, 160});
    r->draw_sprite({c2, 0, 512 + 0.99 * g.cam0_x, 32});
    r->draw_sprite({c1, 0, 1024 + 0.98 * g.cam0_x, 128});
    const double bottom = g.cam0_y + g.view_height;
    // Fills from the bottom of the hills to the bottom of the view, but only where the view
    // reaches below them.
    if (has_ground && bottom > ground_y)
        r->draw_sprite_stretched({sprite_named(G, "spr_menu_ground"), 0, g.cam0_x, ground_y, g.view_width, bottom - ground_y});
    double px = -600 + 0.96 * g.cam0_x;
    for (const std::string& name : array_paralax_sprites) {
        const int s = sprite_named(G, name);
        r->draw_sprite({s, 0, px, draw_y_paralax});
        const rt::Sprite* sp = sprite_of(G, s);
        // The sprites stand end to end; one that can't be found takes no width, so the next moves
        // into its place.
        px += sp ? sp->width : 0;
    }
}

void main_menu_controll::on_gui_draw_begin() {
    if (settings_open(game())) return;
    draw_money(game(), 28, 32, globals_of(game()).gameProgress.get("money").num(0), 0.45);
}

// The warning's countdown runs here, one per drawn frame. Once it is 0, whether it ran out or a
// touch cleared it, the text is destroyed and its reference emptied, so that back_key can make a
// new one.
void main_menu_controll::on_gui_draw_end() {
    rt::Game& G = game();
    if (time_show_warning_exit > 0) {
        time_show_warning_exit -= 1;
        const game_globals& g = globals_of(G);
        if (rt::Renderer* r = renderer_of(G)) r->draw_rectangle(0, 0, g.view_width, g.view_height, rt::c_black, 0.5, false);
        if (text_drawer* t = text_exit_game.get()) t->draw_generated_text();
    } else if (text_drawer* t = text_exit_game.get()) {
        t->destroy();
        text_exit_game.reset();
    }
}

void main_menu_controll::on_key_press(int key) {
    // A developer's restart of the map (keyboard builds).
    if (key == 'R' && globals_of(game()).desktop()) game().restart_room();
}

void main_menu_controll::on_key_release(int key) {
    if (key == rt::vk::backspace) back_key();
}

// The order matters: with the settings open, the key acts as a release on their button and must
// not get as far as quitting. Otherwise the first press starts a countdown of three seconds, 90
// frames at a room speed of 30, and a second press within it quits.
void main_menu_controll::back_key() {
    rt::Game& G = game();
    if (settings_open(G)) {
        if (settings_btn* b = G.first<settings_btn>()) {
            b->event_perf = 1;
            b->on_touch_released_over();
        }
        return;
    }
    if (time_show_warning_exit > 0) {
        sd(G, "main menu: exit");
        G.quit();
        return;
    }
    const game_globals& g = globals_of(G);
    time_show_warning_exit = 3 * G.room_speed();
    // A text that is still there is used again, so the warning isn't created twice.
    if (!text_exit_game) {
        text_drawer* t = G.create<text_drawer>(g.view_width / 2, g.view_height / 2, depth - 1);
        t->static_text = get_text(G, "exit_game_warning");
        t->outline_width = 7;
        t->symbol_height = t->renders_by_system(g.local) ? 45 : 35;
        t->max_width = 800;
        // Hidden from normal drawing because on_gui_draw_end draws it by hand, after the dark
        // rectangle it has to lie on.
        t->visible = false;
        t->draw_in_gui = 1;
        t->init_text();
        text_exit_game = t;
    }
}

// A negative scale mirrors the sprite about its origin and swaps the two ends, so the smaller one
// is taken. At x 500, with a width of 200, an origin of 50 and a scale of -1, the ends are 550 and
// 350; this gives 350 and right_edge 550.
double main_menu_decor::left_edge() const {
    const rt::Sprite* s = sprite_of(game(), sprite_index);
    if (!s) return x;
    const double a = x - s->xorigin * image_xscale, b = x + (s->width - s->xorigin) * image_xscale;
    return std::min(a, b);
}

double main_menu_decor::right_edge() const {
    const rt::Sprite* s = sprite_of(game(), sprite_index);
    if (!s) return x;
    const double a = x - s->xorigin * image_xscale, b = x + (s->width - s->xorigin) * image_xscale;
    return std::max(a, b);
}

// Hides scenery outside the camera's span. It relies on cam0_x and cam0_right, which scroll keeps
// up to date.
void main_menu_decor::on_step() {
    const game_globals& g = globals_of(game());
    visible = right_edge() > g.cam0_x && left_edge() < g.cam0_right;
}

// setup_view goes first, because the controller reads the view size from the globals as soon as it
// is created.
void main_menu_room_init(rt::Game& game) {
    setup_view(game);
    sd(game, rt::Value(rt::ValueList{"room size", game.room_width(), game.room_height()}));
    game.create<main_menu_controll>(0, 0, 0);
}

// Judged by the button's picture: any sprite but the plain icon counts as open, and without a
// button the answer is false. Changing that sprite elsewhere therefore also affects scrolling, the
// money display and the back key.
bool settings_open(rt::Game& game) {
    const settings_btn* b = game.first<settings_btn>();
    return b && b->sprite_index != sprite_named(game, "spr_setting_icon");
}
