/*
 * Loads the tables that describe the four cars from a JSON file and answers lookups about them.
 * The first lookup makes tables() read and check the file and attach the result to the game as a
 * service, which later lookups share. read_car reads each car through a reader that remembers
 * whether anything was wrong, and a faulty car is left as an empty table. Callers number the cars
 * from 1, while the array starts at 0. select_random_car_part works on the truck in the race
 * instead of the tables.
 */
#include "garage/car_tables.h"

#include "core/game_globals.h"
#include "core/record_file.h"
#include "runtime/data/json.h"
#include "runtime/kernel/game.h"
#include "track/track_generation.h"
#include "vehicle/car_parts.h"
#include "vehicle/race_lookup.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <memory>

const std::array<const char*, 4> car_frame_sprites = {
    "spr_car_foundation_car_lvl_1", "spr_body_car_lvl_2", "spr_body_car_lvl_3", "spr_car_4_driver_body"};

namespace {

constexpr const char* tables_file = "car_tables.json";

struct car_tables_service {
    std::array<car_table, 4> cars;
};

// A reader that notes the first fault of a car and reads the rest as defaults.
struct reader {
    std::string where;
    std::vector<std::string>* problems;
    // Stays true once set; car_tables_from_text drops the whole car because of it.
    bool bad = false;

