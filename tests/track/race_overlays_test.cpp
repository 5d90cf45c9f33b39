// The race room's overlays: the red flash, the damage numbers, the coin counter and its glide,
// and the pause backdrop, as the controller draws them.
#include "track/race_room_fixture.h"

#include "core/blur_area_draw.h"
#include "track/race_overlays.h"
#include "vehicle/car_damage.h"
#include "vehicle/truck_state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace race_room_test;

TEST(DamageNumbers, TextColourAndSizeFollowTheAmount) {
    struct Case {
        double amount;
        const char* text;
        int colour;
        double size;  // at animation size 1
    } cases[] = {
        {0.0004, "0", 0, 0.6 * (1 + 0.04 / 6)},
        {0.009, "9", 0, 0.6 * (1 + 0.9 / 6)},
        {0.012, "12", 1, 0.6 * 1.2},
        {0.025, "25", 2, 0.6 * (1 + 2.5 / 6)},
        {0.049, "49", 3, 0.6 * 1.8},  // 1 + 4.9 / 6 is held to 1.8
        {0.05, "50", 4, 0.6 * 1.8},
        {0.3, "300", 4, 0.6 * 1.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(damage_number_text(c.amount), c.text);
        EXPECT_EQ(damage_number_colour(c.amount), c.colour);
        EXPECT_NEAR(damage_number_scale(c.amount, 1), c.size, 1e-9);
    }
    EXPECT_EQ(damage_number_colours[1], 767715);
    EXPECT_EQ(damage_number_colours[4], 863227);
}

struct Overlays : ::testing::Test, RaceRoomGame {
    void SetUp() override {
        level(1, flat_level);
        enter(1);
        ASSERT_NE(gen(), nullptr);
    }
    std::vector<rt::DrawCommand> glyphs(const std::vector<rt::DrawCommand>& cmds) {
        std::vector<rt::DrawCommand> out;
        for (const auto& c : cmds)
            if (c.name == "spr_numbers_dammage") out.push_back(c);
        return out;
    }
};

TEST_F(Overlays, AFlashRisesAlmostToItsTargetThenFadesAndIsDrawnOnlyWhileStrong) {
    glob().alpha_vinyetka_to = 1;
    double highest = 0;
    int drawn = 0, frames_to_zero_target = -1;
    for (int f = 0; f < 60; ++f) {
        const auto cmds = frame();
        highest = std::max(highest, glob().alpha_vinyetka);
        if (frames_to_zero_target < 0 && glob().alpha_vinyetka_to == 0) frames_to_zero_target = f;
        const bool strong = glob().alpha_vinyetka > 0.05;
        const auto it = std::find_if(cmds.begin(), cmds.end(), [](const rt::DrawCommand& c) { return c.name == "spr_vinyetka"; });
        EXPECT_EQ(it != cmds.end(), strong) << "frame " << f;
        if (it != cmds.end()) {
            ++drawn;
            EXPECT_EQ(it->colour, 0x0000FF);
            EXPECT_NEAR(it->alpha, glob().alpha_vinyetka * 0.5, 1e-9);
        }
    }
    EXPECT_GE(highest, 0.95);
    EXPECT_GT(frames_to_zero_target, 0);
    EXPECT_LE(glob().alpha_vinyetka, 0.05);
    EXPECT_GT(drawn, 3);
}

TEST_F(Overlays, DamageNumbersShowTheirDigitsInTheirColourAndRunOut) {
    glob().health_precent = 1;
    set_damage_car(G(), 0.012);
    auto g = glyphs(frame());
    ASSERT_EQ(g.size(), 3u);  // the sign, "1", "2"
    EXPECT_EQ(g[0].frame, 11);
    EXPECT_EQ(g[1].frame, 1);
    EXPECT_EQ(g[2].frame, 2);
    for (const auto& c : g) EXPECT_EQ(c.colour, 767715);
    // Digits stand 48 glyph widths apart at the number's scale.
    EXPECT_NEAR(g[2].x - g[1].x, 48 * g[1].xscale, 1e-6);

    // A heavier hit in a record of its own at the same point of the animation: 1.5 times the
    // size, in the colour of the heaviest hits.
    frame();
    auto& list = truck_state_of(G()).car_destroy_precent_list;
    list.back()[5] = 1;
    set_damage_car(G(), 0.05);
    ASSERT_EQ(list.size(), 2u);
    list.back()[0] = list.front()[0];
    g = glyphs(frame());
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].colour, 863227);  // the newest is drawn first
    EXPECT_NEAR(g[0].xscale / g[3].xscale, 1.8 / 1.2, 1e-6);

    // Left alone, a number runs to 0.6, waits for its hold and runs out: gone after some 90
    // drawn frames, whatever the frame rate.
    list.clear();
    set_damage_car(G(), 0.02);
    int frames = 0;
    while (!list.empty() && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_GE(frames, 85);
    EXPECT_LE(frames, 92);
}

