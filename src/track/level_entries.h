// Level entries: the 21 entry kinds of a level pattern file, field by field. One table
// describes every kind; the same reader serves the race (lenient: a missing or mistyped field
// reads as its default) and the level check (strict: every departure is reported).
#pragma once

#include "runtime/data/value.h"

#include <string>
#include <string_view>
#include <vector>

enum class entry_field_type {
    number,
    flag,    // 0 or 1
    text,    // a sprite, animation or script name
    points,  // [[x, y], ...], at least two, x ascending
    pair,    // [a, b]: read into two fields
    pairs,   // [[a, b], ...]
    rect,    // [x1, y1, x2, y2]
};

struct entry_field {
    const char* name;
    entry_field_type type = entry_field_type::number;
    rt::Value fallback = 0;       // the receiving object's default when the field is absent
    const char* second = nullptr;  // pair: the name of its second number
    // Whole numbers in [lo, hi] when lo <= hi (kinds of pieces chosen by number).
    double lo = 1, hi = 0;
};

struct entry_kind {
    const char* name;
    std::vector<entry_field> fields;
    int required = 0;  // fields every entry has; the rest are optional and trailing
    // Optional fields that stand together: an entry that has `first` also has `last`.
    std::vector<std::pair<int, int>> together;
};

// "track_timer" is a number, not a list of entries.
inline constexpr std::string_view track_timer_key = "track_timer";
inline constexpr double track_timer_default = 165;

// The 20 kinds that hold lists of entries (every kind but "track_timer").
const std::vector<entry_kind>& entry_kinds();
const entry_kind* find_entry_kind(std::string_view name);
bool is_entry_kind(std::string_view name);  // one of the 21, "track_timer" included

// Where the truck stands at the start: a finish at or behind it cannot be raced to.
inline constexpr double level_start_x = -397.08;
// No number in a level goes beyond this (the longest level is some 20000 px): beyond it the
// road's path and the physics world would be asked for the impossible.
inline constexpr double level_number_limit = 1e6;
// The longest road path: the road is built in steps of 2 px along it.
inline constexpr double road_length_limit = 4e6;
// The longest race clock a level may set, in seconds.
inline constexpr double track_timer_limit = 3600;
// Entries of one kind in a level, and within any stretch of road: a level uses a few dozen,
// while thousands at one spot stall the physics' pairs and the frame for good.
inline constexpr std::size_t level_entries_per_kind_limit = 4000;
inline constexpr double level_stretch_px = 1000;
inline constexpr std::size_t level_entries_per_stretch_limit = 100;

// A problem found in a level: which kind, which entry (-1: the kind or the level itself).
// A refused level is not raced at all; the others are raced with the defaults.
struct level_problem {
    std::string kind;
    int index = -1;
    std::string message;
    bool refused = false;
    std::string describe(std::string_view file) const;  // "file: kind[3]: message"
};

// The fields of one entry by name, defaults filled in; "x" is always there. Problems go to
// `problems` when it is given (strict reading); the result is the same either way.
rt::ValueMap read_level_entry(const entry_kind& kind, const rt::Value& entry,
                              std::vector<level_problem>* problems = nullptr, int index = -1);

// x of an entry as the generator reads it (field 0; 0 when that is not a number).
double level_entry_x(const rt::Value& entry);

// The race clock of a level.
double level_track_timer(const rt::Value& level);

// Strict check of a decoded level: a "finish" entry ahead of the start, "roads", every known
// kind a list of well-formed entries in ascending x, no unknown kinds, "track_timer" a number;
// numbers beyond their limits refuse the level.
std::vector<level_problem> check_level(const rt::Value& level);
