/*
 * Reads level entries by position against one table of kinds and checks a whole level against the
 * same table. check_level walks the level's map, looks up the kind for a key and passes its
 * entries to read_level_entry along with a list for problems. Called without that list, the same
 * reader just returns the fields by name with defaults filled in. Positions, required counts and
 * field names must therefore agree between the table and the level data. Problems are collected,
 * not thrown, and their refused mark separates a level that must not be raced from one that can
 * run on defaults.
 */
#include "track/level_entries.h"

#include "track/rotate_platform.h"
#include "track/sp_sensor.h"

#include <algorithm>
#include <cmath>

namespace {

using T = entry_field_type;

// Leaves lo and hi at 1 and 0, an inverted range that means no whole-number limits apply.
entry_field num(const char* name, rt::Value fallback = 0) { return {name, T::number, std::move(fallback)}; }
entry_field flag(const char* name, double fallback = 0) { return {name, T::flag, fallback}; }
entry_field text(const char* name) { return {name, T::text, ""}; }
// Stays a number field, but setting lo <= hi turns on the whole-number test in field_ok and can
// widen the size limit in read_level_entry.
entry_field choice(const char* name, double lo, double hi, double fallback = 0) {
    entry_field f{name, T::number, fallback};
    f.lo = lo;
    f.hi = hi;
    return f;
}
// One field in the file becomes two in the result; the single fallback of 0 serves both names.
entry_field pair(const char* a, const char* b) {
    entry_field f{a, T::pair, 0};
    f.second = b;
    return f;
}

// The order of fields is their order in the level file, so inserting one in the middle shifts the
// meaning of those after it. The count behind the fields is how many must be present, and the last
// braces list optional fields that belong together. For example, "bonuses" has seven fields and
// needs four, so an entry may end after depth, with_parachute or time_add.
std::vector<entry_kind> make_kinds() {
    // The default is itself a list of four numbers, so a reader of off_zone gets the same shape
    // whether or not the field was given.
    const rt::Value no_zone(rt::ValueList{-1000, -1000, -999, -999});
    return {
        {"finish", {num("x"), num("y"), num("depth")}, 3, {}},
        {"charchers_city", {num("x"), num("y"), num("depth"), choice("type_charcher", 0, 2)}, 4, {}},
        {"roads",
         {num("x"), {"path_points", T::points, rt::Value::list()}, flag("draw_shadow", 1), num("depth")},
         4,
         {}},
        {"cliff",
         {num("x"), num("y"), num("image_xscale", 1), num("depth"), choice("picture", 0, 1),
          num("image_yscale", 1)},
         4,
         {{4, 5}}},
        {"bonuses",
         {num("x"), num("y"), choice("bonus_type_n", 0, 3), num("depth"), flag("with_parachute"),
          num("time_add"), flag("help")},
         4,
         {}},
        {"barn", {num("x"), num("y"), num("depth"), flag("draw_grass", 1)}, 3, {}},
        {"bridge_one_part",
         {num("x"), num("y"), num("depth"), choice("type_part", 0, 2), flag("with_pillar"),
          num("support_y"), flag("enable_off_zone"), {"off_zone", T::rect, no_zone},
          num("flat_platform_angle")},
         6,
         {}},
        {"one_part_beam_support", {num("x"), num("y"), num("depth"), num("height_beam"), num("angle")}, 5, {}},
        {"bridges",
         {num("x"), num("y"), choice("template", 0, 2), num("depth"), {"supports", T::pairs, rt::Value::list()},
          flag("enable_off_zone", 1)},
         5,
         {}},
        {"drone", {num("x"), num("y"), text("sprite"), pair("plus_x", "plus_y"), num("depth")}, 5, {}},
        {"trash",
         {num("x"), num("y"), text("sprite"), num("angle"), num("scale", 1), num("depth"),
          choice("blend", 0, 0xFFFFFF, 0xFFFFFF), flag("mirror")},
         6,
         {}},
        {"springboard",
         {num("x"), num("y"), choice("type_springboard_n", 0, 1), num("depth"), num("angle"), num("scale", 1)},
         4,
         {{4, 5}}},
        {"springboard_rock",
         {num("x"), num("y"), num("set_phy_rot"), num("scale", 1), pair("pos_respawn_x", "pos_respawn_y"),
          num("depth")},
         6,
         {}},
        {"obstacles", {num("x"), num("y"), text("sprite"), num("scale", 1), num("angle"), num("depth")}, 6, {}},
        {"helicopter", {num("x"), num("y"), num("depth"), num("time_reload_bomb")}, 4, {}},
        {"rotate_platform",
         {num("x"), num("y"), num("left_angle"), num("right_angle"), num("data_speed_move"),
          num("delay_steps"), num("depth")},
         7,
         {}},
        {"press",
         {num("x"), num("y"), num("depth"), num("press_height"), num("press_speed"), num("angle")},
         6,
         {}},
        {"dirt", {num("x"), num("y"), num("depth"), num("type_dirt"), num("angle")}, 5, {}},
        {"sensor",
         {num("x"), num("y"), num("depth"), num("width"), num("height"), text("func_name")},
         6,
         {}},
        {"enemy_robot",
         {num("x"), num("y"), num("depth"), num("scale", 1), text("animation"), flag("is_static_robot")},
         6,
         {}},
    };
}

// NaN and the infinities count as mistyped, which keeps them out of the comparisons and sums that
// follow.
bool finite_number(const rt::Value& v) { return v.is_number() && std::isfinite(v.num()); }

// The size must match exactly: [1, 2, 3] is no pair, and an empty list passes for neither a pair
// nor a rectangle.
bool number_list(const rt::Value& v, std::size_t n) {
    const rt::ValueList* l = v.list_ptr();
    if (!l || l->size() != n) return false;
    for (const rt::Value& e : *l)
        if (!finite_number(e)) return false;
    return true;
}

const char* type_words(T t) {
    switch (t) {
        case T::number: return "a number";
        case T::flag: return "a flag (0 or 1)";
        case T::text: return "a text";
        case T::points: return "a list of [x, y] points";
        case T::pair: return "a pair [a, b]";
        case T::pairs: return "a list of [a, b] pairs";
        case T::rect: return "a rectangle [x1, y1, x2, y2]";
    }
    return "?";
}

// Whether a present field has its type; `why` says more when it does not.
bool field_ok(const entry_field& f, const rt::Value& v, std::string& why) {
    // When a case returns false and leaves `why` empty, the caller builds the message from
    // type_words; filling `why` replaces that general wording with the precise reason.
    switch (f.type) {
        case T::number:
            if (!finite_number(v)) return false;
            if (f.lo <= f.hi) {
                const double n = v.num();
                // With a range of 0 to 2, the value 1.5 fails because it differs from its floor of
                // 1, and 3 fails because it is above hi; 0 and 2 themselves pass.
                if (n != std::floor(n) || n < f.lo || n > f.hi) {
                    why = "must be a whole number from " + rt::Value::number_text(f.lo) + " to " +
                          rt::Value::number_text(f.hi);
                    return false;
                }
            }
            return true;
        case T::flag: return finite_number(v) && (v.num() == 0 || v.num() == 1);
        // An empty text is reported here, although lenient accepts it as a text.
        case T::text: return v.is_text() && !v.text().empty();
        case T::pair: return number_list(v, 2);
        case T::rect: return number_list(v, 4);
        case T::pairs: {
            const rt::ValueList* l = v.list_ptr();
            if (!l) return false;
            for (const rt::Value& e : *l)
                if (!number_list(e, 2)) return false;
            return true;
        }
        case T::points: {
            const rt::ValueList* l = v.list_ptr();
            if (!l) return false;
            for (const rt::Value& e : *l)
                if (!number_list(e, 2)) return false;
            // An empty list passes the loop above without a single test, so the count has to be
            // checked separately.
            if (l->size() < 2) {
                why = "needs at least two points";
                return false;
            }
            // The coordinates can be read without further tests because the first loop has shown
            // each point to be two finite numbers. Equal x values fail too: points at x 10, 20, 20
            // are reported at point 2.
            for (std::size_t i = 1; i < l->size(); ++i)
                if (!((*l)[i].at(0).num() > (*l)[i - 1].at(0).num())) {
                    why = "point " + std::to_string(i) + " does not lie right of the point before it";
                    return false;
                }
            return true;
        }
    }
    return false;
}

// The first number of a field beyond the limits, if any (the value is nested two deep at most).
const rt::Value* out_of_range(const rt::Value& v, double limit, int depth = 0) {
    // An infinity exceeds the limit and is returned, while NaN compares false and is left for
    // field_ok to reject. The pointer refers into the value passed in, so it must not outlive it.
    if (v.is_number()) return std::abs(v.num()) > limit ? &v : nullptr;
    // Depth 0 is the field, 1 its items and 2 the numbers inside those items, which is enough for
    // [[x, y], ...]. Lists nested deeper are not entered.
    if (const rt::ValueList* l = v.list_ptr(); l && depth < 2)
        for (const rt::Value& e : *l)
            if (const rt::Value* bad = out_of_range(e, limit, depth + 1)) return bad;
    return nullptr;
}

// The length of the straight lines through a list of [x, y] points (0 for anything else).
double polyline_length(const rt::Value& v) {
    const rt::ValueList* l = v.list_ptr();
    double length = 0;
    // A malformed point drops the segments on both sides of it instead of ending the sum. For [0,
    // 0], [3, 4], [3, 10] the segments are 5 and 6, giving 11.
    for (std::size_t i = 1; l && i < l->size(); ++i)
        if (number_list((*l)[i], 2) && number_list((*l)[i - 1], 2))
            length += std::hypot((*l)[i].at(0).num() - (*l)[i - 1].at(0).num(),
                                 (*l)[i].at(1).num() - (*l)[i - 1].at(1).num());
    return length;
}

// The lenient value of a field: what the game uses, whatever the file holds.
rt::Value lenient(const entry_field& f, const rt::Value& v) {
    // Only the basic type matters here, not the range: a choice of 7 where 0 to 2 is allowed is
    // reported by field_ok but still returned as 7. Point and pair lists likewise pass as long as
    // they are lists, so their items are not checked at this stage.
    switch (f.type) {
        case T::number:
        case T::flag: return finite_number(v) ? v : f.fallback;
        case T::text: return v.is_text() ? v : f.fallback;
        case T::points:
        case T::pairs: return v.is_list() ? v : f.fallback;
        case T::rect: return number_list(v, 4) ? v : f.fallback;
        case T::pair: return v;  // split by the caller
    }
    return f.fallback;
}

}  // namespace

