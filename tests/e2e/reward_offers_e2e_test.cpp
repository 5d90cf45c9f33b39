// The repair offer as a player sees it, the real program headless: the race behind the window
// stands still and dimmed while the window's countdown runs, and the "SKIP" link still ends
// the race, which is then drawn live again.
#include "e2e/e2e_util.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

struct Box {
    int x0, y0, x1, y1;
};

int pixels_differing(const rt::Image& a, const rt::Image& b, Box r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y));
    return n;
}

double brightness(const rt::Image& img, Box r) {
    double sum = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) sum += img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2];
    return sum / ((r.x1 - r.x0) * (r.y1 - r.y0) * 3.0);
}

using RepairOffer = Session;

TEST_F(RepairOffer, TheRaceBehindStandsStillAndDimmedWhileTheCountdownRunsAndSkipEndsIt) {
    // Developer key K wrecks the truck on the road; the "SKIP" link is under the video button.
    const std::string taps = "30 down 0 180 705\n32 up 0 180 705\n100 key K\n101 keyup K\n"
                             "200 down 0 716 570\n202 up 0 716 570\n";
    const auto d = run("offer", taps, 230, {190, 230}, {130, 190, 230}, "--dev");
    EXPECT_EQ(d[0].get("instances").get("reward_health_get_bg").num(0), 1);
    EXPECT_EQ(d[1].get("instances").get("reward_health_get_bg").num(0), 0);
    EXPECT_EQ(d[1].get("globals").get("show_destroy_car_screen").num(0), 1);

    const rt::Image early = shot("offer", 130), late = shot("offer", 190), after = shot("offer", 230);
    ASSERT_FALSE(early.empty() || late.empty() || after.empty());
    // Right of the window: sky with drifting clouds, hills, road and the pause button.
    const Box race{880, 0, 1280, 560};
    const Box bar{500, 375, 790, 400};  // the countdown bar in the window
    EXPECT_EQ(pixels_differing(early, late, race), 0);
    EXPECT_GT(pixels_differing(early, late, bar), 100);
    EXPECT_LT(brightness(late, race), 0.6 * brightness(after, race));
    EXPECT_GT(pixels_differing(late, after, race), 10000);
}

}  // namespace
