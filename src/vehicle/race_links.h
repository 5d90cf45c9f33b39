// The truck meets objects of the race room that other parts of the game make (the race-room
// controller, the garage, the HUD, the camera, the race buttons, the track pieces). It finds
// them by class name and reads and writes their fields by name, so that it works with
// whatever of them exists in a room and with none at all.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/game.h"

#include <string_view>

// The instance's class is `name` or descends from a class of that name.
bool is_class(const rt::Instance& inst, std::string_view name);
// The first live instance of the class (or of a descendant), or null.
rt::Instance* first_of(rt::Game& game, std::string_view class_name);
bool exists_of(rt::Game& game, std::string_view class_name);

template <class F>
void each_of(rt::Game& game, std::string_view class_name, F&& f) {
    game.each<rt::Instance>([&](rt::Instance& i) {
        if (is_class(i, class_name)) f(i);
    });
}

// A field of the first instance of a class, as a number (the fallback when either is missing).
double field_num(rt::Game& game, std::string_view class_name, std::string_view field, double fallback = 0);
// Sets the field on the first instance of the class; nothing when there is none.
void set_field(rt::Game& game, std::string_view class_name, std::string_view field, const rt::Value& v);
double num_of(const rt::Instance* inst, std::string_view field, double fallback = 0);

// The ground kinds the wheels stand on, and everything that counts as ground for the hull.
bool is_ground_piece(const rt::Instance& other);
