// Makers of level entries by entry kind. A class that levels place has a static `make_entry`
// beside its own code and registers itself with add_entry_class in its folder's registration;
// a kind whose class is not built yet keeps a maker that creates it by name (a no-op until a
// class of that name is registered).
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/game.h"

#include <functional>
#include <string_view>

class track_generation;

// Makes the object of one level entry; null when it makes nothing.
using entry_maker = std::function<rt::Instance*(track_generation& gen, const rt::Value& entry)>;

// Registering a kind again replaces its maker.
void set_entry_maker(rt::Game& game, std::string_view kind, entry_maker maker);
const entry_maker* find_entry_maker(rt::Game& game, std::string_view kind);

// Registers T and T::make_entry as the maker of `kind`.
template <class T>
void add_entry_class(rt::Game& game, std::string_view kind) {
    game.classes().add<T>();
    set_entry_maker(game, kind, &T::make_entry);
}

// The fields of an entry of `kind` by name, defaults filled in (see level_entries.h).
rt::ValueMap entry_fields(std::string_view kind, const rt::Value& entry);
// A field as a number (0 when it is missing).
double entry_num(const rt::ValueMap& fields, std::string_view name);

// The makers of the kinds whose classes are not in the game yet: each creates its class by
// name once one of that name is registered. A class that lands takes its kind over through
// add_entry_class; remove its line here then.
void add_named_entry_makers(rt::Game& game);
