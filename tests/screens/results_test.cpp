/*
 * Checks the screen shown after a race: how the prize is built and drawn, what is saved, and where
 * the exits lead. The fixture's open() makes the screen with a level, a star count and a prize,
 * and tests then step frames while icons join, the star badge lands and the digits settle.
 * Pressing an exit button counts the reply, picks goto_room_id and starts the coin transfer, with
 * the room changing later. Many checks therefore depend on waiting for the badge before pressing,
 * and for the transfer before reading the wallet. The last test covers the icon layout without a
 * game.
 */
#include "screens_fixture.h"

#include <cmath>

#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"

#include "screens/comics.h"
#include "screens/end_game_background.h"
#include "screens/end_game_buttons.h"
#include "screens/robot_speaker.h"

using namespace screens_test;

namespace {

struct Results : ::testing::Test {
    ScreenGame sg;
    end_game_background* screen = nullptr;

    void SetUp() override {
        sg.glob().list_levels_cost = {800, 950, 1100, 1250};
        sg.glob().levels_exists_n = 3;
        // The wallet starts at 100 rather than 0, so the payment tests can tell coins added to the
        // balance from a balance overwritten by the prize.
        sg.save()["money"] = 100;
        // A race runs with one finger per control: the panel and a button both see a tap.
        sg.g().first<mtPool>()->mt_singleMode = false;
    }
    // Adds n destroyed objects with the same icon and cost. The two lists are parallel, so entry i
    // of one belongs to entry i of the other and both must grow together.
    void kills(int n, double cost) {
        for (int i = 0; i < n; ++i) {
            sg.glob().list_destroyed_object.as_list().emplace_back("spr_coin_icon");
            sg.glob().list_destroyed_object_cost.as_list().emplace_back(cost);
        }
    }
    // level counts from 1, and stars of -1 stands for a lost race. The screen's fields are filled
    // in between its creation and its first step, so that step already works with them;
    // level_selected is set even before the creation.
    void open(double level, double stars, double prize, const std::string& reason = "") {
        sg.glob().level_selected = level;
        screen = sg.g().create<end_game_background>(640, 360, -15000);
        screen->stars_draw = stars;
        screen->level_money = prize;
        screen->fail_reason = reason;
        sg.step();
    }
    // Returns null when no button has this type. With several of one type the last one visited
    // wins, which is why tests that reopen the screen destroy the old buttons first.
    end_game_buttons* button(int type) {
        end_game_buttons* found = nullptr;
        sg.g().each<end_game_buttons>([&](end_game_buttons& b) {
            if (b.type == type) found = &b;
        });
        return found;
    }
    void press(int type) {
        end_game_buttons* b = button(type);
        // A failed assertion in a helper returns from the helper alone: the test is marked failed
        // but goes on with its next line.
        ASSERT_TRUE(b);
        sg.tap(b->x, b->y);
    }
    // The saved list counts from 0 and levels from 1, so level 2 is read at index 1.
    double reply_rate(std::size_t level) { return sg.save().get("level_reply_rate").at(level - 1).num(0); }
};

TEST_F(Results, TheStarBadgeChangesThePrizeByTheStarsWon) {
    struct row {
        double stars, share_of_shown;
    };
    // The bonus is a share of the amount on display when the badge takes effect. If the full 800
    // is showing, one star gives 800 - 200 = 600, two stars leave 800, and three give 800 + 400 =
    // 1200.
    for (const row& r : {row{1, -0.25}, row{2, 0}, row{3, 0.5}}) {
        SCOPED_TRACE(r.stars);
        if (screen) screen->destroy();
        sg.g().each<end_game_buttons>([](end_game_buttons& b) { b.destroy(); });
        open(1, r.stars, 800);
        double shown = 0;
        sg.step_until([&] {
            if (screen->precent_moved > 0.5) return true;
            // Overwritten each frame until the badge is past halfway, so shown ends as the last
            // amount drawn before the bonus. Reading it afterwards could pick up a figure that
            // already includes the bonus.
            shown = screen->draw_money_value;
            return false;
        }, 200);
        EXPECT_DOUBLE_EQ(screen->total_prize(), 800 + shown * r.share_of_shown);
        sg.step(100);
        EXPECT_EQ(screen->show_stars, r.stars + 1);  // every star has landed
        EXPECT_DOUBLE_EQ(screen->draw_money_value, std::ceil(screen->total_prize()));
    }
}

TEST_F(Results, AWinStoresProgressAndNextPaysThePrizeSavedBeforeTheRoomChange) {
    sg.save()["current_shelter_level"] = 1;
    open(2, 3, 950);
    EXPECT_EQ(sg.save().get("current_shelter_level").num(), 2);
    EXPECT_EQ(sg.save().get("max_distance_track").at(1).num(), 1);
    EXPECT_EQ(sg.g().count<end_game_buttons>(), 5u);
    // The exit has to wait for the badge, because the expected payment includes its bonus: 950 *
    // 1.5 = 1425, which makes 1525 with the 100 already held.
    sg.step(60);  // the badge lands
    press(end_next);
    EXPECT_EQ(sg.glob().level_selected, 3);
    EXPECT_EQ(sg.glob().now_restart_race, 1);
    EXPECT_EQ(reply_rate(2), 1);
    EXPECT_FALSE(sg.g().first<mtPool>()->enable);
    // The wait ends with the transfer and not with the room change, so the save can be checked
    // while the results room is still active and the next room is only chosen.
    sg.step_until([&] { return screen->money_transfer_progress >= 1; }, 200);
    const double paid = 100 + 950 * 1.5;
    EXPECT_DOUBLE_EQ(sg.save().get("money").num(), paid);
    // On disk at once: a game closed before the next room keeps the coins.
    EXPECT_DOUBLE_EQ(sg.saved_on_disk().get("money").num(), paid);
    EXPECT_EQ(sg.g().room(), test_room);
    EXPECT_EQ(screen->goto_room_id, rm_race_2);
}

TEST_F(Results, ALossPaysOnlyTheKillsAndKeepsTheBestDistance) {
    kills(4, 25);
    sg.glob().car_pos_x = 300;
    sg.glob().race_track_length = 1000;
    // This race covered 300 of 1000, or 0.3, which is less than the stored 0.5, so the record must
    // stay as it is.
    sg.save()["max_distance_track"] = rt::Value(rt::ValueList{0.5});
    open(1, -1, 800, "broken");
    EXPECT_DOUBLE_EQ(sg.save().get("max_distance_track").at(0).num(), 0.5);
    // The icons join one by one, every 8 frames, with their coins.
    sg.step(9);
    EXPECT_EQ(screen->current_add, 1);
    EXPECT_DOUBLE_EQ(screen->destroyed_obj_money, 25);
    // A touch on the panel shows the rest at once.
    screen->on_touch_pressed();
    EXPECT_EQ(screen->current_add, 4);
    EXPECT_EQ(screen->all_obstacles_showed, 1);
    EXPECT_EQ(screen->list_draw_destroyed_object.size(), 4u);
    sg.step(60);
    EXPECT_EQ(screen->precent_move, 0);  // no badge on a loss
    // The total is the level_money given to the screen plus four kills at 25 each, with no star
    // share added or taken off.
    EXPECT_DOUBLE_EQ(screen->total_prize(), 800 + 100);
    EXPECT_EQ(button(end_again)->x, 640 + 260);
}

TEST_F(Results, TheRobotSaysWhyTheRaceWasLost) {
    struct row {
        const char* reason;
        const char* line;  // a line of that name and any digit; "" for none
        bool cleared;
    };
    for (const row& r : {row{"broken", "/broke_", false}, row{"charachers_not_collected", "/resque_", true},
                         row{"time", "", false}, row{"helicopter", "", false}}) {
        SCOPED_TRACE(r.reason);
        if (screen) screen->destroy();
        sg.g().each<end_game_buttons>([](end_game_buttons& b) { b.destroy(); });
        sg.g().each<robot_speaker>([](robot_speaker& b) { b.destroy(); });
        robot_speaker* robot = sg.g().create<robot_speaker>(0, 0, -15000);
        // Puts an older phrase in the robot's queue before the screen opens. Its survival shows
        // whether a reason adds to the queue or empties it first: "broken" ends with two phrases,
        // "charachers_not_collected" with just its own, and the reasons without a line keep the
        // older one.
        set_show_robot(sg.g(), "voiceover/additional_voice/en/earlier");
        open(1, -1, 800, r.reason);
        std::vector<std::string> queued;
        for (const robot_phrase& p : robot->queue_play_phrases) queued.push_back(p.path);
        const std::size_t earlier = r.cleared ? 0 : 1;
        ASSERT_EQ(queued.size(), earlier + (*r.line ? 1 : 0));
        if (*r.line) {
            EXPECT_NE(queued.back().find(std::string("voiceover/additional_voice/en") + r.line), std::string::npos);
        }
    }
}

TEST_F(Results, TheRewardVideoTriplesThePrizeShown) {
    kills(2, 50);
    open(1, -1, 0, "time");
    screen->show_all_icons();
    sg.step(40);
    ASSERT_DOUBLE_EQ(screen->draw_money_value, 100);
    end_game_buttons* video = button(end_reward);
    // The grant goes straight to the button's handler, so this test needs no scripted ad service.
    // Two kills at 50 show 100, and the video turns that into 300.
    video->on_async(rt::AsyncKind::social, rt::Value(rt::ValueMap{{"type", "reward"}, {"action", "congrat"}, {"sta", 1}}));
    sg.step(40);
    EXPECT_DOUBLE_EQ(screen->total_prize(), 300);
    EXPECT_EQ(sg.glob().player_viewed_reward, 1);
}

// A star bonus leaves a fraction of a coin: the prize shows it rounded up and holds still
// there, the video triples what is shown, and the wallet gets what was shown.
TEST_F(Results, AFractionalPrizeShowsRoundedUpHoldsStillAndIsPaidAsShown) {
    open(1, 3, 801);
    sg.step_until([&] { return screen->precent_moved > 0.5; }, 200);
    // Guards the example itself: if the total were whole, the rounding checks below would pass
    // without testing anything.
    ASSERT_NE(screen->total_prize(), std::floor(screen->total_prize()));  // 801 + 400.5
    std::vector<double> shown;
    for (int f = 0; f < 60; ++f) {
        sg.step();
        // The first 40 frames are left for the digits to settle. The 20 samples after them must
        // all equal 1202, so a value that flickers between 1201 and 1202 fails.
        if (f >= 40) shown.push_back(screen->draw_money_value);
    }
    EXPECT_EQ(shown, std::vector<double>(20, 1202));
    end_game_buttons* video = button(end_reward);
    ASSERT_TRUE(video);
    video->on_async(rt::AsyncKind::social, rt::Value(rt::ValueMap{{"type", "reward"}, {"action", "congrat"}, {"sta", 1}}));
    shown.clear();
    for (int f = 0; f < 60; ++f) {
        sg.step();
        if (f >= 40) shown.push_back(screen->draw_money_value);
    }
    // Tripling starts from the rounded figure: 1202 * 3 = 3606. Tripling the exact 1201.5 would
    // give 3604.5 and pay something other than what the player saw.
    EXPECT_EQ(shown, std::vector<double>(20, 1202 * 3));
    press(end_close);
    sg.step_until([&] { return screen->money_transfer_progress >= 1; }, 200);
    EXPECT_DOUBLE_EQ(sg.save().get("money").num(), 100 + 1202 * 3);
}

// The star badge lands beside the prize and keeps there, inside the panel however long the
// prize, and the coin icon stands clear of the first digit: with the bonus, after the video
// and while the coins are paid.
TEST_F(Results, TheBadgeAndTheCoinIconStandClearOfThePrizeDigitsInsideThePanel) {
    auto* rec = dynamic_cast<rt::RecordingRenderer*>(sg.g().service<rt::Renderer>());
    ASSERT_TRUE(rec);
    // Sends the game's drawing to the recorder, so the layout can be measured from the last
    // frame's commands instead of from the screen's own fields.
    sg.g().attach(std::make_unique<rt::Graphics>(*rec)).install(sg.g());
    // The lengths run from three digits to eight: 801 is the shortest, while 6543210 becomes
    // 9814815 with the star bonus and 29444445 after the video.
    for (double prize : {801.0, 654321.0, 6543210.0}) {
        SCOPED_TRACE(prize);
        if (screen) screen->destroy();
        sg.g().each<end_game_buttons>([](end_game_buttons& b) { b.destroy(); });
        sg.step();
        open(1, 3, prize);
        sg.step_until([&] { return screen->precent_moved > 0.5; }, 200);
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            // The bounds start inside out so that the first matching sprite replaces them. If no
            // digit or no panel was drawn they stay that way, and the two assertions after the
            // loop stop the check.
            double digits_left = 1e9, digits_right = -1e9, badge_left = 1e9, badge_right = -1e9, coin_right = -1e9;
            double panel_left = 0, panel_right = -1;
            double prize_y = screen->y_pos_draw_money + 10;
            for (const rt::DrawCommand& c : rec->last_frame()) {
                const rt::Sprite* sp = rec->sprites().get(c.id);
                if (!sp || !c.gui) continue;
                // Draw positions refer to the sprite's origin, so the left edge is found by
                // stepping back by the scaled origin. A sprite at x 100 with origin 20 and scale
                // 0.5 begins at 90.
                const double left = c.x - sp->xorigin * c.xscale, right = left + sp->width * c.xscale;
                if (c.name == "spr_end_screen_bg") panel_left = left, panel_right = right;
                // Keeps sprites within 40 pixels of the prize line, so digits and coins drawn
                // elsewhere do not widen the bounds. The panel is measured before this filter
                // because its own y need not lie near the prize.
                if (std::fabs(c.y - prize_y) > 40) continue;
                if (c.name == "spr_numbers_race") digits_left = std::min(digits_left, left), digits_right = std::max(digits_right, right);
                if (c.name == "spr_precents_add") badge_left = std::min(badge_left, left), badge_right = std::max(badge_right, right);
                if (c.name == "spr_coin_icon") coin_right = std::max(coin_right, c.x + (sp->width - sp->xorigin) * 0.7);  // at its pulse's peak
            }
            ASSERT_LT(digits_left, digits_right);
            ASSERT_LT(panel_left, panel_right);
            EXPECT_GE(badge_left, digits_right);
            EXPECT_LE(badge_right, panel_right - 20);
            EXPECT_LE(coin_right, digits_left);
            // The label, right-aligned before the coin, stays on the panel's right half.
            const text_drawer* label = screen->text_id.get();
            ASSERT_TRUE(label);
            EXPECT_GT(label->x - label->surface_width * label->scale, screen->xstart);
        };
        sg.step(40);
        check("landed");
        end_game_buttons* video = button(end_reward);
        ASSERT_TRUE(video);
        video->on_async(rt::AsyncKind::social, rt::Value(rt::ValueMap{{"type", "reward"}, {"action", "congrat"}, {"sta", 1}}));
        sg.step(40);
        check("tripled");
        press(end_close);
        sg.step(20);
        check("paying");
    }
}

