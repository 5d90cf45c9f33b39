// Small helpers every subsystem shares: text padding, list helpers, rounding, seeded noise,
// aiming and interval tests, instance lookups and references to a variable.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --- text -----------------------------------------------------------------------------------

std::string string_pad_left(const rt::Value& value, std::size_t length, std::string_view filler);
std::string string_pad_right(const rt::Value& value, std::size_t length, std::string_view filler);
// The number with its whole part right-aligned in 10 characters and 80 decimal places.
std::string sd_val(double x);
// The value's text without any double quote (lists printed as plain developer output).
std::string remove_parentheses(const rt::Value& value);

// --- lists and arrays -----------------------------------------------------------------------

// Sum of the numeric, non-NaN entries in [first, end) plus the addend once per such entry;
// end < 0 means the list's size, and positions past the end are skipped.
double list_sum(const rt::ValueList& list, double addend = 0, long first = 0, long end = -1);

// Stable insertion sort: an entry moves left past earlier ones while cmp(earlier, entry) > 0.
template <class T, class Cmp>
void list_manual_sort(std::vector<T>& list, Cmp cmp) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        T entry = std::move(list[i]);
        std::size_t j = i;
        while (j > 0 && cmp(list[j - 1], entry) > 0) {
            list[j] = std::move(list[j - 1]);
            --j;
        }
        list[j] = std::move(entry);
    }
}

template <class T>
void reverse_list(std::vector<T>& list) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(list[i], list[n - 1 - i]);
}

template <class T>
std::vector<T>& swap_list_elements(std::vector<T>& list, std::size_t a, std::size_t b) {
    if (a < list.size() && b < list.size()) std::swap(list[a], list[b]);
    return list;
}

using range = std::array<double, 2>;
// Sorts the ranges by start (stably) and merges those that overlap or touch.
std::vector<range> merge_overlapping_ranges(std::vector<range> ranges);

// The first element e with predicate(value, e) true, from the front or (backward) from the
// back; nothing when none matches.
template <class T, class V, class Pred>
std::optional<T> array_find(const std::vector<T>& array, const V& value, Pred pred,
                            bool backward = false) {
    const std::size_t n = array.size();
    for (std::size_t k = 0; k < n; ++k) {
        const T& e = array[backward ? n - 1 - k : k];
        if (pred(value, e) == true) return e;
    }
    return std::nullopt;
}

template <class T, class V>
bool array_contains(const V& value, const std::vector<T>& array) {
    for (const T& e : array)
        if (e == value) return true;
    return false;
}

// The first element whose text form equals `text`, or nothing.
std::optional<rt::Value> array_string_contains(const rt::ValueList& array, std::string_view text);

// Index of the first element equal to the value, or -1.
template <class T, class V>
long arr_find_bolvanka(const std::vector<T>& array, const V& value) {
    for (std::size_t i = 0; i < array.size(); ++i)
        if (array[i] == value) return static_cast<long>(i);
    return -1;
}

// True when fewer than two values are given or every value equals the first.
template <class T>
bool equals_all(const std::vector<T>& values) {
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!(values[i] == values[0])) return false;
    return true;
}

// --- numbers --------------------------------------------------------------------------------

// value + 1, never above the maximum (a value already above it is brought down to it).
double inc_to(double value, double maximum);
double round_to_nearest(double x, double step);
double round_dec(double x, int decimals = 0);
// Seeded integer hash noise in (-1, 1].
double noise(long long x, long long seed);
// Smooth value noise between the value at noise -1 (low) and at noise 1 (high).
double nx_noise(double x, double wavelength, double high, double low, long long seed);
// A value in 0..m-1 that depends only on a, b and m.
long long get_persistent_random(long long a, long long b, long long m);

// --- geometry and aiming --------------------------------------------------------------------

// Degrees counter-clockwise from (x1, y1) to (x2, y2), y growing downward, in [0, 360).
double point_direction(double x1, double y1, double x2, double y2);
double lengthdir_x(double length, double direction);
double lengthdir_y(double length, double direction);

struct aim {
    double direction = 0;
    double speed = 0;
};
// One step of lead: where the target will be after the shot's flight time to where it is now.
aim intercept_course(double sx, double sy, double shot_speed, double tx, double ty,
                     double target_speed, double target_direction);
// Of p1 and p2 the one nearer the midpoint of a and b; p2 on a tie.
double find_closest_point(double a, double b, double p1, double p2);
// The span [start, start + width] touches or overlaps [low, high].
bool is_sprite_in_range(double start, double width, double low, double high);
// The instance's position moved by `length` along its drawn angle plus `angle`.
std::array<double, 2> get_point_xy(const rt::Instance& self, double length, double angle);

// --- instances ------------------------------------------------------------------------------

// An instance of T (the last one visited when several exist), or none.
template <class T>
rt::InstanceId get_id(rt::Game& game) {
    rt::InstanceId id = rt::no_instance;
    game.each<T>([&](T& t) { id = t.id(); });
    return id;
}

// The first instance of T whose sprite is one of `sprites`, or null.
template <class T>
T* find_instance_with_sprite(rt::Game& game, const std::vector<int>& sprites) {
    T* found = nullptr;
    game.each<T>([&](T& t) {
        if (!found && array_contains(t.sprite_index, sprites)) found = &t;
    });
    return found;
}

inline void visible_check(rt::Instance& self) { self.visible = true; }
// Fades the instance by 0.2 a call and destroys it once its alpha is 0.5 or less.
void destroy_state(rt::Instance& self);

// The instances a window owns, destroyed together when it closes.
struct window_elements {
    std::vector<rt::Ref<>> list_windows_elements;
    template <class T>
    T* add_element(T* inst) {
        list_windows_elements.emplace_back(inst);
        return inst;
    }
    void destroy_elements();
};

// --- references to a variable ---------------------------------------------------------------

// Reads and writes one variable wherever it lives; a reference to something gone reads as none
// and writes nothing.
struct var_ref {
    std::function<rt::Value()> get;
    std::function<void(const rt::Value&)> set;
};
var_ref var_ref_inst(rt::Instance& inst, std::string varname);
var_ref var_ref_global(rt::Game& game, std::string globalvarname);
// Elements of a list (arrays and lists are both lists here) and keys of a map.
var_ref var_ref_list(rt::Value& list, std::size_t index);
var_ref var_ref_map(rt::Value& map, std::string key);
