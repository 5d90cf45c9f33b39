// The shared helpers that carry logic.
#include "support/game_fixture.h"
#include "core/utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Calls the shared helpers with small literal inputs and compares the results with values worked
// out beforehand. The text, list, range, search, rounding, noise and aiming checks need no game.
// The last test does: it adds a room to a TestGame and starts it before creating instances, then
// follows lookups, fading, window cleanup and variable references through objects that are
// destroyed on the way.
TEST(Utils, Padding) {
    EXPECT_EQ(string_pad_left(5, 2, "0"), "05");
    EXPECT_EQ(string_pad_left(123, 2, "0"), "123");
    EXPECT_EQ(string_pad_right("ab", 4, "-"), "ab--");
    EXPECT_EQ(string_pad_left("ü", 3, " "), "  ü");  // characters, not bytes
    EXPECT_EQ(string_pad_left(7, 3, ""), "7");      // no filler: unchanged, never stuck
    EXPECT_EQ(remove_parentheses(rt::Value(rt::ValueList{"a", 1})), "[a,1]");
    // Just the first twelve characters are compared, so the number of further digits stays open.
    EXPECT_EQ(sd_val(1.5).substr(0, 12), "1.5000000000");
}

TEST(Utils, ListSumSkipsWhatIsNotANumber) {
    // The numbers are 1, 2 and 4, at indices 0, 2 and 5; the text, the NaN and the empty value add
    // nothing, not even the addend below.
    const rt::ValueList l = {1, "x", 2, std::nan(""), rt::Value(), 4};
    EXPECT_EQ(list_sum(l), 7);
    EXPECT_EQ(list_sum(l, 1), 10);  // the addend once per summed entry
    // Starting at index 2 drops the 1 and leaves 2 + 4.
    EXPECT_EQ(list_sum(l, 0, 2), 6);
    EXPECT_EQ(list_sum(l, 0, 0, 3), 3);
    // A count of 100 on six entries stops at the end of the list.
    EXPECT_EQ(list_sum(l, 0, 0, 100), 7);
}

TEST(Utils, ManualSortIsStable) {
    // The letters record the original order among equal numbers, so a sort that swapped ties would
    // give d before b or c before a.
    std::vector<std::pair<int, char>> v = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    list_manual_sort(v, [](const auto& a, const auto& b) { return a.first - b.first; });
    const std::vector<std::pair<int, char>> want = {{0, 'e'}, {1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}};
    EXPECT_EQ(v, want);
    std::vector<int> r = {1, 2, 3, 4, 5};
    reverse_list(r);
    EXPECT_EQ(r, (std::vector<int>{5, 4, 3, 2, 1}));
    // The list was reversed in place just above, so exchanging the ends of 5, 4, 3, 2, 1 gives 1,
    // 4, 3, 2, 5.
    EXPECT_EQ(swap_list_elements(r, 0, 4), (std::vector<int>{1, 4, 3, 2, 5}));
}

TEST(Utils, MergeOverlappingRanges) {
    // The input is out of order on purpose: 1-3 and 2-5 join into 1-5 although the later one comes
    // first, and the result is sorted.
    EXPECT_EQ(merge_overlapping_ranges({{7, 8}, {2, 5}, {1, 3}}), (std::vector<range>{{1, 5}, {7, 8}}));
    EXPECT_EQ(merge_overlapping_ranges({{1, 2}, {2, 3}}), (std::vector<range>{{1, 3}}));
    EXPECT_EQ(merge_overlapping_ranges({{1, 10}, {2, 3}}), (std::vector<range>{{1, 10}}));
    EXPECT_TRUE(merge_overlapping_ranges({}).empty());
}

