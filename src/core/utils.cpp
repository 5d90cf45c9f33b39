/*
 * Mostly stateless helpers: they take values, compute and return, so calls need no order and equal
 * inputs give equal results. The noise functions build on each other, with the hash giving fixed
 * points and nx_noise blending between them, and the aiming helpers share one angle convention:
 * degrees, with y growing downward. The variable references differ, since they keep a handle to
 * their target and look it up at every read and write.
 */
#include "core/utils.h"

#include "core/qcurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

// Counts characters, not bytes: continuation bytes have the form 10xxxxxx and are skipped, so a
// two-byte letter counts once.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// The filler goes in whole, so a filler of several characters can overshoot: "x" padded to 4 with
// "ab" becomes "abx", then "ababx", which is 5 long.
std::string string_pad_left(const rt::Value& value, std::size_t length, std::string_view filler) {
    std::string s = value.to_display();
    if (filler.empty()) return s;  // nothing to pad with; never loop forever
    while (utf8_length(s) < length) s.insert(0, filler);
    return s;
}

std::string string_pad_right(const rt::Value& value, std::size_t length, std::string_view filler) {
    std::string s = value.to_display();
    if (filler.empty()) return s;
    while (utf8_length(s) < length) s.append(filler);
    return s;
}

std::string sd_val(double x) {
    char buf[128];
    // snprintf stops at 127 characters; the point and 80 decimals take 81, so past 46 characters
    // of sign and whole digits the last decimals are cut.
    std::snprintf(buf, sizeof buf, "%10.80f", x);
    return buf;
}

std::string remove_parentheses(const rt::Value& value) {
    std::string s = value.to_display();
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

double list_sum(const rt::ValueList& list, double addend, long first, long end) {
    const long size = static_cast<long>(list.size());
    if (end < 0) end = size;
    double sum = 0;
    for (long i = std::max(0L, first); i < end && i < size; ++i) {
        const rt::Value& e = list[static_cast<std::size_t>(i)];
        if (!e.is_number() || std::isnan(e.num())) continue;
        // The addend counts only for entries that pass the test: 1, a text and 3 with addend 2
        // give 3 + 5 = 8.
        sum += e.num() + addend;
    }
    return sum;
}

// Sorting by start means each range need only be compared with the one being grown: {5,7}, {1,3},
// {3,4} sort to {1,3}, {3,4}, {5,7} and come out as {1,4}, {5,7}.
std::vector<range> merge_overlapping_ranges(std::vector<range> ranges) {
    std::vector<range> out;
    if (ranges.empty()) return out;
    list_manual_sort(ranges, [](const range& a, const range& b) {
        return a[0] > b[0] ? 1 : (a[0] < b[0] ? -1 : 0);
    });
    range cur = ranges[0];
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        const range& next = ranges[i];
        if (cur[1] >= next[0]) {
            // The maximum matters when the next range lies wholly inside: {1,9} followed by {2,3}
            // must stay {1,9}.
            cur[1] = std::max(cur[1], next[1]);
        } else {
            out.push_back(cur);
            cur = next;
        }
    }
    // The last range is still open when the loop ends, so it is added here.
    out.push_back(cur);
    return out;
}

std::optional<rt::Value> array_string_contains(const rt::ValueList& array, std::string_view text) {
    for (const rt::Value& e : array)
        if (e.to_display() == text) return e;
    return std::nullopt;
}

double inc_to(double value, double maximum) { return std::min(value + 1, maximum); }

double round_to_nearest(double x, double step) {
    if (step == 0) return x;
    return std::round(x / step) * step;
}

double round_dec(double x, int decimals) {
    const double p = std::pow(10.0, decimals);
    // Halves round away from zero, and negative decimals round left of the point: 1234 with -2
    // gives 1200.
    return std::round(x * p) / p;
}

double noise(long long x, long long seed) {
    // Masking with M after each step keeps the unsigned 64-bit arithmetic to 32-bit wraparound.
    // Changing a mask or a constant changes every noise value for a given seed.
    constexpr std::uint64_t M = 4294967295ULL;
    const auto ux = static_cast<std::uint64_t>(x);
    const auto us = static_cast<std::uint64_t>(seed);
    std::uint64_t n = ((ux & M) + ((ux * us) & M)) & M;
    n = ((n << 13) ^ n) & M;
    std::uint64_t t = (((n * n) & M) * 15731ULL) & M;
    t = (t + 789221ULL) & M;
    const std::uint64_t u = (n * t + 1376312589ULL) & 2147483647ULL;
    // u runs from 0 to 2^31 - 1, so dividing by 2^30 gives [0, 2) and the result stays above -1.
    return 1.0 - static_cast<double>(u) / 1073741824.0;
}