// The results of a lost race with nothing destroyed (the helicopter's ending makes the screen
// with no more than its reason) show a prize of 0, the coins it pays.
TEST_F(Results, ALossWithNothingDestroyedShowsAndPaysNoCoins) {
    auto* rec = dynamic_cast<rt::RecordingRenderer*>(sg.g().service<rt::Renderer>());
    ASSERT_TRUE(rec);
    sg.g().attach(std::make_unique<rt::Graphics>(*rec)).install(sg.g());
    open(1, -1, 0, "helicopter");
    sg.step(40);
    std::vector<double> digits;
    for (const rt::DrawCommand& c : rec->last_frame())
        if (c.gui && c.name == "spr_numbers_race" && std::fabs(c.y - (screen->y_pos_draw_money + 10)) < 40) digits.push_back(c.frame);
    // Exactly one digit with frame 0 is expected, so a blank prize fails as well as a wrong one.
    EXPECT_EQ(digits, std::vector<double>{0});
    EXPECT_EQ(screen->str_amount, "0");
    press(end_menu);
    sg.step_until([&] { return screen->money_transfer_progress >= 1; }, 200);
    EXPECT_DOUBLE_EQ(sg.save().get("money").num(), 100);
}

TEST_F(Results, EveryExitOfTheScreenCountsOnce) {
    open(1, 2, 800);
    sg.step(60);
    press(end_close);
    ASSERT_EQ(reply_rate(1), 1);
    // The back key and other buttons after the first exit change nothing.
    sg.key_tap(rt::vk::backspace);
    end_game_buttons* next = button(end_next);
    // mt_over marks the finger as being over the button, so that release() is a real press and is
    // ignored because the screen is already leaving.
    next->mt_over = true;
    next->release();
    EXPECT_EQ(reply_rate(1), 1);
    EXPECT_EQ(sg.glob().level_selected, 1);
    EXPECT_EQ(screen->goto_room_id, rm_main_menu);
    sg.step_until([&] { return sg.g().room() != test_room; }, 300);
    EXPECT_EQ(sg.g().room(), rm_main_menu);
}

