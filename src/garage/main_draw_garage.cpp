/*
 * Builds and draws the garage: background, decor, upgrade panels, gate and the car picture
 * assembled from the save map. on_create sets up the fixed parts and then raises user event 0,
 * which builds the car; raising it again rebuilds the car from the current save. Each build ends
 * by setting timer 1, which frames the camera, while the other timers bring the level digits,
 * purchase hints and debug buttons. car_preview_position carries the car's place on to the Start
 * button, which puts the real truck there.
 */
#include "garage/main_draw_garage.h"

#include "garage/car_tables.h"
#include "garage/frame_upgrade.h"
#include "garage/garage_hints.h"
#include "garage/garage_scenery.h"
#include "garage/update_detail_preview.h"
#include "garage/upgrade_model.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "core/physics_helpers.h"
#include "core/debug_log.h"
#include "devtools/btn_balance_debug.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/camera_controller.h"
#include "vehicle/new_wheel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Gives null without a renderer or for a negative index, so callers can fall back to known sizes
// when nothing is drawn.
const rt::Sprite* sprite_of(rt::Game& G, int index) {
    rt::Renderer* r = renderer_of(G);
    return r && index >= 0 ? r->sprites().get(index) : nullptr;
}

// A garage picture, loaded from its file and cached under the file's own name.
int garage_picture(rt::Game& G, std::string_view file, double ox, double oy) {
    load_sprite_def def;
    def.xorigin = ox;
    def.yorigin = oy;
    // "race_sprites/garage/spr_roof.png" is cached as "spr_roof". A path without a slash also
    // works: npos + 1 wraps to 0 and the whole name is kept.
    const std::string_view name = file.substr(file.rfind('/') + 1);
    return load_sprite(G, name.substr(0, name.rfind('.')), file, def);
}

bool is_frame_sprite(const std::string& name) {
    return std::find(car_frame_sprites.begin(), car_frame_sprites.end(), name) != car_frame_sprites.end();
}

}  // namespace

// The floor of 420 applies up to a view height of 1200: a height of 1000 gives 420, while 2000
// gives 700.
double garage_view_height(double view_height) { return std::max(0.35 * view_height, 420.0); }

std::vector<std::array<double, 4>> garage_level_digits(double x, double y, double level, double w, double h) {
    std::vector<std::array<double, 4>> out;
    // The negated comparisons also turn away NaN, which a plain w <= 0 would let through. Refused
    // input gives an empty list, and so no digits.
    if (!(w > 0) || !(h > 0) || !(level >= 0) || !std::isfinite(level)) return out;
    const std::string text = std::to_string(static_cast<long long>(std::floor(level)));
    const double n = static_cast<double>(text.size());
    // One scale fits the whole number into 200 by 110. For level 12 with digits 50 by 55 both
    // limits give 2, and the digit centres fall at x - 50 and x + 50. Each entry holds centre x,
    // y, digit and scale.
    const double c = std::min(200 / (w * n), 110 / h);
    for (std::size_t i = 0; i < text.size(); ++i)
        out.push_back({x - w * c * n / 2 + w * c * static_cast<double>(i) + w * c / 2, y,
                       static_cast<double>(text[i] - '0'), c});
    return out;
}

void main_draw_garage::declare_fields(rt::Fields<main_draw_garage>& f) {
    f.add("car_num", &main_draw_garage::car_num);
    f.add("lvl_car", &main_draw_garage::lvl_car);
    f.add("scale_garage", &main_draw_garage::scale_garage);
    f.add("car_preview_position", &main_draw_garage::car_preview_position);
    f.add("debug_car_position_arr", &main_draw_garage::debug_car_position_arr);
    f.add("frame_pos_y", &main_draw_garage::frame_pos_y);
}

