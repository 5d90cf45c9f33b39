/*
 * Checks animation curves, first built in memory and then loaded from JSON by a CurveLibrary. A
 * curve finds a channel by index or name, holds the position within 0 to 1 and interpolates
 * between the channel's points. The library numbers the good curves in the order they are read,
 * skips bad ones with a log line and reports a repeated failure once. The file tests set the
 * library's root to a scratch folder before they load.
 */
#include "runtime/anim/curve.h"

#include "anim_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// "size" peaks at 2 and ends at 1, so holding the last value can be told from holding the highest.
// "alpha" falls throughout over unevenly spaced points.
rt::AnimCurve two_channels() {
    rt::AnimCurve c;
    c.name = "ac_test";
    c.channels.push_back({"size", rt::CurveKind::linear, {{0, 0}, {0.5, 2}, {1, 1}}});
    c.channels.push_back({"alpha", rt::CurveKind::smooth, {{0, 1}, {0.3, 0.8}, {0.7, 0.4}, {1, 0}}});
    return c;
}

TEST(Curve, LinearChannelAndClampingOutsideZeroToOne) {
    const rt::AnimCurve c = two_channels();
    // 0.25 is half way from 0 to 2 and gives 1; 0.75 is half way from 2 to 1 and gives 1.5. 8 /
    // 7.5 is about 1.07, past the end, so the last value holds.
    struct Case { double pos, want; };
    for (Case k : {Case{-0.5, 0}, {0, 0}, {0.25, 1}, {0.5, 2}, {0.75, 1.5}, {1, 1},
                   {8 / 7.5, 1}, {1.01, 1}, {1e9, 1}})
        EXPECT_DOUBLE_EQ(c.evaluate(0, k.pos), k.want) << "at " << k.pos;
}

TEST(Curve, SmoothChannelPassesThroughItsPointsAndIsContinuous) {
    const rt::AnimCurve c = two_channels();
    for (const rt::CurvePoint& p : c.channels[1].points)
        EXPECT_NEAR(c.evaluate("alpha", p.x), p.y, 1e-12);
    double prev = c.evaluate(1, 0);
    // The curve falls by 1 over 1000 steps, about 0.001 a step. The limit of 0.01 leaves room for
    // steeper parts but catches a jump, and the second check catches an overshoot between points.
    for (int i = 1; i <= 1000; ++i) {
        const double v = c.evaluate(1, i / 1000.0);
        EXPECT_LT(std::fabs(v - prev), 0.01) << "jump at " << i;
        EXPECT_LE(v, prev + 1e-12) << "falling points give a falling curve, at " << i;
        prev = v;
    }
    EXPECT_DOUBLE_EQ(c.evaluate(1, 1.2), 0);
    // A position that is not a number reads as the start of the curve, where "alpha" is 1.
    EXPECT_DOUBLE_EQ(c.evaluate(1, std::nan("")), 1);
}

TEST(Curve, ChannelsByIndexAndNameAndMissingOnesReadZero) {
    const rt::AnimCurve c = two_channels();
    EXPECT_EQ(c.channel_count(), 2);
    EXPECT_EQ(c.channel_index("alpha"), 1);
    EXPECT_EQ(c.channel_index("nope"), -1);
    // Both lookups have to give the same channel object, not just equal values.
    EXPECT_EQ(c.channel(1), c.channel("alpha"));
    EXPECT_EQ(c.channel(2), nullptr);
    EXPECT_EQ(c.channel(-1), nullptr);
    EXPECT_DOUBLE_EQ(c.evaluate(5, 0.5), 0);
    EXPECT_DOUBLE_EQ(c.evaluate("nope", 0.5), 0);
}

TEST(CurveLibrary, LoadsFilesInOrderAndSkipsBadEntries) {
    anim_test::ScratchDir dir("curves");
    // The second curve has a point with one number and the third has no name, so two of the four
    // remain.
    dir.write("curves/a.json", R"({"curves": [
        {"name": "ac_one", "channels": [{"name": "click", "points": [[0, 0], [1, 10]]}]},
        {"name": "ac_bad", "channels": [{"name": "x", "points": [[0]]}]},
        {"channels": [{"points": [[0, 0]]}]},
        {"name": "ac_two", "channels": [{"type": "smooth", "points": [[1, 3], [0, 1]]}]}]})");
    rt::Log log;
    anim_test::LogCapture cap(log);
    rt::CurveLibrary lib(log);
    lib.set_root(dir.root());
    ASSERT_TRUE(lib.load_file("curves/a.json"));
    EXPECT_EQ(lib.count(), 2);
    EXPECT_EQ(lib.index_of("ac_one"), 0);
    // A skipped entry takes no index: "ac_two" stands fourth in the file but gets 1.
    EXPECT_EQ(lib.index_of("ac_two"), 1);
    EXPECT_FALSE(lib.exists("ac_bad"));
    EXPECT_EQ(cap.count_containing("ac_bad"), 1);
    // Linear from 0 to 10, so 0.3 gives 3.
    EXPECT_DOUBLE_EQ(lib.find("ac_one")->evaluate("click", 0.3), 3);
    // Points given out of order are sorted; the unnamed channel gets a default name.
    EXPECT_DOUBLE_EQ(lib.get(1)->evaluate(0, 0), 1);
    EXPECT_EQ(lib.get(1)->channels[0].name, "curve1");
}

TEST(CurveLibrary, FailuresAreReportedOnceAndLeaveNothingBehind) {
    anim_test::ScratchDir dir("curves_bad");
    dir.write("broken.json", "{\"curves\": [");
    dir.write("nolist.json", "{\"other\": 1}");
    rt::Log log;
    anim_test::LogCapture cap(log);
    rt::CurveLibrary lib(log);
    lib.set_root(dir.root());
    // Three rounds, so the counts below show that a repeated failure still returns false or null
    // but is logged only the first time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(lib.load_file("missing.json"));
        EXPECT_FALSE(lib.load_file("broken.json"));
        EXPECT_FALSE(lib.load_file("nolist.json"));
        // A path that leads out of the root is refused, which is logged in other words than a
        // missing file.
        EXPECT_FALSE(lib.load_file("../outside.json"));
        EXPECT_EQ(lib.find("ac_none"), nullptr);
    }
    EXPECT_EQ(lib.count(), 0);
    EXPECT_EQ(cap.count_containing("missing.json"), 1);
    EXPECT_EQ(cap.count_containing("broken.json"), 1);
    EXPECT_EQ(cap.count_containing("nolist.json"), 1);
    EXPECT_EQ(cap.count_containing("refused"), 1);
    EXPECT_EQ(cap.count_containing("ac_none"), 1);
    // With nothing loaded, index 0 is out of range too and gives null, like a negative one.
    EXPECT_EQ(lib.get(0), nullptr);
    EXPECT_EQ(lib.get(-1), nullptr);
}

}  // namespace
