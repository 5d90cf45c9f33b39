/*
 * Drives the in-race HUD through whole game frames and checks the race clock, the way a race is
 * lost, the health panel and the level number. Small classes with bare fields give the HUD the
 * objects it looks for, and the truck has its behaviour emptied so that its values change only
 * when a test sets them. The fixture builds a running race with 20 seconds left. Tests then change
 * globals or fields, step the game and read back HUD fields, globals, sounds or recorded draw
 * commands.
 */
#include "race_fixture.h"

#include "vehicle/camera_controller.h"
#include "vehicle/car.h"
#include "vehicle/car_destroying_indicator.h"
#include "combat/gun_parent.h"

using namespace race_test;

namespace {

class reward_time_get_bg : public rt::Instance {
    RT_OBJECT(reward_time_get_bg, rt::Instance)
};
class reward_health_get_bg : public rt::Instance {
    RT_OBJECT(reward_health_get_bg, rt::Instance)
};
class box_bonus : public rt::Instance {
    RT_OBJECT(box_bonus, rt::Instance)
};
// The wreck test creates one of these and expects it to be gone once the truck is wrecked.
class drone : public rt::Instance {
    RT_OBJECT(drone, rt::Instance)
public:
    double erase = 0;
    static void declare_fields(rt::Fields<drone>& f) { f.add("erase", &drone::erase); }
};
// The truck's fields that the HUD reads, without the truck's own behaviour.
class quiet_truck : public ::car_ {
    RT_OBJECT(quiet_truck, ::car_)
public:
    void on_create() override {}
    void on_destroy() override {}
    void on_step() override {}
    void on_end_step() override {}
    bool handles_collision_with(const rt::Instance&) const override { return false; }
    void on_room_end() override {}
};
class panel : public rt::Instance {
    RT_OBJECT(panel, rt::Instance)
public:
    // A joint below zero means the panel is no longer attached, so a new panel counts as fallen
    // off until a test sets both fields.
    double joint = -1, health_detail = 0;
    static void declare_fields(rt::Fields<panel>& f) {
        f.add("joint", &panel::joint);
        f.add("health_detail", &panel::health_detail);
    }
};
class test_gun : public gun_parent {
    RT_OBJECT(test_gun, gun_parent)
public:
    rt::Value gun_type, current_ammo, max_ammo;
    static void declare_fields(rt::Fields<test_gun>& f) {
        f.add("gun_type", &test_gun::gun_type);
        f.add("current_ammo", &test_gun::current_ammo);
        f.add("max_ammo", &test_gun::max_ammo);
    }
};

struct Hud : ::testing::Test {
    RaceGame rg{true, true};
    car_destroying_indicator* hud = nullptr;
    camera_controller* cam = nullptr;
    track_generation* tg = nullptr;
    car_* truck = nullptr;