void main_draw_garage::on_create() {
    Super::on_create();
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // A touch object that hears every press; only the desktop's measuring tool listens.
    mt_global = true;
    mt_gui = true;
    car_preview_position = rt::Value(rt::ValueList{0, 0});
    debug_car_position_arr = rt::Value(rt::ValueList{0, 0});
    scale_garage = 0.54;
    picture_scale = garage_picture_scale;
    car_num = save_int(g.gameProgress, "body", "number");
    lvl_car = save_int(g.gameProgress, "body", "level");
    set_timer(3, 15);
    set_timer(0, 5);  // the balance buttons of the debug mode

    sprite_index = garage_picture(G, "race_sprites/garage/spr_garage_bg.png", garage_bg_xorigin, garage_bg_yorigin);
    image_xscale = image_yscale = picture_scale;

    struct decor {
        const char* file;
        double dx, dy, depth, ox, oy;
    };
    const decor decors[] = {
        {"race_sprites/garage/spr_roof.png", 443, -453, -150, 1191, 71},
        {"race_sprites/garage/spr_wall_garage.png", 948, 5, -140, 79, 432},
    };
    for (const decor& d : decors) {
        // The decor offsets are in background picture pixels and take the same scale as the
        // background, which keeps the pieces aligned with it.
        garage_decor* piece = G.create<garage_decor>(x + d.dx * picture_scale, y + d.dy * picture_scale, depth + d.depth);
        piece->sprite_index = garage_picture(G, d.file, d.ox, d.oy);
        piece->image_xscale = piece->image_yscale = picture_scale;
    }

    const char* types[] = {"body", "wheels", "engine", "nitro", "gun"};
    for (int i = 0; i < 5; ++i) {
        // The body panel lies one step in front: it draws every panel's caption over the frames.
        frame_upgrade* p = G.create<frame_upgrade>(g.view_width / 2 - 380 + 190 * i, frame_pos_y,
                                                   depth - 180 - (i == 0 ? 1 : 0));
        p->type_update_detail = types[i];
        p->type_frame_number = i;
        p->is_drawing_all = i == 0 ? 1 : 0;
        // Raised only after the panel's type and number are set, so the event can rely on them.
        p->user_event(0);
    }

    make_gate();

    list_digits.clear();
    set_timer(2, 1);
    user_event(0);
}

// Hangs the gate on its hinge. Both instances are made before the physics world is looked up, so
// without one the gate still appears, with no joint.
void main_draw_garage::make_gate() {
    rt::Game& G = game();
    garage_door_part* door = G.create<garage_door_part>(x + 819 * picture_scale, y, depth - 40);
    door->sprite_index = sprite_named(G, "spr_gate_lay_full");
    // Sprite and scale must be set before the fixture is made, since its shape comes from the
    // gate's bounding box.
    door->image_xscale = door->image_yscale = picture_scale;
    gate = rt::Ref<>(door);
    garage_revolute_insatnce* pin = G.create<garage_revolute_insatnce>(x + 441 * picture_scale, y - 119 * picture_scale, 0);
    hinge = rt::Ref<>(pin);
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return;
    main_fixture fix;
    fix.density = door->density;
    fixture_with_origin_def def;
    def.shape = 1;  // its bounding box
    def.friction = 0.2;
    def.collision_group = 0;
    def.angular_damping = 0.1;
    if (!init_fixture_with_origin(*door, fix, def)) return;
    rt::RevoluteJointDef j;
    j.a = pin;
    j.b = door;
    j.anchor_x = pin->x;
    j.anchor_y = pin->y;
    // The limits let the gate turn one way only from the pose it is created in. The joint is
    // anchored on the pin, so the gate swings about the hinge and not about its own origin.
    j.limit = true;
    j.lower = -90;
    j.upper = 0;
    j.collide_connected = false;
    door->joint = static_cast<double>(w->create_revolute_joint(j));
}

double main_draw_garage::bottom_edge() const {
    const rt::Sprite* s = sprite_of(game(), sprite_index);
    // Without its picture (a run without drawing) the garage keeps the picture's known size.
    const double bottom = s && !s->placeholder && s->bbox_bottom >= s->bbox_top
                              ? s->bbox_bottom + 1 - s->yorigin
                              : garage_bg_height - garage_bg_yorigin;
    return y + bottom * picture_scale;
}

std::array<double, 2> main_draw_garage::car_position(int car) const {
    const car_point p = position_car_in_garage(game(), car);
    // The table's point is shifted but not multiplied by the picture scale: a point (800, 500)
    // lands at (x + 71, y + 96).
    return {x + p.x - 729, y + p.y - 404};
}

void main_draw_garage::on_user_event(int n) {
    if (n == 0) build_car_picture();
}