TEST_F(Results, TheBackKeyShowsEveryIconAndLeavesForTheMenu) {
    kills(3, 10);
    open(1, 1, 800);
    // One key press does two jobs here: it reveals the icons still waiting to join and takes the
    // exit to the menu, which counts as a reply.
    sg.key_tap(rt::vk::backspace);
    EXPECT_EQ(screen->all_obstacles_showed, 1);
    EXPECT_EQ(reply_rate(1), 1);
    EXPECT_EQ(screen->goto_room_id, rm_main_menu);
}

TEST_F(Results, TheFirstWinOfLevelThreeLeadsEveryExitToTheComicOnce) {
    open(3, 2, 1100);
    sg.step(60);
    // The button for racing again is used on purpose: its normal target gives way to the comic.
    // The flag saved on the way there records that this comic has been shown.
    press(end_again);
    EXPECT_EQ(sg.glob().comics_n, 1);
    EXPECT_EQ(screen->goto_room_id, rm_comics);
    sg.step_until([&] { return sg.g().room() != test_room; }, 300);
    EXPECT_EQ(sg.save().get("show_comics_before_3_lvl").num(), 1);
    EXPECT_EQ(sg.saved_on_disk().get("show_comics_before_3_lvl").num(), 1);
    // The comic room comes next; its end leads into the garage of level 4 (with no level 4 in
    // this bundle the race room sends the player on to the menu).
    EXPECT_EQ(sg.g().room(), rm_comics);
    comics_player* comic = sg.g().first<comics_player>();
    ASSERT_TRUE(comic);
    comic->end_comic();
    sg.step();
    EXPECT_TRUE(sg.g().room() == rm_race_2 || sg.g().previous_room() == rm_race_2);
    EXPECT_EQ(sg.glob().level_selected, 4);
    EXPECT_EQ(sg.glob().now_restart_race, 0);
}

