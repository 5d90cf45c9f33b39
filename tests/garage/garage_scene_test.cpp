// The garage as the player meets it: the car picture, the purchase hints, the panels' buy,
// refusal and window paths, the free step after three videos and the Start press.
#include "garage_scene_fixture.h"

#include "garage/car_tables.h"
#include "garage/garage_scenery.h"
#include "garage/go_to_race_btn.h"
#include "garage/upgrade_ads_button.h"
#include "garage/upgrade_window.h"

#include "core/gfx_bridge.h"
#include "core/mt_pool.h"
#include "core/text_drawer.h"
#include "runtime/device/ads.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"
#include "track/track_generation.h"
#include "vehicle/camera_controller.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <map>
#include <set>

using namespace garage_test;

namespace {

// The save keeps two shapes: the body has a car number and a level, the other parts built here
// have a level and an intermediate step. So part(4, 0, true) is car 4 without plates, and part(0,
// 1) is a part one step into its first tier.
rt::Value part(double a, double b, bool body = false) {
    return rt::Value(rt::ValueMap{{body ? "number" : "level", a}, {body ? "level" : "intermediate", b}});
}

// Every line the robot has been given: the one it speaks and those still queued.
std::vector<std::string> robot_lines(GarageGame& t) {
    std::vector<std::string> out;
    if (robot_speaker* r = t.g().first<robot_speaker>()) {
        if (!r->now_played_voice_file_name.empty()) out.push_back(r->now_played_voice_file_name);
        for (const robot_phrase& p : r->queue_play_phrases) out.push_back(p.path);
    }
    return out;
}

// Matches any piece of the path, so a bare "garage_1" is enough to prove that a line was not given
// in any folder.
bool has_line(GarageGame& t, const std::string& path) {
    const auto lines = robot_lines(t);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(path) != std::string::npos; });
}

// A piece counts only if its sprite name starts with the prefix. The pointers are to live
// instances of the game, so ask again after the picture has been rebuilt.
std::vector<upgrade_view_car*> pieces_named(GarageGame& t, const std::string& prefix) {
    std::vector<upgrade_view_car*> out;
    t.g().each<upgrade_view_car>([&](upgrade_view_car& p) {
        if (p.sprite_name.rfind(prefix, 0) == 0) out.push_back(&p);
    });
    return out;
}

// The edit runs while GarageGame is being constructed, before the game starts and reads the save,
// so it may refer to locals that are alive at that moment.
GarageSetup saved(std::function<void(rt::Value&)> edit) {
    GarageSetup s;
    s.save = std::move(edit);
    return s;
}

}  // namespace

TEST(GarageCarPicture, CarFourHasThreeWheelsTheMiddleOneBehindAndPlatesUpToItsBodyLevel) {
    GarageGame t(saved([](rt::Value& s) { s["body"] = part(4, 0, true); }));
    main_draw_garage* garage = t.garage();
    ASSERT_TRUE(garage);
    const auto tyres = pieces_named(t, "spr_wheel_tire_");
    ASSERT_EQ(tyres.size(), 3u);
    EXPECT_EQ(pieces_named(t, "spr_disk_").size(), 3u);
    std::vector<upgrade_view_car*> by_x = tyres;
    // Sorted from left to right, so index 1 is the middle wheel. Its depth is 2 greater than that
    // of the outer two, and a greater depth lies further back.
    std::sort(by_x.begin(), by_x.end(), [](auto* a, auto* b) { return a->x < b->x; });
    EXPECT_DOUBLE_EQ(by_x[1]->depth, garage->depth - 44);
    EXPECT_DOUBLE_EQ(by_x[0]->depth, garage->depth - 46);
    EXPECT_DOUBLE_EQ(by_x[2]->depth, garage->depth - 46);

    // The plates on the picture are those of the body level and every level below it.
    auto plates_shown = [&] {
        // A multiset, because one plate sprite may be worn in several places and a lost or doubled
        // copy must show up as a difference.
        std::multiset<int> out;
        t.g().each<upgrade_view_car>([&](upgrade_view_car& p) {
            for (const view_plate& v : p.plates) out.insert(v.sprite);
        });
        return out;
    };
    std::size_t before = 0;
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        t.save()["body"] = part(4, level, true);
        // The picture takes the body from the save when this event runs, so the save has to be
        // changed first.
        garage->user_event(0);
        std::multiset<int> want;
        for (int l = 1; l <= level; ++l)
            for (const plate_row& p : get_update_parts_with_lvl(t.g(), l, 4, true)) want.insert(sprite_named(t.g(), p.plate));
        const auto shown = plates_shown();
        EXPECT_EQ(shown, want);
        if (level == 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            // Every level of car 4 adds plates, so the count must grow strictly: with 5, 3, 5, 6
            // and 7 per level it goes 5, 8, 13, 19, 26.
            EXPECT_GT(shown.size(), before);
        }
        before = shown.size();
    }
    // Car 1 never wears plates.
    t.save()["body"] = part(1, 1, true);
    garage->user_event(0);
    EXPECT_TRUE(plates_shown().empty());
    EXPECT_EQ(pieces_named(t, "spr_wheel_tire_").size(), 2u);
}