const std::vector<entry_kind>& entry_kinds() {
    // Built on the first call and kept until the program ends, so the pointers handed out by
    // find_entry_kind stay valid.
    static const std::vector<entry_kind> kinds = make_kinds();
    return kinds;
}

// Gives null for an unknown name and also for "track_timer", which has no row in the table;
// callers must deal with that key first.
const entry_kind* find_entry_kind(std::string_view name) {
    for (const entry_kind& k : entry_kinds())
        if (name == k.name) return &k;
    return nullptr;
}

bool is_entry_kind(std::string_view name) { return name == track_timer_key || find_entry_kind(name); }

std::string level_problem::describe(std::string_view file) const {
    std::string out(file);
    out += ": ";
    // An empty kind stands for the level as a whole, and a negative index leaves out the brackets,
    // as in "file: roads: the level has no roads".
    out += kind.empty() ? std::string("level") : kind;
    if (index >= 0) out.append("[").append(std::to_string(index)).append("]");
    out.append(": ").append(message);
    return out;
}

double level_entry_x(const rt::Value& entry) {
    const rt::Value& x = entry.at(0);
    return finite_number(x) ? x.num() : 0;
}

// Works in three stages: the number of fields, then each field on its own, then rules that tie
// fields together. Every name in the table is set in the result, even for an entry that is not a
// list, and the later rules depend on that when they use find without a null test.
rt::ValueMap read_level_entry(const entry_kind& kind, const rt::Value& entry,
                              std::vector<level_problem>* problems, int index) {
    // Does nothing when no list was given, so both ways of reading run the same code and return
    // the same values.
    auto report = [&](std::string msg, bool refused = false) {
        if (problems) problems->push_back({kind.name, index, std::move(msg), refused});
    };
    const rt::ValueList* fields = entry.list_ptr();
    // An entry that is not a list counts as having no fields, which sends each one to its
    // fallback.
    const std::size_t n = fields ? fields->size() : 0;
    if (!fields) report("an entry must be a list of fields");
    else if (n < static_cast<std::size_t>(kind.required))
        report("has " + std::to_string(n) + " fields, needs at least " + std::to_string(kind.required));
    else if (n > kind.fields.size())
        report("has " + std::to_string(n) + " fields, at most " + std::to_string(kind.fields.size()) + " are read");

    rt::ValueMap out;
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        const entry_field& f = kind.fields[i];
        const bool present = i < n;
        const rt::Value& v = present ? (*fields)[i] : rt::none_value();
        // A field of whole numbers in a range (a 24-bit colour among them) goes as far as its range.
        const double limit = f.lo <= f.hi ? std::max({level_number_limit, std::abs(f.lo), std::abs(f.hi)})
                                          : level_number_limit;
        if (present) {
            // At most one problem is reported for a field. Size and path length come first because
            // they refuse the level, and a milder type complaint must not hide them.
            std::string why;
            if (const rt::Value* bad = out_of_range(v, limit))
                report(std::string("field ") + std::to_string(i) + " (" + f.name + ") holds " +
                           rt::Value::number_text(bad->num()) + ", beyond +-" + rt::Value::number_text(limit),
                       true);
            else if (f.type == T::points && polyline_length(v) > road_length_limit)
                report(std::string("field ") + std::to_string(i) + " (" + f.name + ") makes a path " +
                           rt::Value::number_text(std::round(polyline_length(v))) + " px long, more than " +
                           rt::Value::number_text(road_length_limit),
                       true);
            else if (!field_ok(f, v, why))
                report(std::string("field ") + std::to_string(i) + " (" + f.name + ") " +
                       (why.empty() ? std::string("must be ") + type_words(f.type) : why));
        }
        // Repeats the two refusing tests so that such a value is replaced by the fallback even
        // when nobody collects problems. A merely mistyped field is left to lenient.
        const bool usable = present && !out_of_range(v, limit) &&
                            !(f.type == T::points && polyline_length(v) > road_length_limit);
        if (f.type == T::pair) {
            // Both halves are taken or neither: if the list is malformed, the two names get the
            // fallback together, so a good first number is not mixed with a default second one.
            const bool ok = usable && number_list(v, 2);
            out.set(f.name, ok ? v.at(0) : f.fallback);
            out.set(f.second, ok ? v.at(1) : f.fallback);
        } else {
            out.set(f.name, usable ? lenient(f, v) : f.fallback);
        }
    }
    // For "cliff" with {4, 5}, five fields mean that field 4 is there and field 5 is not, which is
    // reported. Four fields omit both and six supply both.
    for (const auto& [first, last] : kind.together)
        if (n > static_cast<std::size_t>(first) && n <= static_cast<std::size_t>(last))
            report("field " + std::to_string(first) + " (" + kind.fields[first].name + ") comes with field " +
                   std::to_string(last) + " (" + kind.fields[last].name + ")");

    // Conditional fields, as the objects read them.
    const std::string_view name = kind.name;
    // Field 5 exists once there are six fields, hence the comparison with 6. The type is read from
    // the result, so a missing one counts as its fallback of 0 and raises nothing here.
    if (name == "bonuses" && out.find("bonus_type_n")->num() == 2 && n < 6)
        report("an extra-time box (type 2) needs field 5 (time_add)");
    if (name == "bridge_one_part" && out.find("enable_off_zone")->num() == 1 && n < 8)
        report("field 6 (enable_off_zone) set needs field 7 (off_zone)");
    // Pieces whose numbers would divide by zero: the game skips them.
    if (name == "rotate_platform" && n >= 4 &&
        angle_difference(out.find("left_angle")->num(), out.find("right_angle")->num()) == 0)
        report("fields 2 and 3 (left_angle, right_angle) are the same angle: the platform has no swing");
    // As with the platform, a missing height would read as 0, so the rule waits until field 3 is
    // present.
    if (name == "press" && n >= 4 && !(out.find("press_height")->num() > 0))
        report("field 3 (press_height) must be above 0");
    if (name == "sensor" && n >= 6 && !find_sensor_script(out.find("func_name")->text())) {
        std::string names;
        // Joins the permitted names with ", ", leaving the separator out before the first, so the
        // message shows the level's author what could be written instead.
        for (const std::string& s : sensor_script_names()) names += (names.empty() ? "" : ", ") + s;
        report("field 5 (func_name) \"" + out.find("func_name")->text() + "\" is not a script a sensor may run (" +
               names + ")");
    }
    return out;
}

