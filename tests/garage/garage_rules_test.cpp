// The garage's rules that need no scene: the camera's view height, the level digits, the step
// sounds and the price table's refusal.
#include "core/data_files.h"
#include "garage/frame_upgrade.h"
#include "garage/garage_prices.h"
#include "garage/main_draw_garage.h"

#include <gtest/gtest.h>

// Both numbers fit 0.35 of the argument with a floor under it: 1400 gives 490, while 805 would
// give 281.75 and is raised to 420.
TEST(GarageFraming, ViewHeightHasAFloorOf420) {
    EXPECT_DOUBLE_EQ(garage_view_height(805), 420);
    EXPECT_DOUBLE_EQ(garage_view_height(1400), 490);
}

// Each entry holds the digit's centre x at 0, the digit itself at 2 and the scale at 3. With cells
// of 64 by 80 in a box of 200 by 110 the height sets the limit: a scale of 110 / 80 = 1.375 makes
// two digits 176 wide, still under 200.
TEST(GarageDigits, OneAndTwoDigitsFitTheirBox) {
    for (double level : {7.0, 12.0}) {
        const auto d = garage_level_digits(0, -60, level, 64, 80);
        ASSERT_EQ(d.size(), level < 10 ? 1u : 2u);
        const double s = d[0][3];
        const double width = 64 * s * static_cast<double>(d.size());
        EXPECT_LE(width, 200 + 1e-9);
        EXPECT_LE(80 * s, 110 + 1e-9);
        EXPECT_NEAR(d.front()[0] - 32 * s, -width / 2, 1e-9);  // centred on the garage
        EXPECT_EQ(d.back()[2], level < 10 ? 7 : 2);
    }
}

// The save is the state before the step is bought: intermediate 4 moves on with the plain sound, 5
// at level 1 is the last step of its tier, and 5 at level 2 has nothing left to buy, so the name
// is empty. The armor row has only a body entry in its save, so that part name must read it.
TEST(UpgradeStepSound, TierUpAtTheTierChangeAndBodyOneSwapped) {
    auto save = [](const char* part, rt::ValueMap m) {
        rt::Value v = rt::Value::map();
        v[part] = rt::Value(std::move(m));
        return v;
    };
    struct row {
        rt::Value save;
        const char* part;
        const char* sound;
    } rows[] = {
        {save("engine", {{"level", 0}, {"intermediate", 4}}), "engine", "snd_upgrade"},
        {save("engine", {{"level", 1}, {"intermediate", 5}}), "engine", "snd_upgrade_tier_up"},
        {save("engine", {{"level", 2}, {"intermediate", 5}}), "engine", ""},
        {save("gun", {{"number", 0}, {"level", 5}}), "gun", "snd_upgrade_tier_up"},
        {save("gun", {{"number", 1}, {"level", 2}}), "gun", "snd_upgrade"},
        {save("body", {{"number", 1}, {"level", 0}}), "armor", "snd_upgrade_tier_up"},
        {save("body", {{"number", 1}, {"level", 1}}), "body", "snd_upgrade"},
        {save("body", {{"number", 3}, {"level", 5}}), "body", "snd_upgrade_tier_up"},
        {save("body", {{"number", 4}, {"level", 5}}), "body", ""},
    };
    for (const row& r : rows) EXPECT_EQ(upgrade_step_sound(r.save, r.part), r.sound) << r.part;
}

TEST(GaragePrices, AShortOrNonNumericTableIsRefusedWhole) {
    std::string good = "body,engine,gun,nitro,wheels,health\n";
    for (int i = 0; i < 20; ++i) good += "100,100,100,100,100,1000\n";
    EXPECT_TRUE(price_table_usable(price_table_from_text(good, nullptr)));
    std::string short_table = "body,engine,gun,nitro,wheels,health\n100,100,100,100,100,1000\n";
    EXPECT_FALSE(price_table_usable(price_table_from_text(short_table, nullptr)));
    std::string bad = good;
    bad.replace(bad.find("100,100,100,100,100,1000"), 3, "abc");
    std::vector<std::string> problems;
    EXPECT_FALSE(price_table_usable(price_table_from_text(bad, &problems)));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("line 2"), std::string::npos) << problems.front();
    EXPECT_FALSE(price_table_usable(rt::Value::list()));
}
