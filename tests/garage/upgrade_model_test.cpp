/*
 * Checks how a save's upgrade state maps to a single index per part, and how upgrade steps move
 * that index. The first test compares hand-built saves with known indices; the second starts each
 * part at zero and applies steps until the part is finished, expecting the index to follow one by
 * one. Both build their saves with the save helper, whose engine and nitro values are fixed and
 * not zero.
 */
#include "garage/upgrade_model.h"

#include <gtest/gtest.h>

namespace {

// The fixed engine and nitro values give the same indices in every case: 1 * 6 + 3 = 9 and 2 * 6 +
// 5 = 17.
rt::Value save(int car, int body, int wl, int wi, int gun, int gl) {
    rt::Value s = rt::Value::map();
    s["body"]["number"] = car;
    s["body"]["level"] = body;
    s["wheels"]["level"] = wl;
    s["wheels"]["intermediate"] = wi;
    s["engine"]["level"] = 1;
    s["engine"]["intermediate"] = 3;
    s["nitro"]["level"] = 2;
    s["nitro"]["intermediate"] = 5;
    s["gun"]["number"] = gun;
    s["gun"]["level"] = gl;
    return s;
}

struct IndexCase {
    rt::Value save;
    int body, wheels, gun;
    const char* shown;
};

}  // namespace

TEST(UpgradeModel, StateIndexForSaveMaps) {
    // Wheels count six steps per level, and guns six levels per gun: gun 1 at level 5 is 11, gun 2
    // at level 0 is 12. Car 1 has only levels 0 and 1, so car 2 begins at 2, while car 4 runs from
    // 14 to 19. The shown name is "body" at a car's last level, where the next step changes the
    // car, and at the very end.
    const IndexCase cases[] = {
        {save(1, 0, 0, 0, 0, 0), 0, 0, 0, "armor"},
        {save(1, 1, 0, 5, 1, 5), 1, 5, 11, "body"},
        {save(2, 0, 1, 0, 2, 0), 2, 6, 12, "armor"},
        {save(3, 5, 2, 5, 2, 5), 13, 17, 17, "body"},
        {save(4, 0, 0, 3, 0, 4), 14, 3, 4, "armor"},
        {save(4, 5, 0, 0, 0, 0), 19, 0, 0, "body"},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.save.to_display());
        EXPECT_EQ(get_level_detail(c.save, "body"), c.body);
        EXPECT_EQ(get_level_detail(c.save, "armor"), c.body);
        EXPECT_EQ(get_level_detail(c.save, "wheels"), c.wheels);
        EXPECT_EQ(get_level_detail(c.save, "gun"), c.gun);
        EXPECT_EQ(get_level_detail(c.save, "engine"), 9);
        EXPECT_EQ(get_level_detail(c.save, "nitro"), 17);
        // "wheel" is not a part name; an unknown part reads as 0.
        EXPECT_EQ(get_level_detail(c.save, "wheel"), 0);
        EXPECT_EQ(body_shown_as(c.save), c.shown);
    }
    // A fresh save has nothing yet: every index is 0, but the body reads car 1.
    rt::Value fresh = rt::Value::map();
    fresh["body"]["number"] = 1;
    for (const char* p : {"engine", "wheels", "nitro", "gun", "body"}) EXPECT_EQ(get_level_detail(fresh, p), 0) << p;
}

TEST(UpgradeModel, EveryStepRaisesTheIndexByOneUpToTheMaximum) {
    for (const char* part : {"engine", "wheels", "nitro", "gun", "body"}) {
        SCOPED_TRACE(part);
        rt::Value s = save(1, 0, 0, 0, 0, 0);
        // The helper presets these two parts, so they are cleared for the loop to count from index
        // 0.
        s["engine"]["level"] = 0;
        s["engine"]["intermediate"] = 0;
        s["nitro"]["level"] = 0;
        s["nitro"]["intermediate"] = 0;
        for (int i = 0; i < max_level_detail(part); ++i) {
            ASSERT_FALSE(upgrade_finished(s, part));
            ASSERT_TRUE(apply_upgrade_step(s, part));
            ASSERT_EQ(get_level_detail(s, part), i + 1);
        }
        EXPECT_TRUE(upgrade_finished(s, part));
        // A refused step must leave the save exactly as it was, not merely return false.
        const rt::Value before = s;
        EXPECT_FALSE(apply_upgrade_step(s, part));
        EXPECT_EQ(s, before);
    }
    // The step out of a body's last armour level is the next body.
    rt::Value s = save(3, 5, 0, 0, 0, 0);
    apply_upgrade_step(s, "body");
    EXPECT_EQ(s.get("body").get("number").num(), 4);
    EXPECT_EQ(s.get("body").get("level").num(), 0);
    EXPECT_FALSE(apply_upgrade_step(s, "wheel"));
}
