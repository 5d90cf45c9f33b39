/*
 * Gives a developer on-screen aids for tuning layouts by hand. text_draw_preference turns keys and
 * mouse into a box, a scale and a line separation on each step, draws its text from them, and
 * exports them as JSON. The box is at the centre of this: Alt draws it anew and calls refit for
 * the scale and wrap width, while Shift moves it whole. Object96 draws ten slots along an arc,
 * with places worked out by its static slot method.
 */
#include "devtools/text_draw_preference.h"

#include "core/debug_log.h"
#include "core/gfx_bridge.h"
#include "core/text_drawer.h"
#include "core/utils.h"
#include "garage/upgrade_window.h"
#include "runtime/data/json.h"
#include "runtime/device/device.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"

#include <algorithm>
#include <cmath>

namespace {

// Null without an input service, so callers check the pointer before reading it.
const rt::TouchDevice* mouse(rt::Game& game) {
    const rt::Input* in = game.service<rt::Input>();
    return in ? &in->device(0) : nullptr;
}

}  // namespace

void text_draw_preference::declare_fields(rt::Fields<text_draw_preference>& f) {
    f.add("text_draw", &text_draw_preference::text_draw);
    f.add("separation", &text_draw_preference::separation);
    f.add("scale", &text_draw_preference::scale);
    f.add("draw_rect", &text_draw_preference::draw_rect);
    f.add("max_width", &text_draw_preference::max_width);
}

void text_draw_preference::on_create() {
    if (const rt::TouchDevice* m = mouse(game())) {
        mouse_start_x = m->gui_x;
        mouse_start_y = m->gui_y;
    }
    // Starts as a 50 by 50 box with its corner at the pointer, or at the GUI origin when there is
    // no input service.
    rect_left = mouse_start_x;
    rect_top = mouse_start_y;
    rect_right = mouse_start_x + 50;
    rect_bottom = mouse_start_y + 50;
}

// Works from the box's present corners, so on_step calls it after moving them. It replaces any
// scale set with the wheel.
void text_draw_preference::refit() {
    const double w = rect_right - rect_left, h = rect_bottom - rect_top;
    const text_fit fit = calculate_scale_and_maxW_text(game(), text_draw, separation, w, h, 0.55);
    scale = fit.scale;
    max_width = fit.wrap_width;
}

std::string text_draw_preference::layout_json() {
    rt::Game& G = game();
    const double w = rect_right - rect_left, h = rect_bottom - rect_top;
    double ax = rect_left + w / 2, ay = rect_top + h / 2;
    // With an upgrade window in the room, the exported place is the window's position minus the
    // box centre: a window at (400, 300) and a centre at (350, 260) give (50, 40). Without one, it
    // is the centre itself in GUI coordinates.
    if (const upgrade_window_bg* win = G.first<upgrade_window_bg>()) {
        ax = win->x - ax;
        ay = win->y - ay;
    }
    rt::Value out = rt::Value::map();
    rt::ValueMap& m = out.as_map();
    m.set("text", text_draw);
    m.set("hlign", halign);
    m.set("vlign", valign);
    m.set("sep", separation);
    m.set("scl", scale);
    m.set("max_w", w);
    m.set("box_half_w", w / 2);
    m.set("box_half_h", h / 2);
    m.set("xx", ax);
    m.set("yy", ay);
    return rt::json_write(out);
}