TEST(Utils, Finding) {
    const std::vector<int> a = {5, 1, 7, 1};
    auto eq = [](int v, int e) { return v == e; };
    // The sought value comes first and the element second. Forward from 5, 1, 7, 1 the first
    // element of at least 5 is the 5 itself; backward it is the 7.
    auto at_least = [](int v, int e) { return e >= v; };
    EXPECT_EQ(array_find(a, 5, eq, true), 5) << "backward still reaches index 0";
    EXPECT_EQ(array_find(a, 5, at_least), 5);
    EXPECT_EQ(array_find(a, 5, at_least, true), 7);
    EXPECT_FALSE(array_find(a, 9, eq).has_value());
    EXPECT_TRUE(array_contains(7, a));
    EXPECT_EQ(arr_find_bolvanka(a, 1), 1);
    EXPECT_EQ(arr_find_bolvanka(a, 9), -1);
    // Elements are matched by their text, but the element itself comes back, here the number 2.5.
    EXPECT_EQ(array_string_contains({1, "b", 2.5}, "2.5"), rt::Value(2.5));
    EXPECT_FALSE(array_string_contains({1}, "x").has_value());
    EXPECT_TRUE(equals_all(std::vector<int>{}));
    EXPECT_TRUE(equals_all(std::vector<int>{3}));
    EXPECT_FALSE(equals_all(std::vector<int>{3, 3, 4}));
}

TEST(Utils, Numbers) {
    EXPECT_EQ(round_dec(1.234, 2), 1.23);
    EXPECT_EQ(round_dec(2.6), 3);
    EXPECT_EQ(round_to_nearest(7, 5), 5);
    // A step of 0 returns the value unchanged instead of dividing by it.
    EXPECT_EQ(round_to_nearest(7.3, 0), 7.3);
    EXPECT_EQ(inc_to(4, 5), 5);
    EXPECT_EQ(inc_to(5, 5), 5);
    EXPECT_EQ(find_closest_point(0, 10, 4, 6), 6);  // a tie gives p2
    // Both results fit distances taken from 5, the middle of 0 and 10: 4 and 6 are each 1 away,
    // while 8 is 3 away and loses to 4.
    EXPECT_EQ(find_closest_point(0, 10, 4, 8), 4);
    EXPECT_TRUE(is_sprite_in_range(0, 10, 10, 20));
    EXPECT_FALSE(is_sprite_in_range(0, 9.9, 10, 20));
    // The expected value works out to 125: 216236 % 1000 = 236, plus 230889 is 231125, which
    // leaves 125, and 125 * 86969 again ends in 125.
    EXPECT_EQ(get_persistent_random(3, 4, 1000), ((4 * 54059 % 1000 + 3 * 76963) % 1000) * 86969 % 1000);
}

TEST(Utils, NoiseIsSeededStableAndInRange) {
    for (long long x = -50; x < 50; ++x) {
        const double n = noise(x, 17);
        // The bounds differ because u runs from 0 to 2³¹ - 1 in 1 - u / 2³⁰: u = 0 gives exactly
        // 1, while the largest u stays just above -1.
        EXPECT_GT(n, -1);
        EXPECT_LE(n, 1);
        EXPECT_EQ(n, noise(x, 17));
    }
    EXPECT_NE(noise(3, 1), noise(3, 2));
    // Worked out by hand: x 2, seed 5 give n = 2 + 10 = 12, then 12 ^ (12 << 13) = 98316;
    // t = (98316² mod 2³² × 15731 mod 2³² + 789221) = 1683659669; u = (n × t + 1376312589)
    // mod 2³¹ = 1873258505; noise = 1 - u / 2³⁰. The same way x 3 gives u = 105759999.
    EXPECT_DOUBLE_EQ(noise(2, 5), -799516681.0 / 1073741824);
    EXPECT_DOUBLE_EQ(noise(3, 5), 967981825.0 / 1073741824);
    // Value noise passes through the hashed points, and halfway between two the smooth step
    // is at one half: the mean of the two.
    EXPECT_DOUBLE_EQ(nx_noise(200, 100, 10, 0, 5), 5 * (1 - 799516681.0 / 1073741824));
    // 250 / 100 is 2.5, so the points are 2 and 3: (-799516681 + 967981825) / 2 = 84232572. The 5
    // * (1 + n) maps -1..1 onto 0..10.
    EXPECT_DOUBLE_EQ(nx_noise(250, 100, 10, 0, 5), 5 * (1 + 84232572.0 / 1073741824));
    for (double x = 0; x < 500; x += 7.5) {
        const double v = nx_noise(x, 100, 10, 0, 5);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 10);
    }
}