TEST_F(Results, ALossOnAComicLevelShowsNoComic) {
    open(3, -1, 1100, "time");
    press(end_menu);
    EXPECT_EQ(screen->goto_room_id, rm_main_menu);
    EXPECT_EQ(sg.glob().comics_n, 0);
}

TEST(ResultsStrip, RowsSplitAfterThirtyFiveIconsAndAreCentredAndFitted) {
    struct row {
        std::size_t icons, first_row, second_row;
    };
    // Up to 35 icons share one row. Beyond that they are halved, with the odd one going to the
    // first row: 36 gives 18 and 18, 37 gives 19 and 18.
    for (const row& r : {row{35, 35, 0}, row{36, 18, 18}, row{37, 19, 18}}) {
        const std::vector<double> w(r.icons, 40), h(r.icons, 50);
        const auto l = end_game_background::layout_strip(640, 360, w, h);
        EXPECT_EQ(l.rows[0].count, r.first_row) << r.icons;
        EXPECT_EQ(l.rows[1].count, r.second_row) << r.icons;
        for (const auto& rr : l.rows) {
            if (rr.count == 0) continue;
            const double width = 40 * static_cast<double>(rr.count) * rr.scale;
            // At full size 35 icons of 40 would take 1400, so that row must shrink to about 0.66
            // to fit 925. The height limit may shrink a row further.
            EXPECT_LE(width, 925 + 1e-9);
            EXPECT_LE(50 * rr.scale, l.box_height + 1e-9);
            // The space left over is shared equally by both sides: a row 725 wide would start 100
            // from the box's left edge.
            EXPECT_NEAR(rr.left - l.box_x, (925 - width) / 2, 1e-9);
        }
    }
}

}  // namespace
