#include "track/race_trash.h"

#include "core/game_globals.h"

namespace {

constexpr double remove_behind = 4500;
constexpr double first_check = 120, check_every = 80;

}  // namespace

void race_trash::declare_fields(rt::Fields<race_trash>& f) {
    f.add("erase", &race_trash::erase);
    f.add("remove_x", &race_trash::remove_x);
}

void race_trash::on_create() {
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