void main_draw_garage::build_car_picture() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // The old pieces go first; otherwise a rebuild would leave the previous car drawn along with
    // the new one.
    G.each<upgrade_view_car>([](upgrade_view_car& p) { p.destroy(); });
    car_num = save_int(g.gameProgress, "body", "number");
    lvl_car = save_int(g.gameProgress, "body", "level");
    const int car = static_cast<int>(car_num);
    const double s = scale_garage * g.size_coef;

    const std::vector<body_row> rows = body_car_with_lvl(G, car);
    std::vector<plate_row> plates = get_update_parts_with_lvl(G, static_cast<int>(lvl_car), car);
    // Plates are drawn in list order, so reversing the table puts its first rows on top.
    std::reverse(plates.begin(), plates.end());

    const std::array<double, 2> pos = car_position(car);
    debug_car_position_arr = rt::Value(rt::ValueList{pos[0], pos[1]});
    car_preview_position = debug_car_position_arr;

    const double count = static_cast<double>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const body_row& r = rows[i];
        upgrade_view_car* piece = G.create<upgrade_view_car>(pos[0] + r.x * s, pos[1] + r.y * s,
                                                             depth - 1 - count - static_cast<double>(i));
        piece->sprite_name = r.sprite;
        piece->sprite_index = sprite_named(G, r.sprite);
        piece->image_xscale = piece->image_yscale = s;
        for (const plate_row& p : plates)
            if (p.panel == r.sprite)
                piece->plates.push_back({sprite_named(G, p.plate), (p.x - r.x) * s, (p.y - r.y) * s});
        // This second reversal undoes the first for one panel, whose plates keep the table's
        // order.
        if (r.sprite == "spr_car_3_door_front1") std::reverse(piece->plates.begin(), piece->plates.end());
        if (is_frame_sprite(r.sprite)) {
            const car_point d = get_racer_position_in_car(G, car);
            piece->is_frame = 1;
            // Left unscaled, because on_draw multiplies the driver's offset by the piece's scale.
            piece->driver_x = d.x;
            piece->driver_y = d.y;
        }
    }

    const auto art = wheel_art(save_int(g.gameProgress, "wheels", "level"),
                               save_int(g.gameProgress, "wheels", "intermediate"), car);
    double ws = s;
    // These two tyre sets are drawn larger than the car's scale: with s 0.5, set 3 gets 0.54 and
    // set 4 gets 0.595.
    if (art[0] == 3) ws *= 1.08;
    if (art[0] == 4) ws *= 1.19;
    // Art {3, 2} names "spr_wheel_tire_3" and "spr_disk_3_level_2_upgrade"; both are placed at the
    // same wheel centre with the same scale.
    const std::string tire = "spr_wheel_tire_" + std::to_string(art[0]);
    const std::string disk = "spr_disk_" + std::to_string(art[0]) + "_level_" + std::to_string(art[1]) + "_upgrade";
    const std::vector<car_point> wheels = get_wheel_positions(G, car);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        // Car 4's middle wheel stands behind the other two.
        const double d = depth - (i == 2 ? 44 : 46);
        for (const std::string& name : {tire, disk}) {
            upgrade_view_car* piece = G.create<upgrade_view_car>(pos[0] + wheels[i].x * s, pos[1] + wheels[i].y * s, d);
            piece->sprite_name = name;
            piece->sprite_index = sprite_named(G, name);
            piece->image_xscale = piece->image_yscale = ws;
        }
    }

    const shadow_pos sh = get_shadow_pos(G, car);
    // At depth - 1 the shadow lies behind the body rows, which start at least one step further
    // forward.
    upgrade_view_car* shadow = G.create<upgrade_view_car>(pos[0] + sh.x * s, pos[1] + sh.y * s, depth - 1);
    shadow->sprite_name = "spr_car_shadow";
    shadow->sprite_index = sprite_named(G, "spr_car_shadow");
    shadow->image_xscale = s * sh.xscale;
    shadow->image_yscale = s * sh.yscale;

    // The gun preview is replaced as well, so a rebuild does not leave two of them.
    G.each<update_detail_preview>([](update_detail_preview& p) { p.destroy(); });
    update_detail_preview* gun = G.create<update_detail_preview>(pos[0], pos[1] - 100, depth - 80);
    gun->update_detail_type = "machine_gun";
    gun->user_event(0);

    set_timer(1, 1);
}