TEST(GarageHints, OncePerVisitAtTheAffordablePanelsAndNoneWhenNothingIsAffordable) {
    const auto voice = [](GarageGame& t) { t.glob().voice_need_player_buy_upgrade = 1; };
    // The last two cases have the same 6000 coins and differ by one step: at intermediate 5 the
    // next purchase changes the wheels' tier and earns the hint, at 4 it does not. Only the first
    // two raise the voice flag, and the second shows that the flag alone, without coins, brings no
    // hand and no line.
    struct Case {
        const char* what;
        double money;
        std::function<void(GarageGame&)> in_garage;
        rt::Value wheels;
        std::set<std::string> pointed;
        std::string line;
    } cases[] = {
        {"coins for three panels", 1000, voice, part(0, 0), {"wheels", "engine", "nitro"}, "voiceover/starts_voice/en/garage_1"},
        {"no coins", 0, voice, part(0, 0), {}, ""},
        {"the wheels' tier change", 6000, {}, part(0, 5), {"wheels"}, "voiceover/additional_voice/en/upgr_wh_2"},
        {"wheels a step before it", 6000, {}, part(0, 4), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GarageSetup setup = saved([&](rt::Value& s) {
            s["money"] = c.money;
            s["wheels"] = c.wheels;
        });
        setup.in_garage = c.in_garage;
        GarageGame t(setup);
        EXPECT_EQ(t.g().count<help_hand>(), 0u);  // not before a quarter second
        t.step(15);
        std::set<std::string> pointed;
        t.g().each<help_hand>([&](help_hand& h) {
            EXPECT_EQ(h.help_gui, 1);
            EXPECT_EQ(h.image_angle, 138);
            // Half a second, less the few frames since.
            EXPECT_NEAR(h.timeout, t.g().room_speed() / 2, 5);
            // A hand is credited to a panel only if it points exactly at that panel's position.
            // One pointing elsewhere adds nothing to the set, and the count of hands below then
            // gives it away.
            t.g().each<frame_upgrade>([&](frame_upgrade& p) {
                if (h.point_array.size() == 1 && h.point_array[0][0] == p.x && h.point_array[0][1] == p.y)
                    pointed.insert(p.type_update_detail);
            });
        });
        EXPECT_EQ(pointed, c.pointed);
        EXPECT_EQ(t.g().count<help_hand>(), c.pointed.size());
        if (!c.line.empty()) {
            EXPECT_TRUE(has_line(t, c.line));
        } else {
            EXPECT_FALSE(has_line(t, "garage_1"));
            EXPECT_FALSE(has_line(t, "upgr_wh_2"));
        }
        // The cases without an in_garage step are the two about wheels. The save must remember the
        // tier hint as heard only where it was really given.
        if (!c.in_garage) {
            EXPECT_EQ(t.save().get("player_hear_help_upgrade_wheels_2_lvl").num(), c.pointed.empty() ? 0 : 1);
        }

        // Once per visit: a purchase rebuilds the garage, and the hints do not come again.
        remove_help(t.g());
        if (frame_upgrade* engine = t.panel(2); engine->can_be_upgrade > 0.5) t.tap_lower(*engine);
        t.step(60);
        EXPECT_EQ(t.g().count<help_hand>(), 0u);
    }
}

// Follows 2000 coins through two engine steps: 790 from the panel leaves 1210, then 1130 from the
// window leaves 80. The same panel pointer is read after the purchase, so the panel has to be
// refreshed in place and not replaced.
TEST(GaragePanels, ALowerHalfTapBuysAtOnceAndAnUpperHalfTapOpensTheWindow) {
    GarageGame t(saved([](rt::Value& s) { s["money"] = 2000; }));
    frame_upgrade* engine = t.panel(2);
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->type_update_detail, "engine");
    EXPECT_EQ(engine->price_detail, 790);
    EXPECT_EQ(engine->can_be_upgrade, 1);

    t.tap_lower(*engine);
    EXPECT_EQ(t.save().get("money").num(), 2000 - 790);
    EXPECT_EQ(t.save().get("engine"), part(0, 1));
    EXPECT_TRUE(t.playing("snd_upgrade"));
    EXPECT_EQ(t.g().count<upgrade_window_bg>(), 0u);
    EXPECT_EQ(engine->lvl_curent_part, 1);  // refreshed
    EXPECT_EQ(engine->price_detail, 1130);
    // Paid, reported and written whole.
    const rt::Value disk = t.saved_on_disk();
    EXPECT_EQ(disk.get("money").num(), 2000 - 790);
    EXPECT_EQ(disk.get("engine"), part(0, 1));
    const auto events = t.core.event_texts();
    EXPECT_NE(std::find(events.begin(), events.end(), R"(other {"race":{"level_1":{"garage":"engine_1"}}})"), events.end());

    // The upper half opens the window and buys nothing; the window's buy button then buys.
    t.tap_upper(*engine);
    upgrade_window_bg* w = t.g().first<upgrade_window_bg>();
    ASSERT_TRUE(w);
    EXPECT_EQ(t.save().get("money").num(), 2000 - 790);
    EXPECT_EQ(t.save().get("engine"), part(0, 1));
    // The buy button is found by its offset from where the window started. This second purchase
    // uses the price the panel showed after the first one.
    t.tap(w->xstart - 150, w->ystart + 161);
    EXPECT_EQ(t.save().get("money").num(), 2000 - 790 - 1130);
    EXPECT_EQ(t.save().get("engine"), part(0, 2));
    // The window closes by itself after its success animation.
    t.step(static_cast<int>(1.4 * t.g().room_speed()));
    EXPECT_EQ(t.g().count<upgrade_window_bg>(), 0u);
    EXPECT_EQ(t.save().get("money").num(), 80);
}