TEST(Utils, InterceptCourseLeadsAMovingTarget) {
    const aim still = intercept_course(0, 0, 10, 100, 0, 0, 0);
    EXPECT_NEAR(still.direction, 0, 1e-9);
    // Flight time 10 frames; the target moves 5 px a frame straight up (90 degrees).
    const aim lead = intercept_course(0, 0, 10, 100, 0, 5, 90);
    // The 10 frames are the flight to where the target is now, 100 / 10, not along the longer
    // slanted path. The aim point is therefore (100, 50 up), about 26.6 degrees.
    EXPECT_NEAR(lead.direction, std::atan2(50, 100) * 180 / M_PI, 1e-9);
    EXPECT_EQ(lead.speed, 10);
}

class thing : public rt::Instance {
    RT_OBJECT(thing, rt::Instance)
};

TEST(Utils, InstanceHelpers) {
    testing_support::TestGame game;
    rt::RoomDef r;
    r.number = 0;
    r.name = "rm";
    game.add_room(r);
    game.start(0);
    EXPECT_EQ(get_id<thing>(game), rt::no_instance);
    thing* a = game.create<thing>(10, 20);
    thing* b = game.create<thing>();
    b->sprite_index = 4;
    // With two instances alive the later one is returned.
    EXPECT_EQ(get_id<thing>(game), b->id());
    EXPECT_EQ(find_instance_with_sprite<thing>(game, {3, 4}), b);
    EXPECT_EQ(find_instance_with_sprite<thing>(game, {9}), nullptr);
    a->image_angle = 90;
    // The offset (10, 0) turned by 90 degrees points up, so from (10, 20) it lands on (10, 10).
    const auto p = get_point_xy(*a, 10, 0);
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 10, 1e-9);  // up on screen is -y

    // The Ref turns false once its instance is destroyed, which is how the end of the fade is
    // seen; the plain pointer must not be used after the third call.
    rt::Ref<thing> ra(a);
    destroy_state(*a);
    destroy_state(*a);
    EXPECT_TRUE(ra);
    destroy_state(*a);  // alphas 0.8, 0.6, then about 0.4
    EXPECT_FALSE(ra);

    window_elements w;
    w.add_element(game.create<thing>());
    w.add_element(game.create<thing>())->destroy();  // one already gone
    w.destroy_elements();
    // What remains is b: the fade removed a, and the window removed its own element while coping
    // with the one destroyed earlier.
    EXPECT_EQ(game.count<thing>(), 1u);
    EXPECT_TRUE(w.list_windows_elements.empty());

    var_ref vx = var_ref_inst(*b, "x");
    vx.set(42);
    EXPECT_EQ(b->x, 42);
    EXPECT_EQ(vx.get().num(), 42);
    // The reference outlives its instance, so reading must give an empty value and writing must do
    // nothing.
    b->destroy();
    EXPECT_TRUE(vx.get().is_none());
    vx.set(1);  // nothing to write to
    var_ref vg = var_ref_global(game, "level_selected");
    vg.set(3);
    EXPECT_EQ(game.globals().num("level_selected"), 3);
    rt::Value list(rt::ValueList{1, 2});
    var_ref vl = var_ref_list(list, 1);
    vl.set(9);
    EXPECT_EQ(list.at(1).num(), 9);
    var_ref_list(list, 5).set(1);  // past the end: nothing
    EXPECT_EQ(list.size(), 2u);
    rt::Value map = rt::Value::map();
    var_ref_map(map, "k").set("v");
    EXPECT_EQ(map.get("k").text(), "v");
}

}  // namespace
