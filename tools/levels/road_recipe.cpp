/*
 * Turns a road recipe into a level, and a level into text. The recipe's shapes are sampled into
 * one run of points, which is cut into road segments and then used again to find the ground height
 * for the finish, the obstacles and the "on_road" entries. Plain "entries" are added as they are,
 * and every collected kind is sorted by x before it goes into the level. y grows downwards
 * throughout, so higher means a smaller y. A problem in the recipe ends the build with error set
 * and the level not filled in.
 */
#include "road_recipe.h"

#include "runtime/data/json.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Width of one road column. The error text about step repeats the 64, so change both together.
constexpr double column = 64;

// Height offset of a shape at s in [0, L] from the height where it starts.
using shape_fn = std::function<double(double s)>;

// Goes from 0 to 1 along half a cosine, level at both ends so that pieces join without a kink:
// 0.25 gives about 0.15 and 0.5 gives 0.5. Values outside 0 to 1 are held at the ends.
double ease(double t) { return (1 - std::cos(std::numbers::pi * std::clamp(t, 0.0, 1.0))) / 2; }

// A piece is [kind, length, a, b]. For a slope, a is the whole change in y, so a positive one goes
// downhill; for hills and kickers it is the height of the rise. Only hills use b, as their
// wavelength.
bool make_shape(const rt::Value& piece, double& length, shape_fn& fn, std::string& error) {
    const std::string kind = piece.at(0).text();
    length = piece.at(1).num();
    const double a = piece.at(2).num(), b = piece.at(3).num();
    // Written as a negation so that a NaN is refused as well.
    if (!(length > 0)) {
        error = "road shape " + piece.to_display() + ": its length must be above 0";
        return false;
    }
    // The shapes keep their own copy because length refers to the caller's variable, which is
    // rounded to whole steps after this returns.
    const double L = length;
    if (kind == "flat") fn = [](double) { return 0.0; };
    else if (kind == "slope") fn = [L, a](double s) { return a * ease(s / L); };
    else if (kind == "hills") {
        // b divides in the hill formula. With a 80 and b 512 the road is 80 higher at 256 and back
        // at its start height at 512.
        if (!(b > 0)) {
            error = "road shape " + piece.to_display() + ": its wavelength must be above 0";
            return false;
        }
        // Hills rise (a > 0 lifts the road, so y falls) and come back down each wavelength.
        fn = [a, b](double s) { return -a * (1 - std::cos(2 * std::numbers::pi * s / b)) / 2; };
    } else if (kind == "kicker") {
        // A ramp that rises over three quarters of its length, then falls away steeply.
        fn = [L, a](double s) {
            // With L 400 and a 100 the top is at 300: s 150 gives -25, 300 gives -100 and 400
            // gives 0 again.
            const double up = 0.75 * L;
            return s < up ? -a * (s / up) * (s / up) : -a * (1 - ease((s - up) / (L - up)));
        };
    } else {
        error = "unknown road shape \"" + kind + "\"";
        return false;
    }
    return true;
}

}  // namespace