    // Later faults of the same car are not listed. bad is set even when no problem list was given,
    // because the caller decides by it whether to keep the car.
    void fault(const std::string& what) {
        if (!bad && problems) problems->push_back(std::string(tables_file) + ": " + where + ": " + what);
        bad = true;
    }
    // A wrong type is noted and 0 returned, so reading can go on to the end of the car.
    double number(const rt::Value& v, const char* what) {
        if (!v.is_number()) fault(std::string(what) + " is not a number");
        return v.num(0);
    }
    std::string text(const rt::Value& v, const char* what) {
        if (!v.is_text() || v.text().empty()) fault(std::string(what) + " is not a sprite name");
        return v.text();
    }
    // Returns the list held by v itself, so the result must not outlive the document. On a fault
    // the shared empty list takes its place, and a caller can loop over it without a check. With
    // min_size 0 an empty list passes, but a missing one is still a fault.
    const rt::ValueList& list(const rt::Value& v, const char* what, std::size_t min_size = 0) {
        static const rt::ValueList empty;
        if (!v.is_list() || v.size() < min_size) {
            fault(std::string(what) + " is not a list of " + std::to_string(min_size) + " or more");
            return empty;
        }
        return *v.list_ptr();
    }
    car_point point(const rt::Value& v, const char* what) {
        const rt::ValueList& l = list(v, what, 2);
        // list has already noted the fault, and this check only keeps the two reads within bounds.
        if (l.size() < 2) return {};
        return {number(l[0], what), number(l[1], what)};
    }
};

car_table read_car(const rt::Value& v, reader& r) {
    car_table t;
    if (!v.is_map()) {
        r.fault("missing or not an object");
        return t;
    }
    t.frame = r.text(v.get("frame"), "frame");
    for (const rt::Value& row : r.list(v.get("body"), "body", 1)) {
        const rt::ValueList& l = r.list(row, "body row", 3);
        if (l.size() >= 3) t.body.push_back({r.text(l[0], "body sprite"), r.number(l[1], "body x"), r.number(l[2], "body y")});
    }
    for (const rt::Value& row : r.list(v.get("regions"), "regions")) {
        const rt::ValueList& l = r.list(row, "region row", 3);
        if (l.size() < 3) continue;
        // The region is cut to a whole number before the range check, so 3.7 counts as 3 and
        // passes, while 4 is a fault.
        region_row rr{r.text(l[0], "region sprite"), static_cast<int>(r.number(l[1], "region")), r.number(l[2], "factor")};
        if (rr.region < 0 || rr.region > 3 || rr.factor < 0 || rr.factor > 1) r.fault("region row of " + rr.sprite + " out of range");
        t.regions.push_back(rr);
    }
    for (const rt::Value& row : r.list(v.get("indicators"), "indicators")) {
        const rt::ValueList& l = r.list(row, "indicator row", 2);
        if (l.size() >= 2) t.indicators.push_back({r.text(l[0], "indicator sprite"), static_cast<int>(r.number(l[1], "indicator"))});
    }
    const rt::Value& plates = v.get("plates");
    for (int level = 1; level <= 5; ++level) {
        const rt::Value& rows = plates.get(std::to_string(level));
        // A level without plates may be left out of the file, whereas leaving out a list such as
        // "regions" is a fault.
        if (rows.is_none()) continue;
        for (const rt::Value& row : r.list(rows, "plates of a level")) {
            const rt::ValueList& l = r.list(row, "plate row", 4);
            // Level "3" of the file goes to plates[2].
            if (l.size() >= 4)
                t.plates[static_cast<std::size_t>(level - 1)].push_back(
                    {r.text(l[0], "plate panel"), r.text(l[1], "plate sprite"), r.number(l[2], "plate x"), r.number(l[3], "plate y")});
        }
    }
    for (const rt::Value& p : r.list(v.get("wheels"), "wheels", 2)) t.wheels.push_back(r.point(p, "wheel"));
    t.driver = r.point(v.get("driver"), "driver");
    const rt::ValueList& guns = r.list(v.get("guns"), "guns", 3);
    // Exactly three mounts are kept: further ones in the file are ignored, and the size test
    // covers the empty list that follows a fault.
    for (std::size_t k = 0; k < 3 && k < guns.size(); ++k) t.guns[k] = r.point(guns[k], "gun mount");
    const rt::ValueList& sh = r.list(v.get("shadow"), "shadow", 4);
    if (sh.size() >= 4) t.shadow = {r.number(sh[0], "shadow"), r.number(sh[1], "shadow"), r.number(sh[2], "shadow"), r.number(sh[3], "shadow")};
    t.size = r.point(v.get("size"), "size");
    t.garage = r.point(v.get("garage"), "garage");
    for (const rt::Value& row : r.list(v.get("rolldown"), "rolldown")) {
        const rt::ValueList& l = r.list(row, "rolldown row", 4);
        if (l.size() >= 4) t.rolldown.push_back({r.number(l[0], "rolldown"), r.number(l[1], "rolldown"), l[2].text(), static_cast<int>(l[3].num())});
    }
    const rt::ValueList& hull = r.list(v.get("hull"), "hull", 2);
    for (std::size_t k = 0; k < 2 && k < hull.size(); ++k) {
        for (const rt::Value& p : r.list(hull[k], "hull polygon", 3)) t.hull[k].push_back(r.point(p, "hull point"));
        // Together with the minimum asked for above, each hull polygon must have 3 to 8 points.
        if (t.hull[k].size() > 8) r.fault("a hull polygon has more than 8 points");
    }
    const rt::ValueList& smoke = r.list(v.get("smoke"), "smoke", 3);
    for (std::size_t k = 0; k < 3 && k < smoke.size(); ++k) t.smoke[k] = r.point(smoke[k], "smoke point");
    t.exhaust = r.point(v.get("exhaust"), "exhaust");
    t.sparks = r.point(v.get("sparks"), "sparks");
    if (t.wheels.size() < 2) r.fault("fewer than two wheels");
    return t;
}

// The service is attached even when the file is missing or faulty, so the file is read once for a
// game and not again at each lookup. The cars that could not be read are then empty tables.
car_tables_service& tables(rt::Game& game) {
    if (auto* s = game.service<car_tables_service>()) return *s;
    auto svc = std::make_unique<car_tables_service>();
    std::vector<std::string> problems;
    const std::string text = load_text_file(game, tables_file);
    if (text.empty()) problems.push_back(std::string(tables_file) + ": missing or empty; the truck has no body");
    else svc->cars = car_tables_from_text(text, &problems);
    // The message is its own key, so different problems are each logged.
    for (const std::string& p : problems) game.log().once(p, rt::Log::Level::error, p);
    return game.attach(std::move(svc));
}

}  // namespace

// Needs no game, only the text, and problems may be null. The result has four entries whatever the
// input: text that is not a JSON object gives four empty tables.
std::array<car_table, 4> car_tables_from_text(const std::string& text, std::vector<std::string>* problems) {
    std::array<car_table, 4> out;
    rt::JsonResult doc = rt::json_read(text);
    if (!doc || !doc.value->is_map()) {
        if (problems) problems->push_back(std::string(tables_file) + ": " + (doc ? "not a JSON object" : doc.error));
        return out;
    }
    for (int car = 1; car <= 4; ++car) {
        // A fresh reader for each car keeps faults apart: an error in car 2 leaves cars 1, 3 and 4
        // as they are.
        reader r{"car " + std::to_string(car), problems};
        car_table t = read_car(doc.value->get(std::to_string(car)), r);
        // A car whose table is unsound gets no parts rather than a half-built body.
        if (!r.bad) out[static_cast<std::size_t>(car - 1)] = std::move(t);
    }
    return out;
}