    void SetUp() override {
        // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct
        // types, so without it the braced list would have no single element type to deduce.
        for (auto add : {+[](rt::ClassRegistry& c) { c.add<reward_time_get_bg>(); },
                         +[](rt::ClassRegistry& c) { c.add<reward_health_get_bg>(); },
                         +[](rt::ClassRegistry& c) { c.add<test_gun>(); }})
            add(rg.game.classes());
        tg = rg.game.create<quiet_generation>();
        // Zero lets the HUD's wreck check run; with 1 it is skipped, as NoWreckCheckInTheGarage
        // shows.
        tg->set("zoom_in_garage", 0);
        truck = rg.game.create<quiet_truck>(0, 300);
        cam = rg.game.create<camera_controller>();
        // The clock runs only while this is set, so tests start with the race under way.
        cam->move_by_target = 1;
        hud = rg.game.create<car_destroying_indicator>(640, 656);
        // Set after the HUD exists, so that the tests begin at 20 whatever its creation leaves
        // here.
        rg.glob().track_timer_value = 20;
    }
    double clock() const { return globals_of(const_cast<testing_support::TestGame&>(rg.game)).track_timer_value; }
    // Thirty frames make a second of game time, so seconds(3) runs 90 frames.
    void seconds(int n) { rg.step(30 * n); }
};

TEST_F(Hud, ClockCountsOnlyWhileTheRaceRuns) {
    cam->move_by_target = 0;  // the garage
    seconds(3);
    EXPECT_EQ(clock(), 20);
    cam->move_by_target = 1;
    seconds(3);
    EXPECT_EQ(clock(), 17);
    // From here each stopping condition is raised alone and cleared before the next one, so a
    // clock still at 17 proves that this condition by itself holds it.
    rg.glob().now_paused = 1;
    seconds(2);
    EXPECT_EQ(clock(), 17);
    rg.glob().now_paused = 0;
    truck->set("start_move_to_finish_garage", 1);
    seconds(2);
    EXPECT_EQ(clock(), 17);
    truck->set("start_move_to_finish_garage", 0);
    rg.glob().show_destroy_car_screen = 1;
    seconds(2);
    EXPECT_EQ(clock(), 17);
}

TEST_F(Hud, TickStartsAtTenAtHalfGainAndStopsWhenTimeIsAdded) {
    rg.glob().track_timer_value = 12;
    seconds(1);
    EXPECT_EQ(clock(), 11);
    EXPECT_FALSE(rg.audio->is_playing(hud->timer_tick_sound));
    seconds(1);
    EXPECT_EQ(clock(), 10);
    // The clock has only just reached 10; the tick is expected one frame later.
    rg.step();
    ASSERT_TRUE(rg.audio->is_playing(hud->timer_tick_sound));
    EXPECT_NEAR(rg.audio->gain(hud->timer_tick_sound), 0.5, 1e-9);
    // The gain grows as time runs out: 0.5 with ten seconds left, 0.75 with five, which is 1 - 5 /
    // 20.
    seconds(5);
    EXPECT_NEAR(rg.audio->gain(hud->timer_tick_sound), 0.75, 1e-9);
    hud->scale_timer = 0;  // a wreck shrinks the clock and silences the tick
    rg.step();
    EXPECT_EQ(rg.audio->gain(hud->timer_tick_sound), 0);
    // About five seconds are left, so ten more bring the clock back above the ten-second mark.
    rg.glob().track_timer_value += 10;
    rg.step();
    EXPECT_FALSE(rg.audio->is_playing(hud->timer_tick_sound));
}

TEST_F(Hud, ClockOutOpensTheOfferOnTheDesktopAndMarksATimeOut) {
    rg.glob().track_timer_value = 1;
    // One second longer than the clock has, which shows that it stops at 0 and does not go
    // negative.
    seconds(2);
    EXPECT_EQ(clock(), 0);
    EXPECT_EQ(rg.game.count<reward_time_get_bg>(), 1u);
    // A car_destroy of 0 marks a loss by time and 1 a loss by wreck. The loss screen stays down as
    // long as the player can still take the offer.
    EXPECT_EQ(rg.glob().car_destroy, 0);
    EXPECT_EQ(rg.glob().now_paused, 1);
    EXPECT_EQ(rg.glob().show_destroy_car_screen, 0);
    seconds(3);  // the clock holds while the offer is up
    EXPECT_EQ(rg.game.count<reward_time_get_bg>(), 1u);
    // A grant: time again, and a later loss is a wreck once more.
    rg.glob().track_timer_value += 10;
    rg.glob().now_paused = 0;
    rg.step();
    EXPECT_EQ(rg.glob().car_destroy, 1);
}

TEST_F(Hud, ClockOutOnAPhoneWithoutAVideoLosesAtOnce) {
    // With this profile no offer opens, so the loss screen comes up directly, still marked as a
    // time-out.
    rg.glob().profile = build_profile::android;
    rg.glob().track_timer_value = 0;
    seconds(1);
    EXPECT_EQ(rg.game.count<reward_time_get_bg>(), 0u);
    EXPECT_EQ(rg.glob().show_destroy_car_screen, 1);
    EXPECT_EQ(rg.glob().car_destroy, 0);
}

TEST_F(Hud, WreckOpensTheRepairOfferOrLosesFarFromHelp) {
    struct Case {
        double timer, bonus_dx;  // bonus_dx: none when 0
        bool lost;
    };
    // The truck stands at x 0. With 3 seconds left a bonus 3000 ahead or 900 behind still earns
    // the repair offer, while 5000 ahead or 1200 behind is too far. With 4 seconds left the offer
    // comes without any bonus.
    const Case cases[] = {
        {3, 5000, true}, {3, 3000, false}, {3, -900, false}, {3, -1200, true}, {4, 0, false}, {3, 0, true},
    };
    // The finish is put 20000 away, so it does not count as help: the last case has no bonus and
    // is lost.
    auto* shelter = rg.game.create<quiet_shelter>(20000, 300);
    tg->finish_insatnce = shelter;
    for (const Case& c : cases) {
        // All cases share one game and each ends paused, so the pause, the loss screen and the
        // physics are reset first. Old offers would spoil the counts, and an old bonus could save
        // a case meant to be lost.
        rg.glob().track_timer_value = c.timer;
        rg.glob().show_destroy_car_screen = 0;
        rg.glob().now_paused = 0;
        rt::physics_world(rg.game)->resume();
        rg.game.each<reward_health_get_bg>([](rt::Instance& i) { i.destroy(); });
        rg.game.each<box_bonus>([](rt::Instance& i) { i.destroy(); });
        if (c.bonus_dx != 0) rg.game.create<box_bonus>(c.bonus_dx, 300);
        rt::Ref<drone> d = rg.game.create<drone>(1000, 300);
        rg.glob().health_precent = 0;
        // Timer 0 runs the health check. Arming it for one frame makes the wreck noticed at once.
        hud->set_timer(0, 1);
        rg.step(2);
        const std::string label = "timer " + std::to_string(c.timer) + " bonus " + std::to_string(c.bonus_dx);
        EXPECT_EQ(rg.glob().show_destroy_car_screen, c.lost ? 1 : 0) << label;
        // The two outcomes exclude each other: a lost race shows no repair offer.
        EXPECT_EQ(rg.game.count<reward_health_get_bg>(), c.lost ? 0u : 1u) << label;
        EXPECT_FALSE(d.exists()) << label;
        EXPECT_EQ(rg.glob().now_paused, 1) << label;
    }
}

TEST_F(Hud, WreckWhileTheTimeOfferIsOpenOpensNoRepairOffer) {
    rg.game.create<reward_time_get_bg>();
    rg.glob().health_precent = 0;
    // Thirty seconds would be ample for a repair offer, so only the open time offer can be what
    // prevents it.
    rg.glob().track_timer_value = 30;
    hud->set_timer(0, 1);
    rg.step(2);
    EXPECT_EQ(rg.game.count<reward_health_get_bg>(), 0u);
    EXPECT_EQ(rg.glob().show_destroy_car_screen, 0);
    EXPECT_EQ(rg.glob().now_paused, 1);
}

TEST_F(Hud, NoWreckCheckInTheGarage) {
    tg->set("zoom_in_garage", 1);
    rg.glob().health_precent = 0;
    hud->set_timer(0, 1);
    rg.step(2);
    EXPECT_EQ(rg.game.count<reward_health_get_bg>(), 0u);
    EXPECT_EQ(rg.glob().now_paused, 0);
}

TEST_F(Hud, RegionHealthFromThePanelsOfEachRegion) {
    // The last number of a row is the region, used as the key into map_info_car_parts_indicator.
    // Region 0 gets no entry there, which must give health 0.
    hud->array_draw = rt::Value(rt::ValueList{
        rt::Value(rt::ValueList{"spr_indicator_hood", 84, 17, 3}),
        rt::Value(rt::ValueList{"spr_indicator_gun", -52, -30, 0}),
        rt::Value(rt::ValueList{"spr_indicator_door", 13, 5, 5}),
    });
    auto* a = rg.game.create<panel>();
    auto* b = rg.game.create<panel>();
    auto* c = rg.game.create<panel>();
    a->set("joint", 7);
    a->set("health_detail", 1);
    b->set("joint", -1);  // fallen off: counts 0
    b->set("health_detail", 1);
    c->set("joint", -1);
    rt::ValueMap m;
    // Panels are listed by instance id, stored as numbers. Region 3 averages its two panels, (1 +
    // 0) / 2 = 0.5, and region 5 has only a fallen one.
    m.set("3", rt::Value(rt::ValueList{static_cast<double>(a->id()), static_cast<double>(b->id())}));
    m.set("5", rt::Value(rt::ValueList{static_cast<double>(c->id())}));
    rg.game.globals().set("map_info_car_parts_indicator", rt::Value(std::move(m)));
    // A healthy truck keeps timer 0 from treating this as a wreck.
    rg.glob().health_precent = 1;
    hud->set_timer(0, 1);
    rg.step(2);
    ASSERT_EQ(hud->list_health.size(), 3u);
    EXPECT_DOUBLE_EQ(hud->list_health[0], 0.5);
    EXPECT_DOUBLE_EQ(hud->list_health[1], 0);
    EXPECT_DOUBLE_EQ(hud->list_health[2], 0);
}

TEST_F(Hud, PanelFollowsTheTruckBuiltAtStartAndEveryValueItShows) {
    hud->array_draw = rt::Value(rt::ValueList{rt::Value(rt::ValueList{"spr_indicator_hood", 84, 17, 3})});
    // Draws into the panel during the next frame.
    auto painted = [&] {
        rg.renderer->clear_commands();
        rg.step();
        std::vector<rt::DrawCommand> out;
        for (const auto* list : {&rg.renderer->last_frame(), &rg.renderer->commands()})
            for (const rt::DrawCommand& c : *list)
                if (c.target == hud->main_surface_indicators && c.target >= 0) out.push_back(c);
        return out;
    };
    auto count = [](const std::vector<rt::DrawCommand>& cs, const char* name, double frame) {
        return std::count_if(cs.begin(), cs.end(), [&](const rt::DrawCommand& c) { return c.name == name && c.frame == frame; });
    };
    rg.step(20);  // the garage: painted once, nothing changes
    EXPECT_TRUE(painted().empty());

    // Start: the truck gets its gun, its nitro tank and its panels (the assembly wakes timer 0).
    truck->set("seconds_nitro_available", 6);
    auto* gun = rg.game.create<test_gun>();
    gun->set("gun_type", 1);
    gun->set("current_ammo", 3);
    gun->set("max_ammo", 6);
    auto* hood = rg.game.create<panel>();
    hood->set("joint", 7);
    hood->set("health_detail", 1);
    rt::ValueMap m;
    m.set("3", rt::Value(rt::ValueList{static_cast<double>(hood->id())}));
    rg.game.globals().set("map_info_car_parts_indicator", rt::Value(std::move(m)));
    hud->set_timer(0, 1);
    auto p = painted();
    // Frame 1 is a loaded slot and frame 2 a spent one, so 3 rounds of 6 give three of each.
    EXPECT_EQ(count(p, "spr_cartrige_slots", 1), 3);
    EXPECT_EQ(count(p, "spr_cartrige_slots", 2), 3);
    // A full dial spans 307 degrees for 12 seconds of nitro. Six seconds fill half of it, 153.5
    // degrees, handed to the shader in radians.
    EXPECT_FLOAT_EQ(rg.renderer->uniform_value("shd_circle_sector", "u_fSectorSize").at(0),
                    static_cast<float>(307 * 6 / 12.0 * M_PI / 180));
    // Timer 0 has read the region health in the same frame.
    ASSERT_EQ(count(p, "spr_indicator_hood", 0), 1);
    const auto hood_row = std::find_if(p.begin(), p.end(), [](const rt::DrawCommand& c) { return c.name == "spr_indicator_hood"; });
    EXPECT_EQ(hood_row->alpha, 1);  // coloured by its health, no longer the grey placeholder
    EXPECT_TRUE(painted().empty());

    gun->set("current_ammo", 2);  // a launch
    EXPECT_EQ(count(painted(), "spr_cartrige_slots", 1), 2);
    hood->set("health_detail", 0.6);  // a dent, while the truck's health stays at 1
    bool recoloured = false;
    // Each call to painted steps one frame. The new colour need not come in the very next one, so
    // up to 16 frames are allowed.
    for (int i = 0; i < 16 && !recoloured; ++i)
        for (const rt::DrawCommand& c : painted())
            recoloured = recoloured || (c.name == "spr_indicator_hood" &&
                                        c.colour == car_destroying_indicator::health_colour(0.6));
    EXPECT_TRUE(recoloured);
}

TEST_F(Hud, ANewViewAfterAResizePlacesItAgain) {
    // Half of 1600 is 800, the new centre for both the HUD and its clock; the height keeps its
    // distance of 64 from the bottom edge.
    rg.glob().view_width = 1600;  // the window was made wider
    rg.step();
    EXPECT_DOUBLE_EQ(hud->x, 800);
    EXPECT_DOUBLE_EQ(hud->y, rg.glob().view_height - 64);
    EXPECT_DOUBLE_EQ(hud->clock_x, 800);
}

TEST(HudPieces, ClockTextAndHealthColours) {
    EXPECT_EQ(car_destroying_indicator::clock_text(165), "02:45");
    EXPECT_EQ(car_destroying_indicator::clock_text(9), "00:09");
    EXPECT_EQ(car_destroying_indicator::clock_text(600), "10:00");
    // Colours keep red in the low byte, then green, then blue. Full health is green, half is
    // yellow and zero is pure red.
    EXPECT_EQ(car_destroying_indicator::health_colour(1), 43 | (239 << 8) | (53 << 16));
    EXPECT_EQ(car_destroying_indicator::health_colour(0.5), 246 | (255 << 8));
    EXPECT_EQ(car_destroying_indicator::health_colour(0), 255);
}

TEST_F(Hud, LevelNumberDigitsFitTheirBox) {
    for (double level : {7.0, 12.0}) {
        rg.glob().level_selected = level;
        // A new HUD is made for each level, after level_selected is set, so its digits are laid
        // out for that number.
        auto* h = rg.game.create<car_destroying_indicator>(640, 656);
        rg.step();
        const std::size_t digits = level < 10 ? 1 : 2;
        ASSERT_EQ(h->list_draw_numbers.size(), digits);
        const rt::Sprite* s = rg.renderer->sprites().get(rg.renderer->sprites().find("spr_main_menu_numbers"));
        ASSERT_NE(s, nullptr);
        // Entry 3 of a digit row is its scale and entry 2 the digit itself. The digits share a box
        // of 80 by 70, so in level 12 each may be at most 40 wide.
        const double scale = h->list_draw_numbers[0][3];
        EXPECT_LE(s->width * scale * static_cast<double>(digits), 80 + 1e-9);
        EXPECT_LE(s->height * scale, 70 + 1e-9);
        EXPECT_EQ(h->list_draw_numbers.back()[2], level < 10 ? 7 : 2);
    }
}

TEST_F(Hud, LevelNumberFliesToTheTopWhenTheRaceStarts) {
    // Timer 4 starts the flight. At frame 20 the number still has its full scale of 3; 14 frames
    // later it must rest exactly at 0.5 and x 375.
    hud->set_timer(4, 20);
    rg.step(20);
    EXPECT_EQ(hud->scale_level, 3);
    rg.step(14);
    EXPECT_EQ(hud->scale_level, 0.5);
    EXPECT_EQ(hud->level_x, 1280 / 2 - 265);
}

TEST_F(Hud, DrawsWithoutAGunOnlyThePanelPart) {
    hud->to_scale = 1;
    rg.step(20);
    // Lost surfaces are painted again at the next draw.
    rg.renderer->drop_surfaces();
    rg.step(2);
    EXPECT_TRUE(rg.renderer->surface_exists(hud->main_surface_indicators));
}

}  // namespace