recipe_result build_level_from_recipe(const rt::Value& recipe) {
    recipe_result out;
    const double x0 = recipe.get("start").at(0).num(-2048);
    const double y0 = recipe.get("start").at(1).num(420);
    const double step = recipe.get("step").num(128);
    const int seg_columns = static_cast<int>(recipe.get("segment_columns").num(40));
    // Keeps every point on a column counted from the start: a step of 128 passes, 96 does not.
    if (!(step > 0) || std::fmod(step, column) != 0 || seg_columns < 2) {
        out.error = "step must be a multiple of 64 and segment_columns at least 2";
        return out;
    }
    // The whole road as one height function sampled at every point.
    std::vector<double> xs, ys;
    // Where the next piece begins. The starting point is added here, since each piece adds only
    // the points after its own start.
    double x = x0, y = y0;
    xs.push_back(x);
    ys.push_back(y);
    for (const rt::Value& piece : recipe.get("road").list_ptr() ? *recipe.get("road").list_ptr() : rt::ValueList{}) {
        double length = 0;
        shape_fn fn;
        if (!make_shape(piece, length, fn, out.error)) return out;
        // With step 128 a length of 300 becomes 256, and one of 50 becomes 0, which adds no points
        // and leaves the height alone.
        length = std::round(length / step) * step;  // whole points
        // The small margin keeps the last point when the summed steps land slightly above length.
        for (double s = step; s <= length + 1e-9; s += step) {
            xs.push_back(x + s);
            ys.push_back(std::round(y + fn(s)));
        }
        // Continues from the unrounded height at the rounded length, so pieces meet without a jump
        // and the rounding of the points does not add up.
        y += fn(length);
        x += length;
    }
    if (xs.size() < 2) {
        out.error = "the recipe has no road";
        return out;
    }

    // 40 columns are 2560 px, which at step 128 is 21 points a segment, both end points included.
    // From -2048 the first segment ends at 512 and the next begins with that same point.
    const double seg_width = seg_columns * column;
    const int shadow = static_cast<int>(recipe.get("draw_shadow").num(1));
    const double depth = recipe.get("road_depth").num(10);
    rt::ValueList roads;
    rt::ValueList points;
    double seg_start = xs[0];
    for (std::size_t i = 0; i < xs.size(); ++i) {
        points.emplace_back(rt::ValueList{xs[i], ys[i]});
        const bool last = i + 1 == xs.size();
        if ((xs[i] - seg_start >= seg_width || last) && points.size() >= 2) {
            roads.emplace_back(rt::ValueList{seg_start, rt::Value(points), shadow, depth});
            // The next segment starts where this one ends, on the same column.
            points.clear();
            points.emplace_back(rt::ValueList{xs[i], ys[i]});
            seg_start = xs[i];
        }
    }

    rt::ValueMap level;
    level.set("track_timer", recipe.get("track_timer").num(165));
    level.set("roads", rt::Value(std::move(roads)));

    const rt::Value& fin = recipe.get("finish");
    const double fx = x - fin.get("before_end").num(1024);
    // Takes the first point at or after the finish without interpolating; beyond the end of the
    // road the last height is used.
    const auto it = std::lower_bound(xs.begin(), xs.end(), fx);
    // The shelter's origin sits "above_road" over the road: its sign and roof are above the gate.
    const double fy = (it == xs.end() ? ys.back() : ys[static_cast<std::size_t>(it - xs.begin())]) -
                      fin.get("above_road").num(0);
    level.set("finish", rt::Value(rt::ValueList{rt::Value(rt::ValueList{fx, fy, fin.get("depth").num(50)})}));

    // The road's height at an x on it, between its points.
    const auto road_y = [&xs, &ys](double at) {
        // Between points at 128 (y 400) and 256 (y 420), x 160 is a quarter of the way and gives
        // 405. Outside the road this returns the nearest end's height, so callers check on_road
        // first.
        const auto hi = std::lower_bound(xs.begin(), xs.end(), at);
        const std::size_t i = std::min(static_cast<std::size_t>(hi - xs.begin()), xs.size() - 1);
        if (i == 0 || !(xs[i] > at)) return ys[i];
        const double t = (at - xs[i - 1]) / (xs[i] - xs[i - 1]);
        return ys[i - 1] + (ys[i] - ys[i - 1]) * t;
    };
    const auto on_road = [&xs](double at) { return at >= xs.front() && at <= xs.back(); };

    // Obstacles stand on the road: [x, sprite, scale, lift, depth], the origin `lift` px above it.
    rt::ValueMap kinds;
    if (const rt::ValueList* obs = recipe.get("obstacles").list_ptr()) {
        rt::ValueList made;
        const double obstacle_depth = recipe.get("obstacle_depth").num(-10);
        for (const rt::Value& o : *obs) {
            const double ox = o.at(0).num();
            if (!on_road(ox) || !o.at(1).is_text()) {
                out.error = "obstacle " + o.to_display() + ": not [x on the road, sprite, scale, lift]";
                return out;
            }
            // Reordered into the level's own fields: x, y, sprite, scale, 0, depth. The lift is
            // subtracted, so over a road at 420 the default of 40 gives 380.
            made.emplace_back(rt::ValueList{ox, std::round(road_y(ox) - o.at(3).num(40)), o.at(1).text(), o.at(2).num(1), 0,
                                            o.at(4).num(obstacle_depth)});
        }
        kinds.set("obstacles", rt::Value(std::move(made)));
    }

    // Entries laid on the road: the level's own fields, but field 1 (y) is an offset from the
    // road's height at the entry's x, and so are a bridge's support heights and a plank's
    // pillar foot (field 5).
    if (const rt::ValueMap* placed = recipe.get("on_road").map_ptr())
        for (const auto& [kind, list] : *placed) {
            rt::ValueList made;
            for (const rt::Value& e : list.list_ptr() ? *list.list_ptr() : rt::ValueList{}) {
                const rt::ValueList* f = e.list_ptr();
                const double ex = e.at(0).num();
                if (!f || f->size() < 2 || !on_road(ex) || !e.at(1).is_number()) {
                    out.error = kind + " " + e.to_display() + ": not [x on the road, offset from the road, ...]";
                    return out;
                }
                // The recipe is const, so the heights are changed in a copy.
                rt::ValueList fields = *f;
                const double ground = road_y(ex);
                // A negative offset is above the road: -60 over ground at 420 gives 360.
                fields[1] = std::round(ground + e.at(1).num());
                // Supports are measured from the ground at the bridge's own x, not at each
                // support. Anything that is not a pair is left as it is.
                if (kind == "bridges" && fields.size() > 4 && fields[4].list_ptr())
                    for (rt::Value& support : *fields[4].list_ptr())
                        if (support.list_ptr() && support.size() == 2)
                            (*support.list_ptr())[1] = std::round(ground + support.at(1).num());
                if (kind == "bridge_one_part" && fields.size() > 5 && fields[5].is_number())
                    fields[5] = std::round(ground + fields[5].num());
                made.emplace_back(std::move(fields));
            }
            kinds.set(kind, rt::Value(std::move(made)));
        }

    if (const rt::ValueMap* extra = recipe.get("entries").map_ptr())
        for (const auto& [kind, list] : *extra) {
            // Appends to what the steps above made for this kind, so placed and plain entries can
            // be mixed. These keep their own coordinates and are not checked against the road.
            rt::ValueList& into = kinds[kind].as_list();
            for (const rt::Value& e : list.list_ptr() ? *list.list_ptr() : rt::ValueList{}) into.push_back(e);
        }
    for (auto& [kind, list] : kinds) {
        // Stable, so entries at the same x stay in recipe order.
        if (rt::ValueList* l = list.list_ptr())
            std::stable_sort(l->begin(), l->end(),
                             [](const rt::Value& a, const rt::Value& b) { return a.at(0).num() < b.at(0).num(); });
        level.set(kind, std::move(list));
    }
    out.level = rt::Value(std::move(level));
    return out;
}

// The level must hold a map, as the pointer is used unchecked. Lists are written with one entry to
// a line, other values next to their key.
std::string write_level_text(const rt::Value& level) {
    std::string out = "{\n";
    bool first_kind = true;
    for (const auto& [kind, value] : *level.map_ptr()) {
        // The comma goes before each kind but the first, because JSON allows none after the last.
        if (!first_kind) out += ",\n";
        first_kind = false;
        // The key goes through json_write to be quoted and escaped.
        out += rt::json_write(rt::Value(kind)) + ": ";
        const rt::ValueList* l = value.list_ptr();
        if (!l) {
            out += rt::json_write(value);
            continue;
        }
        out += "[\n";
        for (std::size_t i = 0; i < l->size(); ++i)
            out += "  " + rt::json_write((*l)[i]) + (i + 1 < l->size() ? ",\n" : "\n");
        out += "]";
    }
    out += "\n}\n";
    return out;
}