// Blends the hash values of two neighbouring whole points: x = 25 with wavelength 10 lies halfway
// (f = 0.5) between points 2 and 3.
double nx_noise(double x, double wavelength, double high, double low, long long seed) {
    if (wavelength == 0) return low;  // no wave at all
    const double c = std::trunc(x / wavelength);
    const double f = std::fmod(x, wavelength) / wavelength;
    const double a = noise(static_cast<long long>(c), seed);
    const double b = noise(static_cast<long long>(c) + 1, seed);
    const double m = a + (b - a) * qcurve(f);
    return low + (high - low) * (m + 1) / 2;
}

// Reducing after each step keeps the intermediate products small when m is small. For a = 1, b =
// 2, m = 10: h1 = 8, h2 = 1, result 9.
long long get_persistent_random(long long a, long long b, long long m) {
    if (m <= 0) return 0;
    const long long h1 = (b * 54059) % m;
    const long long h2 = (h1 + a * 76963) % m;
    return (h2 * 86969) % m;
}

double point_direction(double x1, double y1, double x2, double y2) {
    // The y difference is negated because screen y grows downward; a target straight below gives
    // -90, which the next line turns into 270.
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / std::numbers::pi;
    if (d < 0) d += 360;
    return d;
}

double lengthdir_x(double length, double direction) {
    return length * std::cos(direction * std::numbers::pi / 180.0);
}

double lengthdir_y(double length, double direction) {
    // The minus sign matches point_direction: length 10 at 90 degrees gives about -10, which is up
    // on screen.
    return -length * std::sin(direction * std::numbers::pi / 180.0);
}

aim intercept_course(double sx, double sy, double shot_speed, double tx, double ty,
                     double target_speed, double target_direction) {
    // Without a positive speed there is no flight time to divide by, so the aim is the target's
    // present position.
    if (shot_speed <= 0) return {point_direction(sx, sy, tx, ty), shot_speed};
    // A shot of speed 10 at a target 100 away flies for 10 steps; a target moving at 2 is then led
    // by 20.
    const double t = std::hypot(tx - sx, ty - sy) / shot_speed;
    const double ax = tx + lengthdir_x(target_speed * t, target_direction);
    const double ay = ty + lengthdir_y(target_speed * t, target_direction);
    return {point_direction(sx, sy, ax, ay), shot_speed};
}

double find_closest_point(double a, double b, double p1, double p2) {
    const double mid = (a + b) / 2;
    return std::fabs(p1 - mid) < std::fabs(p2 - mid) ? p1 : p2;
}

bool is_sprite_in_range(double start, double width, double low, double high) {
    return start + width >= low && start <= high;
}

std::array<double, 2> get_point_xy(const rt::Instance& self, double length, double angle) {
    const double dir = self.image_angle + angle;
    return {self.x + lengthdir_x(length, dir), self.y + lengthdir_y(length, dir)};
}

void destroy_state(rt::Instance& self) {
    // From alpha 1 the calls give 0.8, 0.6 and 0.4, so the third one destroys the instance.
    self.image_alpha -= 0.2;
    if (self.image_alpha <= 0.5) self.destroy();
}

void window_elements::destroy_elements() {
    // The list is moved out first, so an element added while the others are being destroyed cannot
    // disturb this walk.
    auto list = std::move(list_windows_elements);
    list_windows_elements.clear();
    for (const rt::Ref<>& r : list) r.with([](rt::Instance& i) { i.destroy(); });
}

var_ref var_ref_inst(rt::Instance& inst, std::string varname) {
    rt::Ref<> ref(&inst);
    return {[ref, varname] {
                const rt::Instance* i = ref.get();
                return i ? i->get(varname) : rt::Value();
            },
            [ref, varname](const rt::Value& v) { ref.with([&](rt::Instance& i) { i.set(varname, v); }); }};
}

// Holds a plain pointer to the game, so the reference must not outlive it.
var_ref var_ref_global(rt::Game& game, std::string name) {
    rt::Game* g = &game;
    return {[g, name] { return g->globals().get(name); },
            [g, name](const rt::Value& v) { g->globals().set(name, v); }};
}

// Keeps the address of the list value itself, which must stay alive and in place as long as the
// reference is used. A write past the end is dropped and does not grow the list.
var_ref var_ref_list(rt::Value& list, std::size_t index) {
    rt::Value* l = &list;
    return {[l, index] { return l->at(index); },
            [l, index](const rt::Value& v) {
                if (rt::ValueList* p = l->list_ptr(); p && index < p->size()) (*p)[index] = v;
            }};
}

// Has the same lifetime rule as var_ref_list: the map value must outlive the reference.
var_ref var_ref_map(rt::Value& map, std::string key) {
    rt::Value* m = &map;
    return {[m, key] { return m->get(key); },
            [m, key](const rt::Value& v) { m->as_map().set(key, v); }};
}
