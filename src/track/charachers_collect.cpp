/*
 * Sets up a panel once, at creation, and redraws it in each GUI pass from global counters. The
 * citizen count picks the sprite frame, and that frame then decides both the shift to the left and
 * the number of slots. The same pass ends with a pointer to a citizen ahead of the car, drawn only
 * when that citizen is outside the camera.
 */
#include "track/charachers_collect.h"

#include "track/special_charcher.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/view.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "vehicle/car_destroying_indicator.h"

#include <algorithm>
#include <cmath>

int charachers_collect::frame_for(double citizens) {
    // The cast drops fractions. 3 citizens give frame 0 and 8 give frame 5; counts outside that
    // range use the nearest end.
    return static_cast<int>(std::clamp(citizens - 3, 0.0, 5.0));
}

double charachers_collect::centring_shift(int frame) {
    constexpr double shifts[6] = {96, 119, 152, 160, 189, 213};
    return shifts[std::clamp(frame, 0, 5)];
}

void charachers_collect::on_create() {
    sprite_index = sprite_named(game(), "spr_cityzen_frame");
    image_speed = 0;
    image_index = frame_for(game().globals().num("charachers_nember"));
    // Needs image_index from the line above: 5 citizens give frame 2, so x moves left by 152.
    x -= centring_shift(static_cast<int>(image_index));
}

void charachers_collect::on_gui_draw() {
    rt::Game& G = game();
    const car_destroying_indicator* hud = G.first<car_destroying_indicator>();
    rt::Renderer* r = renderer_of(G);
    // Leaving here also skips draw_pointer, which relies on this check for a renderer that is not
    // null.
    if (!hud || !r || globals_of(G).now_paused > 0.5) return;
    const double alpha = hud->scale * (hud->visible ? 1 : 0);
    rt::SpriteDraw d;
    d.frame = image_index;
    d.x = x;
    d.y = y;
    d.alpha = alpha;
    for (const char* s : {"spr_cityzen_frame", "spr_cityzen"}) {
        d.sprite = r->sprites().lookup(s);
        r->draw_sprite(d);
    }
    const int empty = r->sprites().lookup("spr_cityzen_slot_empty"), full = r->sprites().lookup("spr_cityzen_slot_full");
    const double collected = G.globals().num("charachers_collected");
    d.frame = 0;
    for (int i = 0; i <= static_cast<int>(image_index) + 2; ++i) {
        // Slot i is full once more than i citizens are collected: with 2 collected, slots 0 and 1
        // are full and slot 2 is empty.
        d.sprite = collected <= i ? empty : full;
        d.x = x + 44 + 47 * i;
        r->draw_sprite(d);
    }
    draw_pointer();
}

void charachers_collect::draw_pointer() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const special_charcher* nearest = nullptr;
    G.each<special_charcher>([&](special_charcher& c) {
        if (c.xstart > g.car_pos_x && (!nearest || std::fabs(c.xstart - g.car_pos_x) < std::fabs(nearest->xstart - g.car_pos_x)))
            nearest = &c;
    });
    if (!nearest || check_object_in_camera(G, nearest->x, nearest->y, 30)) return;
    rt::Renderer* r = renderer_of(G);
    auto at = standard_coords_to_GUI(G, nearest->x, nearest->y);
    // The inner max keeps the upper bound from falling below 250, since std::clamp needs ordered
    // bounds: a view 300 wide would otherwise give 200.
    at[0] = std::clamp(at[0], 250.0, std::max(250.0, g.view_width - 100));
    at[1] = std::clamp(at[1], 180.0, std::max(180.0, g.view_height - 300));
    const double cx = g.cam0_x + g.cam0_width / 2, cy = g.cam0_y + g.cam0_height / 2;
    rt::SpriteDraw d;
    d.sprite = r->sprites().lookup("spr_citizen_cursor");
    d.x = at[0];
    d.y = at[1];
    d.xscale = d.yscale = 0.5;
    // Screen y grows downward, so the difference is negated: a citizen straight above the camera
    // centre gives 90 degrees.
    d.angle = std::atan2(-(nearest->y - cy), nearest->x - cx) * 180 / M_PI;
    r->draw_sprite(d);
    d.sprite = r->sprites().lookup("spr_citizen_active_icon");
    d.xscale = d.yscale = 0.9;
    d.angle = 0;
    r->draw_sprite(d);
}