TEST(GaragePanels, AStepTheCoinsDoNotReachIsRefusedAndOpensTheWindowFromAnywhere) {
    // Coins one short of the wheels' price.
    GarageGame t(saved([](rt::Value& s) { s["money"] = 789; }));
    frame_upgrade* wheels = t.panel(1);
    ASSERT_TRUE(wheels);
    EXPECT_EQ(wheels->can_be_upgrade, 0);
    // Press and lift are queued in separate frames because they have separate effects: the refusal
    // sounds on the press, in place of the usual click, and the window opens on the lift.
    t.queue(rt::InputEvent::Kind::down, wheels->draw_x, wheels->draw_y + 70);
    t.step();
    EXPECT_TRUE(t.playing("snd_refuse"));
    EXPECT_FALSE(t.playing("snd_button_click"));
    t.queue(rt::InputEvent::Kind::up, wheels->draw_x, wheels->draw_y + 70);
    t.step();
    upgrade_window_bg* w = t.g().first<upgrade_window_bg>();
    ASSERT_TRUE(w);
    EXPECT_EQ(t.save().get("money").num(), 789);
    EXPECT_EQ(t.save().get("wheels"), part(0, 0));
    // The price and its coin sit side by side, centred together on the buy button.
    upgrade_window_button_buy* buy = t.g().first<upgrade_window_button_buy>();
    ASSERT_TRUE(buy && buy->text_id.get());
    const text_drawer& price = *buy->text_id.get();
    // Turns the text's own pixels into screen units. With a left edge at -40, a text end at 20 and
    // the coin's centre at 30, the coin's half width is 10, the pair ends at 40 and its centre is
    // 0, which must lie within 6 of the button's x.
    const double k = price.scale * price.draw_scale * price.scale_w;
    const double left = price.x - price.draw_shift_x * k;
    const double text_right = left + (price.surface_width - price.surface_border / 2) * k;
    const double coin = buy->x + buy->shift_x_draw_coin;
    const double coin_half = coin - text_right;  // the text ends where the coin begins
    EXPECT_GT(coin_half, 5);
    EXPECT_NEAR((left + coin + coin_half) / 2, buy->x, 6);
    // Its buy button only sounds the denial.
    t.tap(w->xstart - 150, w->ystart + 161);
    EXPECT_TRUE(t.playing("snd_upgrade_denied"));
    EXPECT_EQ(t.save().get("money").num(), 789);
    EXPECT_EQ(t.save().get("wheels"), part(0, 0));
    // Closed by its close button; the panel beneath takes no touch while it was open.
    t.tap(w->xstart + 401, w->ystart - 234);
    t.step();
    EXPECT_EQ(t.g().count<upgrade_window_bg>(), 0u);
    EXPECT_EQ(t.save().get("wheels"), part(0, 0));
}

