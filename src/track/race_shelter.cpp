/*
 * Builds the finish shelter from a level entry and draws the selected level's number on it. The
 * digits are laid out once, when timer 0 fires after creation, and stored as records that the
 * end-of-draw phase replays each frame on top of the front picture. Visibility is decided
 * separately in every step from the camera's right edge. The generator keeps a pointer to the
 * shelter it made.
 */
#include "track/race_shelter.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The shelter shows itself once the view's right edge comes this close.
constexpr double show_distance = 600;

}  // namespace

void race_shelter::declare_fields(rt::Fields<race_shelter>& f) {
    f.add("list_draw_numbers", &race_shelter::list_draw_numbers);
}

void race_shelter::on_create() {
    sprite_index = sprite_named(game(), "spr_garage_1");
    set_timer(0, 1);
}

// Fits the number into 80 x 70 pixels and centres it 5 pixels right of x. For level 12 with 40 x
// 50 frames the scale is min(80 / 80, 70 / 50) = 1, and the digits stand at x - 15 and x + 25.
rt::Value race_shelter::layout_digits(double x, double y, double level, double w, double h) {
    rt::ValueList out;
    // Written as negations so that NaN is refused as well. A missing digit sprite arrives here as
    // size 0 and gives an empty list.
    if (!(w > 0) || !(h > 0) || !(level >= 0)) return rt::Value(std::move(out));
    const std::string text = std::to_string(static_cast<long long>(std::floor(level)));
    const double n = static_cast<double>(text.size());
    const double scale = std::min(80 / (n * w), 70 / h);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const double dx = x - n * w * scale / 2 + w * scale * static_cast<double>(i) + w * scale / 2 + 5;
        out.emplace_back(rt::ValueList{dx, y + 64, text[i] - '0', scale});
    }
    return rt::Value(std::move(out));
}

void race_shelter::on_timer(int n) {
    if (n != 0) return;
    double w = 0, h = 0;
    if (rt::Renderer* r = renderer_of(game()))
        if (const rt::Sprite* s = r->sprites().get(sprite_named(game(), "spr_main_menu_numbers"))) {
            w = s->width;
            h = s->height;
        }
    list_draw_numbers = layout_digits(x, y, globals_of(game()).level_selected, w, h);
}

void race_shelter::on_step() { visible = globals_of(game()).cam0_right > x - show_distance; }

void race_shelter::on_draw_end() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    rt::SpriteDraw front;
    front.sprite = sprite_named(game(), "spr_garage_2");
    front.x = x;
    front.y = y;
    r->draw_sprite(front);
    const int digits = sprite_named(game(), "spr_main_menu_numbers");
    // The list pointer is used unchecked, so list_draw_numbers must stay a list, even if an empty
    // one.
    for (const rt::Value& d : *list_draw_numbers.list_ptr()) {
        rt::SpriteDraw s;
        s.sprite = digits;
        s.frame = d.at(2).num();
        s.x = d.at(0).num();
        s.y = d.at(1).num();
        s.xscale = s.yscale = d.at(3).num();
        s.alpha = 0.6;
        r->draw_sprite(s);
    }
}

void race_shelter::on_room_end() {
    list_draw_numbers = rt::Value::list();
    destroy();
}

rt::Instance* race_shelter::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("finish", e);
    rt::Instance* s = gen.game().create<race_shelter>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    gen.finish_insatnce = s;
    return s;
}