void text_draw_preference::on_step() {
    rt::Game& G = game();
    const rt::Input* in = G.service<rt::Input>();
    const rt::TouchDevice* m = mouse(G);
    if (!in || !m) return;
    namespace vk = rt::vk;
    const bool ctrl = in->key_down(vk::control);
    rt::Device* dev = G.service<rt::Device>();
    // Pasted text keeps the present scale and wrap width until the next Alt drag refits it.
    if (ctrl && in->key_pressed('V') && dev) text_draw = dev->clipboard_text();
    if (ctrl && in->key_pressed('C') && dev) {
        const std::string json = layout_json();
        dev->set_clipboard_text(json);
        sd(G, json);
    }
    // The press pins one corner, and holding the key drags the opposite one along with the
    // pointer.
    if (in->key_pressed(vk::alt)) {
        rect_left = m->gui_x;
        rect_top = m->gui_y;
    }
    if (in->key_down(vk::alt)) {
        rect_right = m->gui_x;
        rect_bottom = m->gui_y;
        refit();
    }
    if (in->key_pressed(vk::shift)) {
        mouse_start_x = m->gui_x;
        mouse_start_y = m->gui_y;
    }
    if (in->key_down(vk::shift)) {
        const double dx = m->gui_x - mouse_start_x, dy = m->gui_y - mouse_start_y;
        rect_left += dx;
        rect_right += dx;
        rect_top += dy;
        rect_bottom += dy;
        // The start follows the pointer, so the next frame adds only the new movement: a pointer
        // going from 100 to 110 and then 115 shifts the box by 10 and then by 5.
        mouse_start_x = m->gui_x;
        mouse_start_y = m->gui_y;
    }
    if (const int wheel = in->wheel()) {
        if (ctrl) separation += wheel;
        else scale += 0.05 * wheel;
    }
    if (in->key_pressed('O')) draw_rect = draw_rect != 0 ? 0 : 1;
}

void text_draw_preference::on_gui_draw_end() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    if (draw_rect != 0) r->draw_rectangle(rect_left, rect_top, rect_right, rect_bottom, 0xFFFFFF, 1, true);
    rt::TextDraw t;
    t.font = bitmap_font(G, 1);
    t.text = text_draw;
    t.halign = rt::HAlign::center;
    t.valign = rt::VAlign::middle;
    t.separation = separation;
    t.wrap_width = max_width;
    t.xscale = t.yscale = scale;
    const double cx = (rect_left + rect_right) / 2, cy = (rect_top + rect_bottom) / 2;
    t.colour = 72 << 16 | 27 << 8 | 24;  // the outline: red 24, green 27, blue 72
    // Eight copies of the text, 45 degrees apart and 6 * scale away from the centre, form the
    // outline. The white text must come after them to lie on top.
    for (int i = 0; i < 8; ++i) {
        t.x = cx + lengthdir_x(6 * scale, 45 * i);
        t.y = cy + lengthdir_y(6 * scale, 45 * i);
        r->draw_text(t);
    }
    t.colour = 0xFFFFFF;
    t.x = cx;
    t.y = cy;
    r->draw_text(t);
}

void Object96::slot(int i, double& dx, double& dy, double& direction) {
    const double a = point_direction(0, 0, -32, 30), b = point_direction(0, 0, 32, 30);
    // Adding 540 before the remainder and taking 180 off after it wraps the difference: -270
    // becomes 90.
    double diff = std::fmod(b - a + 540.0, 360.0) - 180;  // signed, -180..180
    // The slots take the long way round. Counted in degrees anticlockwise from the right, a is
    // about 223 and b about 317, so diff is about 94 and d about 266. Nine gaps of about 29.6 then
    // lead from slot 0 at the lower left over the top to slot 9 at the lower right.
    const double d = 360 - diff;
    direction = a - d * i / 9;
    const double len = std::hypot(32.0, 30.0);
    dx = lengthdir_x(len, direction);
    dy = lengthdir_y(len, direction);
}

void Object96::on_touch_global_press() {
    sd(game(), rt::Value(point_direction(x, y, mt_mouse_x, mt_mouse_y)));
}

void Object96::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const int slots = sprite_named(G, "spr_cartrige_slots");
    for (int i = 0; i < 10; ++i) {
        double dx = 0, dy = 0, dir = 0;
        slot(i, dx, dy, dir);
        // Slots 0 to 2 show frame 1, slots 3 to 6 frame 2, and slots 7 to 9 frame 0.
        const double frame = i <= 2 ? 1 : i <= 6 ? 2 : 0;
        r->draw_sprite({slots, frame, x + dx, y + dy, 1, 1, dir, 0xFFFFFF, 1});
    }
    if (sprite_index >= 0) r->draw_sprite({sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, 0xFFFFFF, 1});
    if (const rt::Input* in = G.service<rt::Input>())
        r->draw_line(x, y, in->device(0).room_x, in->device(0).room_y, 2, 0xFFFFFF, 1);
}