// A million coins rule out the price as the reason: level 2 with intermediate 5 is the end of the
// part, so neither half of the panel may buy or open anything.
TEST(GaragePanels, AFinishedPartDoesNothing) {
    GarageGame t(saved([](rt::Value& s) {
        s["money"] = 1000000;
        s["nitro"] = part(2, 5);
    }));
    frame_upgrade* nitro = t.panel(3);
    ASSERT_TRUE(nitro);
    EXPECT_EQ(nitro->is_available, 0);
    t.tap_lower(*nitro);
    t.tap_upper(*nitro);
    EXPECT_EQ(t.g().count<upgrade_window_bg>(), 0u);
    EXPECT_EQ(t.save().get("money").num(), 1000000);
    EXPECT_EQ(t.save().get("nitro"), part(2, 5));
}

// The free step on a phone: three rewarded videos, counted across windows and runs.
TEST(GarageFreeStep, TheThirdVideoGivesTheStepWithoutCoinsAndTheCountOutlivesARestart) {
    core_test::GameDef phone;
    phone.profile = build_profile::android;
    phone.ads.scripted = true;
    const std::filesystem::path save = core_test::temp_dir("garage_free");
    // Plays one video through the scripted ad service: the tap must end in a show_reward call, the
    // test itself sends the reply, and two frames let the game act on it. A failed ASSERT leaves
    // only this lambda, so the test carries on after it.
    auto watch = [](GarageGame& t) {
        upgrade_window_button_buy_by_ads* b = t.g().first<upgrade_window_button_buy_by_ads>();
        ASSERT_TRUE(b);
        t.tap(b->x, b->y);
        rt::AdService* ads = t.g().service<rt::AdService>();
        ASSERT_FALSE(ads->calls().empty());
        EXPECT_EQ(ads->calls().back(), "show_reward");
        ads->push_reply("reward", "congrat", 1);
        t.step(2);
    };
    // The video is made ready before the window opens, and the wait of a second and a frame lets
    // the button notice it. Watching without this call first would find no button.
    auto open = [](GarageGame& t, int slot) {
        t.g().service<rt::AdService>()->set_reward_ready(true);
        t.tap_upper(*t.panel(slot));
        t.step(static_cast<int>(t.g().room_speed()) + 1);  // the button's next look for a video
    };
    {
        // The block ends the first game before the second one starts, so the count of 1 seen later
        // can only have come from the save folder they share.
        GarageSetup first = saved([](rt::Value& s) { s["money"] = 50; });
        first.def = phone;
        first.save_dir = save;
        GarageGame t(first);
        open(t, 2);
        watch(t);
        EXPECT_EQ(t.save().get("lock_ad_upgrade_counter").num(), 2);
        EXPECT_TRUE(t.playing("snd_video_counted"));
        watch(t);
        EXPECT_EQ(t.save().get("lock_ad_upgrade_counter").num(), 1);
        EXPECT_EQ(t.save().get("engine"), part(0, 0));
    }
    // A new run on the same save: the third video, in another part's window, grants its step.
    GarageSetup again;
    again.def = phone;
    again.save_dir = save;
    GarageGame t(again);
    EXPECT_EQ(t.save().get("lock_ad_upgrade_counter").num(), 1);
    open(t, 4);
    watch(t);
    // The third video takes the count from 1 to the grant and sets it back to 3 for the next
    // round. The step goes to the gun, whose window is open, though the first two videos were
    // watched for the engine, and the 50 coins stay.
    EXPECT_EQ(t.save().get("gun").get("level").num(), 1);
    EXPECT_EQ(t.save().get("money").num(), 50);
    EXPECT_EQ(t.save().get("lock_ad_upgrade_counter").num(), 3);
    EXPECT_TRUE(t.playing("snd_free_upgrade"));
    EXPECT_FALSE(t.playing("snd_upgrade"));
    EXPECT_EQ(t.saved_on_disk().get("gun").get("level").num(), 1);
    // The window stays for the two-second animation, then goes.
    EXPECT_EQ(t.g().count<upgrade_window_bg>(), 1u);
    t.step(static_cast<int>(2.4 * t.g().room_speed()));
    EXPECT_EQ(t.g().count<upgrade_window_bg>(), 0u);
}