// Goes through tables(), so a first use loads the file before its cars are replaced. A pointer got
// earlier from car_table_of still leads to the same slot but finds the new contents there.
void set_car_tables(rt::Game& game, std::array<car_table, 4> t) { tables(game).cars = std::move(t); }

// Null means a car number outside 1 to 4. A car whose table was faulty gives a pointer to an empty
// table, so a non-null result does not promise any rows.
const car_table* car_table_of(rt::Game& game, int car) {
    if (car < 1 || car > 4) return nullptr;
    return &tables(game).cars[static_cast<std::size_t>(car - 1)];
}

// Returns a copy, as do the other lookups below that give lists, so a caller may change the rows
// without touching the table.
std::vector<body_row> body_car_with_lvl(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->body : std::vector<body_row>{};
}
std::vector<region_row> get_type_positions_car_details(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->regions : std::vector<region_row>{};
}
std::vector<indicator_row> indicator_names_parts(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->indicators : std::vector<indicator_row>{};
}
std::vector<plate_row> get_update_parts_with_lvl(rt::Game& game, int level, int car, bool only_this_level) {
    std::vector<plate_row> out;
    const car_table* t = car_table_of(game, car);
    if (!t || level < 1 || level > 5) return out;
    // Runs from the asked level downwards: level 3 gives the rows of 3, then 2, then 1. With
    // only_this_level the lower bound equals the level, and the loop runs once.
    for (int l = level; l >= (only_this_level ? level : 1); --l) {
        const auto& rows = t->plates[static_cast<std::size_t>(l - 1)];
        out.insert(out.end(), rows.begin(), rows.end());
    }
    return out;
}
std::vector<car_point> get_wheel_positions(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->wheels : std::vector<car_point>{};
}
car_point get_racer_position_in_car(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->driver : car_point{};
}
car_point gun_positions(rt::Game& game, int gun, int car) {
    const car_table* t = car_table_of(game, car);
    // Guns are counted from 0, unlike cars and levels.
    if (!t || gun < 0 || gun > 2) return {};
    return t->guns[static_cast<std::size_t>(gun)];
}
shadow_pos get_shadow_pos(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->shadow : shadow_pos{};
}
car_point spr_bbox_zoom_car_size(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    // A number outside 1 to 4 gets the size 1 by 1 here, not an empty point as in the other
    // lookups.
    return t ? t->size : car_point{1, 1};
}
car_point position_car_in_garage(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->garage : car_point{};
}
std::vector<rolldown_row> positions_rolldown_frames(rt::Game& game, int car) {
    const car_table* t = car_table_of(game, car);
    return t ? t->rolldown : std::vector<rolldown_row>{};
}

// A number outside 2 to 4 falls back to car 1, so the pointer is never null and a reference can be
// returned: car 7 gives the table of car 1.
const car_table& car_body_points(rt::Game& game, int car) {
    return *car_table_of(game, car >= 2 && car <= 4 ? car : 1);
}

// Shuffles the regions and returns the first attached part found in that order. Chance decides
// only between regions; within one, the order of its list does. The result is null while the pause
// or end screen flag is set, without a truck, or when no part qualifies.
car_parts* select_random_car_part(rt::Game& game) {
    game_globals& g = globals_of(game);
    if (race::first_num<track_generation>(game, &track_generation::draw_pause_menu_spr) > 0.5) return nullptr;
    if (truck_state_of(game).show_end_screen > 0.5) return nullptr;
    truckRace_* truck = game.first<truckRace_>();
    if (!truck) return nullptr;
    // A copy, because the shuffle must not reorder the list in the globals.
    std::vector<std::string> order = g.list_car_parts_name;
    if (order.empty()) order = {"front", "center", "back"};
    game.random().shuffle(order);
    for (const std::string& region : order) {
        auto it = truck->map_detail_lists.find(region);
        // The truck may have no entry for a region, and the search then goes on with the next one.
        if (it == truck->map_detail_lists.end()) continue;
        // A reference whose part is gone gives null and is passed over. With health at 0 no part
        // is accepted.
        for (const auto& ref : it->second)
            if (car_parts* p = ref.get(); p && p->attached() && g.health_precent > 0) return p;
    }
    return nullptr;
}
