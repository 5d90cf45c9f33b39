/*
 * Makes roadside decoration from level entries and removes it behind the truck. Instead of testing
 * in every step, each piece compares the car's x with its own removal x on timer 2, which rearms
 * itself until the piece is destroyed.
 */
#include "track/race_trash.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"

namespace {

constexpr double remove_behind = 4500;
constexpr double first_check = 120, check_every = 80;

}  // namespace

void race_trash::declare_fields(rt::Fields<race_trash>& f) {
    f.add("erase", &race_trash::erase);
    f.add("remove_x", &race_trash::remove_x);
}

void race_trash::on_create() {
    // A piece at x = 1000 goes at the first check that finds the car beyond 5500.
    remove_x = x + remove_behind;
    set_timer(2, first_check);
}

void race_trash::on_timer(int n) {
    if (n != 2) return;
    if (remove_x < globals_of(game()).car_pos_x) {
        erase = 1;
        destroy();
        return;
    }
    set_timer(2, check_every);
}

void race_trash::on_room_end() { destroy(); }

rt::Instance* race_trash::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("trash", e);
    auto* t = gen.game().create<race_trash>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    t->sprite_index = sprite_named(gen.game(), m.find("sprite")->text());
    t->image_angle = entry_num(m, "angle");
    t->image_xscale = t->image_yscale = entry_num(m, "scale");
    if (e.size() >= 7) t->image_blend = static_cast<int>(entry_num(m, "blend"));
    // Has to follow the scale assignment, since it flips the sign of the scale set there.
    if (e.size() >= 8 && entry_num(m, "mirror") > 0.5) t->image_xscale = -t->image_xscale;
    return t;
}
