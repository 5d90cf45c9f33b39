// Finding the race room's objects by class name, for the classes that other parts of the game
// have not built yet (enemies, guns, bonuses, screens) and for names that come from data: the
// race works with whichever of them exist. Classes the game has are looked up by type.
#pragma once

#include "runtime/kernel/game.h"

#include <string_view>
#include <type_traits>

namespace race {

// The instance's class is `name` or descends from a class of that name.
inline bool is_class(const rt::Instance& inst, std::string_view name) {
    for (const rt::ClassInfo* c = &inst.class_info(); c; c = c->parent)
        if (c->name == name) return true;
    return false;
}

// The first live instance of the class (or of a descendant), or null.
inline rt::Instance* first_of(rt::Game& game, std::string_view name) {
    rt::Instance* found = nullptr;
    game.each<rt::Instance>([&](rt::Instance& i) {
        if (!found && is_class(i, name)) found = &i;
    });
    return found;
}

inline bool exists(rt::Game& game, std::string_view name) { return game.count_by_name(name) > 0; }

template <class F>
void each_of(rt::Game& game, std::string_view name, F&& f) {
    game.each<rt::Instance>([&](rt::Instance& i) {
        if (is_class(i, name)) f(i);
    });
}

// An instance a field refers to by id (fields hold ids as numbers), or null.
inline rt::Instance* by_id(rt::Game& game, const rt::Value& id) {
    const double n = id.num(0);
    return n > 0 ? game.find(static_cast<rt::InstanceId>(n)) : nullptr;
}

// A field as a number (the fallback when the instance or the field is missing).
inline double num(const rt::Instance* inst, std::string_view field, double fallback = 0) {
    return inst && inst->has_field(field) ? inst->get(field).num(fallback) : fallback;
}

// A field of the first instance of a class, as a number (the fallback when either is missing).
inline double field_num(rt::Game& game, std::string_view class_name, std::string_view field, double fallback = 0) {
    return num(first_of(game, class_name), field, fallback);
}

// A member of the first instance of T, as a number (the fallback when there is none). T is
// named, not deduced: a member of a base class would otherwise pick any instance of the base.
template <class T, class M, class Base>
double first_num(rt::Game& game, M Base::*member, double fallback = 0) {
    static_assert(std::is_base_of_v<Base, T>);
    const T* t = game.first<T>();
    return t ? static_cast<double>(t->*member) : fallback;
}

// Sets the field on the first instance of the class; nothing when there is none.
inline void set_field(rt::Game& game, std::string_view class_name, std::string_view field, const rt::Value& v) {
    if (rt::Instance* i = first_of(game, class_name)) i->set(field, v);
}

// A global by name, as a number (the fallback when it is not set).
inline double gnum(rt::Game& game, std::string_view name, double fallback = 0) {
    return game.globals().num(name, fallback);
}

// The ground kinds the wheels stand on, and everything that counts as ground for the hull.
bool is_ground_piece(const rt::Instance& other);

}  // namespace race