void main_draw_garage::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        const game_globals& g = globals_of(G);
        // The buttons are placed from the camera's current view: centred across it and 250 below
        // its top.
        if (g.gameProgress.get("debug_mode_enable").truthy())
            create_balance_buttons(G, g.cam0_x + g.cam0_width / 2, g.cam0_y + 250, -15000);
    } else if (n == 1) {
        frame_camera();
    } else if (n == 2) {
        // Without the digit sprite both sizes stay 0, garage_level_digits returns nothing and
        // on_draw has no digits to show.
        double w = 0, h = 0;
        if (const rt::Sprite* s = sprite_of(G, sprite_named(G, "spr_main_menu_numbers"))) {
            w = s->width;
            h = s->height;
        }
        list_digits = garage_level_digits(x, y - 60, globals_of(G).level_selected, w, h);
    } else if (n == 3) {
        purchase_hints();
    }
}

// Frames the garage with the view's lower edge 60 above the picture's bottom edge. A view height
// of 1000 gives a framed height of 420 and a zoom of 0.42; with the bottom edge at 1000 the view's
// top is at 520 and its centre at 730.
void main_draw_garage::frame_camera() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    camera_controller* cam = G.first<camera_controller>();
    // Without a camera, or with a view height that is not positive, nothing is changed; the zoom
    // below divides by that height.
    if (!cam || !(g.view_height > 0)) return;
    const double h = garage_view_height(g.view_height);
    const double s = h / g.view_height;
    cam->camera_zoom_need = 1;
    cam->camera_zoom_need_value = s;
    const double bottom = bottom_edge();
    if (camera_placed < 0.5) {
        camera_placed = 1;
        const double vw = g.view_width * s, vh = g.view_height * s;
        // The first framing sets the view outright and also aims the camera at its centre, so it
        // has no distance left to travel.
        cam->set_camera_standard_values(x - vw / 2, bottom - vh - 60, vw, vh, s);
        cam->move_to_position = rt::Value(rt::ValueList{x, bottom - vh - 60 + vh / 2});
    } else {
        // After a purchase the camera glides back rather than jumps.
        cam->move_to_position = rt::Value(rt::ValueList{x, bottom - g.cam0_height / 2 - 60});
    }
}

void main_draw_garage::purchase_hints() { run_purchase_hints(game()); }

void main_draw_garage::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    if (sprite_index >= 0) r->draw_sprite({sprite_index, 0, x, y, image_xscale, image_yscale, 0, 0xFFFFFF, 1});
    const int digits = sprite_named(G, "spr_main_menu_numbers");
    // The digits are drawn after the background, so they lie over it; d holds centre x, y, frame
    // and scale in that order.
    for (const auto& d : list_digits) r->draw_sprite({digits, d[2], d[0], d[1], d[3], d[3], 0, 0xFFFFFF, 1});
}

void main_draw_garage::on_touch_global_press() {
    rt::Game& G = game();
    const rt::Input* in = G.service<rt::Input>();
    if (!globals_of(G).developer_keys_on() || !in || !in->key_down(rt::vk::shift)) return;
    // The start point doubles as the tool's state: a negative measure_x_ means that nothing is
    // being measured.
    measure_x_ = mt_mouse_x;
    measure_y_ = mt_mouse_y;
    sd(G, rt::Value(rt::ValueList{"measure from", measure_x_, measure_y_}));
}

void main_draw_garage::on_touch_released() {
    if (measure_x_ < 0) return;
    // The size is logged before the start point is reset. It is signed, so dragging left or up
    // gives negative numbers.
    sd(game(), rt::Value(rt::ValueList{"measured width, height", mt_mouse_x - measure_x_, mt_mouse_y - measure_y_}));
    measure_x_ = measure_y_ = -1;
}

void main_draw_garage::on_gui_draw() {
    rt::Renderer* r = renderer_of(game());
    if (measure_x_ < 0 || !r) return;
    r->draw_circle(measure_x_, measure_y_, 2, 0xFFFFFF, 0.4, false);
    // The rectangle runs from the stored start to the current pointer, so it follows the drag
    // until the release clears it.
    r->draw_rectangle(measure_x_, measure_y_, mt_mouse_x, mt_mouse_y, 0xFFFFFF, 0.4, false);
}

void main_draw_garage::on_room_end() { destroy(); }