// Anything but a finite number gives the default of 165 seconds. The sign and the upper limit are
// judged in check_level, not here.
double level_track_timer(const rt::Value& level) {
    const rt::Value& t = level.get(track_timer_key);
    return finite_number(t) ? t.num() : track_timer_default;
}

namespace {

// The first stretch of road holding more entries of one kind than the limit, if any.
void check_stretches(const std::string& kind, const rt::ValueList& entries, std::vector<level_problem>& problems) {
    // Entries with an unreadable x are left out, since read_level_entry reports them. The rest are
    // sorted because the file may list them out of order and the window below relies on ascending
    // values.
    std::vector<double> xs;
    xs.reserve(entries.size());
    for (const rt::Value& e : entries)
        if (finite_number(e.at(0))) xs.push_back(e.at(0).num());
    std::sort(xs.begin(), xs.end());
    // A sliding window: `first` moves up until the entries from first to i span no more than 1000
    // px. Neither index goes back, so the cost after sorting is linear.
    for (std::size_t first = 0, i = 0; i < xs.size(); ++i) {
        while (xs[i] - xs[first] > level_stretch_px) ++first;
        // Exactly 100 entries are allowed. With 101 at the same x, i reaches 100 while first is
        // still 0, the count becomes 101 and the level is refused.
        if (i - first + 1 > level_entries_per_stretch_limit) {
            problems.push_back({kind, -1,
                                "more than " + std::to_string(level_entries_per_stretch_limit) +
                                    " entries within " + rt::Value::number_text(level_stretch_px) +
                                    " px of road (from x " + rt::Value::number_text(xs[first]) + ")",
                                true});
            // One report per kind is enough, as a crowded road would otherwise repeat it for each
            // further entry.
            return;
        }
    }
}

}  // namespace

