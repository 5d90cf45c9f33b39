// Citizens to rescue: the panel's slots, the edge pointer, and a rescue that counts once its
// icon has arrived.
#include "track/race_room_fixture.h"

#include "core/castomize_decoration.h"
#include "core/graphics_helpers.h"
#include "core/tween_manager.h"
#include "track/charachers_collect.h"
#include "track/special_charcher.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace race_room_test;

// Citizens on a flat road at y 440, of types 0, 1, 2, 0, ... in turn.
std::string rescue_level(const std::vector<double>& xs) {
    std::string c;
    for (std::size_t i = 0; i < xs.size(); ++i)
        c += (c.empty() ? "" : ", ") + std::string("[") + rt::Value::number_text(xs[i]) + ", 440, -20, " +
             std::to_string(i % 3) + "]";
    return R"({"roads": [[-2048, [[-2048, 440], [30000, 440]], 1, 10]], "finish": [[28000, 400, 50]], "charchers_city": [)" + c +
           "]}";
}

struct Citizens : ::testing::Test, RaceRoomGame {
    void race(const std::vector<double>& xs) {
        level(1, rescue_level(xs));
        enter(1, {{"player_hear_help_charcher", 1}}, true);
        step(30);
    }
    charachers_collect* panel() { return G().first<charachers_collect>(); }
};

TEST_F(Citizens, EachIsTheLevelMapsFigureOfItsTypeWavingOnTheRoadBelowItsArrow) {
    with_skeletons = true;
    race({5000, 5600, 6200});
    rt::SkeletonSystem* sk = G().service<rt::SkeletonSystem>();
    ASSERT_NE(sk, nullptr);
    int seen = 0;
    G().each<special_charcher>([&](special_charcher& c) {
        SCOPED_TRACE(c.xstart);
        ++seen;
        const rt::SkeletonData* d = sk->data(sk->skeleton_of(c));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, "spr_character_desert_" + std::to_string(c.kind()));
        EXPECT_EQ(sk->animation_get(c), "idle");
        // Feet on the road, a grown-up's height, the head clear of the arrow's tip at 190 px.
        const rt::Bounds b = sk->bounds(c);
        ASSERT_FALSE(b.empty);
        EXPECT_NEAR(b.bottom, 440, 8);
        EXPECT_GT(440 - b.top, 120);
        EXPECT_LT(440 - b.top, 185);
        EXPECT_LT(b.right - b.left, 120);
    });
    EXPECT_EQ(seen, 3);
    // The map and the race share one loaded copy of each figure.
    EXPECT_EQ(sk->find("spr_character_desert_0"), skeleton_named(G(), "spr_character_desert_0"));

    // It waves: the pose moves from frame to frame, and each is drawn part by part.
    special_charcher* c = G().first<special_charcher>();
    const double before = sk->frame_get(*c);
    c->x = glob().cam0_x + glob().cam0_width / 2;
    const auto cmds = frame();
    EXPECT_NE(sk->frame_get(*c), before);
    const int page = sk->data(sk->skeleton_of(*c))->pages.at(0).sprite;
    int parts = 0;
    for (const rt::DrawCommand& cmd : cmds) parts += cmd.op == "sprite_part" && cmd.id == page;
    EXPECT_EQ(parts, 6);
    EXPECT_EQ(count_sprite(cmds, "spr_tip_citizen"), 3);
}

TEST_F(Citizens, ThePanelHasASlotForEachCitizenFromThreeToEight) {
    for (const auto& [n, slots] : {std::pair{1, 3}, std::pair{2, 3}, std::pair{8, 8}, std::pair{9, 8}}) {
        SCOPED_TRACE(n);
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) xs.push_back(5000 + 500 * i);
        race(xs);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->image_index, slots - 3);
        EXPECT_EQ(panel()->x, glob().view_width / 2 - charachers_collect::centring_shift(slots - 3));
        const auto cmds = frame();
        EXPECT_EQ(count_sprite(cmds, "spr_cityzen_slot_empty"), slots);
        EXPECT_EQ(count_sprite(cmds, "spr_cityzen_frame"), 1);
        // While the world stands still the panel and its pointer hide.
        glob().now_paused = 1;
        EXPECT_EQ(count_sprite(frame(), "spr_cityzen_frame"), 0);
        glob().now_paused = 0;
    }
}

TEST_F(Citizens, ThePointerShowsTheNearestCitizenAheadOnlyWhenItIsOutOfSight) {
    race({200, 7000, 12000});
    // The nearest ahead (7000) is out of sight: the pointer, within its band of the screen.
    auto cursor = [&] {
        const auto cmds = frame();
        for (const auto& c : cmds)
            if (c.name == "spr_citizen_cursor") return std::optional<rt::DrawCommand>(c);
        return std::optional<rt::DrawCommand>();
    };
    auto c = cursor();
    ASSERT_TRUE(c);
    EXPECT_GE(c->x, 250);
    EXPECT_LE(c->x, glob().view_width - 100);
    EXPECT_GE(c->y, 180);
    EXPECT_LE(c->y, glob().view_height - 300);
    EXPECT_NEAR(c->xscale, 0.5, 1e-9);

    // On screen, it needs none, though the one beyond is out of sight.
    special_charcher* near = nullptr;
    G().each<special_charcher>([&](special_charcher& s) {
        if (s.xstart == 7000) near = &s;
    });
    ASSERT_NE(near, nullptr);
    near->x = glob().cam0_x + glob().cam0_width / 2;
    near->xstart = glob().car_pos_x + 10;
    EXPECT_FALSE(cursor());

    // Only citizens ahead count: one passed (200) gets no pointer.
    G().each<special_charcher>([&](special_charcher& s) {
        if (s.xstart != 200) s.destroy();
    });
    EXPECT_FALSE(cursor());
}

TEST_F(Citizens, ARescueCountsHalfASecondLaterAndTheNinthFliesToTheEighthSlot) {
    race({6000, 6500});
    special_charcher* c = G().first<special_charcher>();
    ASSERT_NE(c, nullptr);
    c->pickup_characher();
    step();
    EXPECT_EQ(G().count<special_charcher>(), 1u);
    const double half_second = 0.5 * G().room_speed();
    step(static_cast<int>(half_second) - 3);
    EXPECT_EQ(G().globals().num("charachers_collected"), 0);
    step(4);
    EXPECT_EQ(G().globals().num("charachers_collected"), 1);
    EXPECT_EQ(G().count<castomize_decoration>(), 0u);

    G().globals().set("charachers_collected", 8);
    G().first<special_charcher>()->pickup_characher();
    step();
    const castomize_decoration* icon = G().first<castomize_decoration>();
    ASSERT_NE(icon, nullptr);
    const tween_task_constructor* tx = find_tween(G(), tween_key(*icon, "x"));
    const tween_task_constructor* ty = find_tween(G(), tween_key(*icon, "y"));
    ASSERT_TRUE(tx && ty);
    EXPECT_EQ(tx->endValue, panel()->x + 44 + 49 * 7);
    EXPECT_EQ(ty->endValue, panel()->y);
}

}  // namespace