TEST_F(Overlays, AHitTooSmallToShowDrawsNothingAndGoes) {
    glob().health_precent = 1;
    set_damage_car(G(), 0.0004);
    EXPECT_TRUE(glyphs(frame()).empty());
    frame();
    EXPECT_TRUE(truck_state_of(G()).car_destroy_precent_list.empty());
}

TEST_F(Overlays, TheCoinCounterCountsSmoothlyBothWaysAndHoldsWhilePaused) {
    rt::Value& save = glob().gameProgress;
    track_generation* tg = gen();
    tg->prew_value_money = 0;
    save["money"] = 1000;
    frame();
    const double after_one = tg->prew_value_money;
    EXPECT_GT(after_one, 0);
    EXPECT_LT(after_one, 1000);

    tg->draw_pause_menu_spr = 1;
    const auto paused = frame();
    EXPECT_EQ(tg->prew_value_money, after_one);
    EXPECT_EQ(count_sprite(paused, "spr_coin_icon"), 0);
    tg->draw_pause_menu_spr = 0;

    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(tg->prew_value_money, 1000);
    // Spent coins count down to the exact amount, not to one coin more.
    save["money"] = 100;
    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(tg->prew_value_money, 100);
    EXPECT_GT(count_sprite(frame(), "spr_coin_icon"), 0);
}

TEST_F(Overlays, AfterStartTheCounterGlidesToTheCornerIn22Steps) {
    track_generation* tg = gen();
    tg->pos_draw_money_x = 32;
    tg->pos_draw_money_y = 60;
    tg->scale_draw_money = 0.7;
    int steps = 1;
    while (tg->glide_money_counter()) ++steps;
    EXPECT_EQ(steps, 22);
    EXPECT_NEAR(tg->pos_draw_money_x, 42, 0.2);
    EXPECT_NEAR(tg->pos_draw_money_y, 35, 0.2);
    EXPECT_NEAR(tg->scale_draw_money, 0.5, 0.02);
}

// Another overlay that also asks for the backdrop in the same frame.
class second_overlay : public rt::Instance {
    RT_OBJECT(second_overlay, rt::Instance)
public:
    void on_gui_draw_begin() override { draw_dimmed_backdrop(game()); }
};

TEST_F(Overlays, ThePauseBackdropIsDrawnOnceAFrameAndOnlyWhilePaused) {
    G().create<second_overlay>(0, 0, 100);
    const int tint = static_cast<int>(glob().gray_color_blackout);
    auto backdrops = [&](const std::vector<rt::DrawCommand>& cmds) {
        return std::count_if(cmds.begin(), cmds.end(), [&](const rt::DrawCommand& c) { return c.op == "surface" && c.colour == tint; });
    };
    gen()->draw_pause_menu_spr = 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(backdrops(frame()), 1);
    gen()->draw_pause_menu_spr = 0;
    G().each<second_overlay>([](second_overlay& o) { o.destroy(); });
    step();
    EXPECT_EQ(backdrops(frame()), 0);
}

}  // namespace