// Keeps going after a problem so that one run lists as much as possible; just a level that is not
// a map ends it early. Most faults are mild, and the refused mark is kept for excessive numbers,
// counts and lengths, and for a finish that is not ahead of the start.
std::vector<level_problem> check_level(const rt::Value& level) {
    std::vector<level_problem> problems;
    const rt::ValueMap* map = level.map_ptr();
    if (!map) {
        problems.push_back({"", -1, "the level must be a JSON object"});
        return problems;
    }
    for (const auto& [key, value] : *map) {
        // Must come before the table lookup, which does not know this key and would have it
        // reported as an unknown kind.
        if (key == track_timer_key) {
            if (!finite_number(value) || !(value.num() > 0))
                problems.push_back({key, -1, "must be a number of seconds above 0"});
            else if (value.num() > track_timer_limit)
                problems.push_back({key, -1,
                                    rt::Value::number_text(value.num()) + " seconds, more than " +
                                        rt::Value::number_text(track_timer_limit),
                                    true});
            continue;
        }
        const entry_kind* kind = find_entry_kind(key);
        if (!kind) {
            problems.push_back({key, -1, "is not an entry kind"});
            continue;
        }
        const rt::ValueList* entries = value.list_ptr();
        if (!entries) {
            problems.push_back({key, -1, "must be a list of entries"});
            continue;
        }
        // The entries are still checked one by one after this, so an overlong list also shows its
        // other problems.
        if (entries->size() > level_entries_per_kind_limit)
            problems.push_back({key, -1,
                                std::to_string(entries->size()) + " entries, more than " +
                                    std::to_string(level_entries_per_kind_limit),
                                true});
        check_stretches(key, *entries, problems);
        // Starting below every number means the first entry cannot be out of order.
        double last_x = -INFINITY;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const int idx = static_cast<int>(i);
            read_level_entry(*kind, (*entries)[i], &problems, idx);
            const double x = level_entry_x((*entries)[i]);
            // Equal x values are in order. An x that is not a number counts as 0 here, so it can
            // draw this complaint besides the one about its type.
            if (x < last_x)
                problems.push_back({key, idx, "x " + rt::Value::number_text(x) + " is left of the entry before it (" +
                                                  rt::Value::number_text(last_x) + ")"});
            // Keeps the furthest x so far instead of the latest. For 100, 50, 70 both 50 and 70
            // are compared with 100 and reported; comparing neighbours would let 70 pass.
            last_x = std::max(last_x, x);
        }
    }
    // Checked after the loop because a missing key never appears in it. The position test looks at
    // the first finish entry alone and skips an x that is not a number, since that has been
    // reported with its field.
    const rt::Value* finish = map->find("finish");
    if (!finish || finish->size() == 0) {
        problems.push_back({"finish", -1, "the level needs a finish entry"});
    } else if (const rt::Value& fx = finish->at(0).at(0); finite_number(fx) && fx.num() <= level_start_x) {
        problems.push_back({"finish", 0,
                            "x " + rt::Value::number_text(fx.num()) + " is not ahead of the start (" +
                                rt::Value::number_text(level_start_x) + ")",
                            true});
    }
    const rt::Value* roads = map->find("roads");
    if (!roads || roads->size() == 0) problems.push_back({"roads", -1, "the level has no roads"});
    return problems;
}