// The press's effects, as each of its steps reports: each takes hold in its turn.
TEST(GarageStart, ThePressTurnsTheGarageIntoARaceInOrderAndASecondPressOnlyClicks) {
    // Music is switched on in the save so that the start of the race track can be observed as one
    // of the effects.
    GarageGame t(saved([](rt::Value& s) { s["music_on"] = 1; }));
    std::vector<std::string> steps;
    std::map<std::string, std::size_t> first;  // effect -> the step it was first seen at
    // The callback runs at each step the press reports and looks at the whole state at that point.
    // The step is added to the list before the look, so the numbers kept in first begin at 1.
    set_start_press_trace(t.g(), [&](const std::string& step) {
        steps.push_back(step);
        rt::Game& G = t.g();
        const game_globals& g = t.glob();
        // An instance that does not exist yet counts as an effect not yet seen, hence the check
        // before each member is read.
        std::vector<std::pair<const char*, bool>> seen = {
            {"garage mode off", g.now_in_garage == 0},
            {"multi touch", G.first<mtPool>() && !G.first<mtPool>()->mt_singleMode},
            {"camera follows", G.first<camera_controller>() && G.first<camera_controller>()->move_by_target == 1},
            {"race music", t.playing("Main")},
            {"shield", G.count<sheild_car>() == 1},
            {"coin counter", G.first<track_generation>() && G.first<track_generation>()->start_out_zoom == 1},
            {"truck at the picture", G.first<truckRace_>() && t.garage() &&
                                         G.first<truckRace_>()->x == t.garage()->car_preview_position.at(0).num()},
            {"panels gone", G.count<frame_upgrade>() == 0},
        };
        for (auto& [name, on] : seen)
            if (on && !first.count(name)) first[name] = steps.size();
    });
    // Worked out once, before the press, so that the second press lands on the same spot even if
    // the view height has changed by then.
    const double start_y = t.glob().view_height - 100;
    t.tap(180, start_y);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "release_all_devices");
    const char* order[] = {"garage mode off", "multi touch",          "camera follows", "race music",
                           "shield",          "coin counter",         "truck at the picture"};
    // Each effect must appear in a later step than the one before it; two in the same step would
    // fail. The panels are left out of this list because they share a step with the truck.
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_TRUE(first.count(order[i]));
        if (i > 0) {
            EXPECT_GT(first[order[i]], first[order[i - 1]]);
        }
    }
    // The panels go with the truck's building, in the same step.
    EXPECT_EQ(first["panels gone"], first["truck at the picture"]);
    EXPECT_EQ(t.glob().now_in_garage, 0);

    // Pressed again while it shrinks away: the click, and nothing else.
    const std::size_t count = steps.size();
    const double money = t.save().get("money").num();
    t.step();
    t.tap(180, start_y);
    EXPECT_TRUE(t.playing("snd_button_click"));
    EXPECT_EQ(steps.size(), count);
    EXPECT_EQ(t.g().count<sheild_car>(), 1u);
    EXPECT_EQ(t.save().get("money").num(), money);
}
