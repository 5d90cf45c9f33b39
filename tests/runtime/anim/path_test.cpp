/*
 * Checks rt::SmoothPath, a curve through given points that is read by share of its length from 0
 * to 1, and rt::PathStore, which hands out integer handles to paths. The curve tests compare
 * samples with lines and arcs of known length; the rest feed in empty, repeated, non-finite and
 * huge points and dead handles.
 */
#include "runtime/anim/path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SmoothPath, StraightLineHasExactLengthAndPositions) {
    rt::SmoothPath p;
    p.add_point(0, 0);
    p.add_point(100, 0);
    p.add_point(300, 0);
    EXPECT_NEAR(p.length(), 300, 1e-9);
    // The points are unevenly spaced, so half the length (150) differs from the middle point
    // (100): position follows length, not point numbers.
    EXPECT_NEAR(p.x_at(0.5), 150, 1e-6);
    EXPECT_NEAR(p.y_at(0.5), 0, 1e-9);
    // Outside 0..1 the ends hold (the road samples up to 1.01).
    EXPECT_DOUBLE_EQ(p.x_at(-1), 0);
    EXPECT_DOUBLE_EQ(p.x_at(1.01), 300);
}

TEST(SmoothPath, CurvePassesThroughEveryPointAndSamplesEvenlyEvery2px) {
    rt::SmoothPath p;
    const double pts[][2] = {{0, 400}, {150, 380}, {260, 300}, {400, 330}, {420, 340}, {700, 200}};
    for (auto& q : pts) p.add_point(q[0], q[1]);
    const double len = p.length();
    ASSERT_GT(len, 700);
    double best[6] = {1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
    double px = p.x_at(0), py = p.y_at(0);
    best[0] = std::hypot(px - pts[0][0], py - pts[0][1]);
    for (double t = 2 / len; t <= 1; t += 2 / len) {
        double x, y;
        p.position_at(t, x, y);
        const double step = std::hypot(x - px, y - py);
        EXPECT_NEAR(step, 2, 0.05) << "at t " << t;
        for (int i = 0; i < 6; ++i) best[i] = std::min(best[i], std::hypot(x - pts[i][0], y - pts[i][1]));
        px = x, py = y;
    }
    // Samples lie 2 px apart, so the nearest is about 1 px or less from a point the curve passes
    // through; 1.5 leaves some room.
    for (int i = 0; i < 6; ++i) EXPECT_LT(best[i], 1.5) << "point " << i;
}

TEST(SmoothPath, ArcLengthFollowsTheCurve) {
    rt::SmoothPath p;
    const double r = 500;
    for (int i = 0; i <= 8; ++i) {
        const double a = i * 3.14159265358979 / 16;  // a quarter circle in 8 spans
        p.add_point(r * std::cos(a), r * std::sin(a));
    }
    // Eight straight chords would add up to 8 * 1000 * sin(pi / 32) = 784.14 against an arc of
    // 785.40, so a tolerance of 1 fails if length is measured straight between the points instead
    // of along the curve.
    EXPECT_NEAR(p.length(), 3.14159265358979 * r / 2, 1.0);
    // Halfway along the length is halfway round the arc.
    EXPECT_NEAR(std::atan2(p.y_at(0.5), p.x_at(0.5)), 3.14159265358979 / 4, 0.005);
}

TEST(SmoothPath, DegenerateInputStaysFinite) {
    rt::SmoothPath p;
    EXPECT_EQ(p.length(), 0);
    EXPECT_EQ(p.x_at(0.5), 0);
    p.add_point(5, 7);
    EXPECT_EQ(p.length(), 0);
    EXPECT_EQ(p.x_at(0.5), 5);
    EXPECT_EQ(p.y_at(0.5), 7);
    // Makes a span of length 0, where dividing by that length would give a NaN.
    p.add_point(5, 7);  // a repeated point
    p.add_point(std::nan(""), 1);  // refused
    p.add_point(15, 7);
    EXPECT_EQ(p.point_count(), 3);
    EXPECT_NEAR(p.length(), 10, 1e-9);
    EXPECT_TRUE(std::isfinite(p.x_at(0.3)));
    p.clear();
    EXPECT_EQ(p.point_count(), 0);
    EXPECT_EQ(p.length(), 0);
}

// A span longer than an int can count is sampled like any long one, not for ever.
TEST(SmoothPath, AHugeSpanIsSampledInBoundedPieces) {
    rt::SmoothPath p;
    p.add_point(0, 500);
    // Squaring this distance would exceed the range of a double, so the length must not come from
    // a plain sqrt(dx * dx + dy * dy).
    p.add_point(6.4e302, 500);
    EXPECT_NEAR(p.length(), 6.4e302, 1e290);
    EXPECT_NEAR(p.x_at(0.5), 3.2e302, 1e300);
}

TEST(PathStore, HandlesThatNameNothingDoNothing) {
    rt::PathStore store;
    const int a = store.create();
    const int b = store.create();
    EXPECT_NE(a, b);
    ASSERT_NE(store.get(a), nullptr);
    store.get(a)->add_point(1, 2);
    store.destroy(a);
    EXPECT_FALSE(store.exists(a));
    EXPECT_EQ(store.get(a), nullptr);
    store.destroy(a);
    store.destroy(-1);
    EXPECT_EQ(store.get(-4), nullptr);
    EXPECT_TRUE(store.exists(b));
}

}  // namespace
