// The race room's backdrop (parallax, recycling, drift, the finish hold), cliffs and roadside
// decoration.
#include "track/cliff.h"
#include "track/paralax_decor.h"
#include "track/race_trash.h"
#include "track/track_generation.h"
#include "track_fixture.h"

#include "core/text_drawer.h"
#include "runtime/data/json.h"
#include "runtime/gfx/sprites.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using track_test::TrackGame;

// The controller without its race-room set-up: only its level entry makers are used.
struct bare_generation : track_generation {
    void on_create() override {}
};

struct Backdrop : ::testing::Test {
    TrackGame t{false};
    std::vector<paralax_decor*> pieces;

    void SetUp() override {
        game_globals& g = t.glob();
        g.view_delta_w = 0;
        view(0, 0, 1);
        create_scenery(t.game, 0);
        t.game.each<paralax_decor>([&](paralax_decor& p) { pieces.push_back(&p); });
        feed(1, 0);
    }
    // The view as the camera leaves it: camera 0 centred on (cx, cy) at zoom z.
    void view(double cx, double cy, double z) {
        game_globals& g = t.glob();
        g.cam0_width = 1433 * z;
        g.cam0_height = 805 * z;
        g.cam0_x = cx - g.cam0_width / 2;
        g.cam0_y = cy - g.cam0_height / 2;
        g.cam0_right = g.cam0_x + g.cam0_width;
        g.cam0_bottom = g.cam0_y + g.cam0_height;
    }
    // What the camera writes into every piece at the end of its step.
    void feed(double z, double lock) {
        const game_globals& g = t.glob();
        for (paralax_decor* p : pieces) {
            p->shftx = g.cam0_x + g.cam0_width / 2;
            p->shfty = g.cam0_y + g.cam0_height / 2;
            p->camera_zoom_val = z;
            p->lock_paralax = lock;
        }
    }
    std::vector<paralax_decor*> with_sprite(const char* name) {
        const int s = t.renderer->sprites().lookup(name);
        std::vector<paralax_decor*> out;
        for (paralax_decor* p : pieces)
            if (p->sprite_index == s) out.push_back(p);
        return out;
    }
    paralax_decor* first(const char* name) { return with_sprite(name).at(0); }
    double width(const paralax_decor* p) { return text_render_get_width(t.game, p->sprite_index); }
};

TEST_F(Backdrop, BuildsTheSkyTwoRowsOfHillsTheMountainAndFourClouds) {
    ASSERT_EQ(pieces.size(), 16u);
    const paralax_decor* sky = first("spr_sky");
    EXPECT_EQ(sky->is_bg, 1);
    EXPECT_EQ(sky->depth, 1100);

    // The far row is laid by whole sprite widths less the pixel they overlap, the near row by
    // drawn widths.
    std::vector<paralax_decor*> far, near, clouds;
    for (paralax_decor* p : pieces) {
        if (p->dep == 0.985) far.push_back(p);
        if (p->dep == 0.955) near.push_back(p);
        if (p->is_cloud > 0.5) clouds.push_back(p);
    }
    ASSERT_EQ(far.size(), 6u);
    ASSERT_EQ(near.size(), 4u);
    ASSERT_EQ(clouds.size(), 4u);
    EXPECT_EQ(far[0]->sx, -1433.0 / 2);
    EXPECT_EQ(near[0]->sx, -1433.0 / 2);
    for (std::size_t i = 1; i < far.size(); ++i) {
        EXPECT_EQ(far[i]->sx, far[i - 1]->sx + t.renderer->sprites().get(far[i - 1]->sprite_index)->width - 1);
        EXPECT_EQ(far[i]->sprite_index, far[i % 3]->sprite_index);
        EXPECT_EQ(far[i]->sy, 805.0 / 2 - 150);
    }
    for (std::size_t i = 1; i < near.size(); ++i) EXPECT_EQ(near[i]->sx, near[i - 1]->sx + width(near[i - 1]));
    EXPECT_EQ(far[0]->depth, 1070);
    EXPECT_EQ(near[0]->depth, 1069);
    const paralax_decor* mountain = first("spr_mountain_2");
    EXPECT_EQ(mountain->dep, 1);
    EXPECT_EQ(mountain->depth, 1079);

    // Clouds at whole positions inside their ranges; the staggered timers count the pieces.
    const double ranges[4][4] = {{-402.5, -400, -402.5, -200}, {-2.5, 0, -402.5, -300},
                                 {1600, 2500, -402.5, -200}, {920, 1600, -402.5, -300}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(clouds[i]->sx, ranges[i][0]) << i;
        EXPECT_LE(clouds[i]->sx, ranges[i][1]) << i;
        EXPECT_GE(clouds[i]->sy, ranges[i][2]) << i;
        EXPECT_LE(clouds[i]->sy, ranges[i][3]) << i;
        EXPECT_EQ(clouds[i]->sx, std::floor(clouds[i]->sx)) << i;
    }
    EXPECT_EQ(pieces.back()->inst_n, 16);
    EXPECT_EQ(pieces.back()->timer(0), 30 + 16);
}

TEST_F(Backdrop, SkyAndLowerBandStretchOverTheView) {
    view(5000, 300, 0.8);
    t.step();
    const game_globals& g = t.glob();
    const rt::DrawCommand* sky = t.renderer->find("sprite_stretched", "spr_sky");
    const rt::DrawCommand* band = t.renderer->find("sprite_stretched", "spr_bottom_camera");
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(sky->x, g.cam0_x);
    EXPECT_DOUBLE_EQ(sky->y, g.cam0_y);
    EXPECT_DOUBLE_EQ(sky->w, g.cam0_width);
    EXPECT_DOUBLE_EQ(sky->h, g.cam0_height);
    EXPECT_DOUBLE_EQ(band->y, g.cam0_y + 0.7 * g.cam0_height);
    EXPECT_DOUBLE_EQ(band->h, 0.3 * g.cam0_height);
    EXPECT_DOUBLE_EQ(band->w, g.cam0_width);
}

// The truck drives 1000 px while the view follows it: far hills fall back by 1.5 % of that,
// near hills by 4.5 %, the mountain keeps its place in the view, all scaled by the zoom.
TEST_F(Backdrop, HillsShiftByTheirShareOfTheTrucksTravelAndTheMountainStays) {
    for (const double z : {1.0, 0.6, 1.7}) {
        t.glob().car_pos_x = 0;
        view(0, 0, z);
        feed(z, 0);
        t.step();
        paralax_decor* far = first("spr_far_hill_1");
        paralax_decor* near = first("spr_near_hill_1");
        paralax_decor* mountain = first("spr_mountain_2");
        const double far0 = far->x, near0 = near->x, mountain0 = mountain->x;
        EXPECT_DOUBLE_EQ(far->image_xscale, z);
        EXPECT_DOUBLE_EQ(far->y, far->sy * z);

        t.glob().car_pos_x = 1000;
        view(1000, 0, z);
        feed(z, 0);
        t.step();
        EXPECT_NEAR(far->x - far0, 1000 - 15 * z, 1e-9) << z;
        EXPECT_NEAR(near->x - near0, 1000 - 45 * z, 1e-9) << z;
        EXPECT_NEAR(mountain->x - mountain0, 1000, 1e-9) << z;
    }
}

TEST_F(Backdrop, AtTheFinishHillsFreezeWhileCloudsKeepDrifting) {
    t.glob().car_pos_x = 2000;
    t.step();
    paralax_decor* near = first("spr_near_hill_2");
    std::vector<paralax_decor*> clouds;
    for (paralax_decor* p : pieces)
        if (p->is_cloud > 0.5) clouds.push_back(p);
    const double near0 = near->x;
    std::vector<double> cloud0;
    for (paralax_decor* c : clouds) cloud0.push_back(c->x);

    // The view is held; the truck drives on for ten frames, at 60 frames a second.
    t.glob().coef_framerate = 0.5;
    feed(1, 1);
    for (int i = 1; i <= 10; ++i) {
        t.glob().car_pos_x = 2000 + 50 * i;
        t.step();
    }
    EXPECT_EQ(near->x, near0);
    EXPECT_EQ(near->prev_pos_car_x, 2000);
    // Clouds go on with the truck and drift by themselves: 0.1 px a frame at 0.99, 0.025 at
    // 0.995, at any frame rate.
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        const double share = 1 - clouds[i]->dep;
        const double drift = share * 1000 * share;
        EXPECT_NEAR(clouds[i]->x - cloud0[i], -(500 * share) - 10 * drift, 1e-9) << i;
    }
    EXPECT_NEAR(1 - clouds[1]->dep, 0.005, 1e-12);
}

TEST_F(Backdrop, AHillWrapsToTheEndOfItsRowOnlyOnceFarEnoughBehind) {
    t.step();
    std::vector<paralax_decor*> far;
    for (paralax_decor* p : pieces)
        if (p->dep == 0.985) far.push_back(p);
    paralax_decor* hill = far[0];
    const paralax_decor* last = far.back();
    const double old_sx = hill->sx;

    for (const double behind : {299.0, 300.0}) {
        t.glob().cam0_x = hill->bbox_right_x() + behind;
        hill->on_timer(0);
        EXPECT_EQ(hill->sx, old_sx) << behind;
    }
    t.glob().cam0_x = hill->bbox_right_x() + 301;
    hill->on_timer(0);
    EXPECT_EQ(hill->sx, last->sx + width(last) - 1);  // a pixel over the last one
    EXPECT_EQ(hill->timer(0), 30 + hill->inst_n);

    // Neither the sky nor the mountain belongs to a row.
    paralax_decor* mountain = first("spr_mountain_2");
    t.glob().cam0_x = mountain->bbox_right_x() + 5000;
    const double mx = mountain->sx;
    mountain->on_timer(0);
    EXPECT_EQ(mountain->sx, mx);
}

TEST_F(Backdrop, ACloudJumps4500RightOfItsOwnPlace) {
    t.step();
    paralax_decor* cloud = nullptr;
    for (paralax_decor* p : pieces)
        if (p->is_cloud > 0.5 && !cloud) cloud = p;
    const double old_sx = cloud->sx;
    t.glob().cam0_x = cloud->bbox_right_x() + 301;
    cloud->on_timer(0);
    EXPECT_EQ(cloud->sx, old_sx + 4500);
}

TEST(Cliff, MirroredPictureOverAnUnmirroredOutlineAndRemovalFarBehind) {
    TrackGame t;
    t.draw_own_sprites();
    track_generation* gen = t.game.create<bare_generation>(0, 0, 0);
    rt::Instance* c = gen->generate_game_object("cliff", *rt::json_read("[1000, 400, -1, 5]").value);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->is<cliff>());
    t.glob().car_pos_x = 0;
    t.step();
    const rt::DrawCommand* d = t.renderer->find("sprite", "spr_cliff");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->xscale, -1);
    EXPECT_EQ(d->frame, 0);
    // The wide wall reaches 105 px to the right of the cliff 600 px down and 65 px to the left.
    const rt::PhysicsWorld* w = rt::physics_world(t.game);
    EXPECT_EQ(w->instance_at_point(1000 + 90, 400 + 600), c);
    EXPECT_EQ(w->instance_at_point(1000 - 90, 400 + 600), nullptr);

    // A pillar: the narrow outline, picture 1 drawn.
    rt::Instance* p = gen->generate_game_object("cliff", *rt::json_read("[3000, 400, 1, 5, 1, 2]").value);
    t.step();
    EXPECT_EQ(p->image_yscale, 2);
    EXPECT_EQ(w->instance_at_point(3000 + 5, 400 + 600), p);
    EXPECT_EQ(w->instance_at_point(3000 + 40, 400 + 600), nullptr);

    // Gone once the truck is 4096 px past it, at a check every 15 frames.
    t.glob().car_pos_x = 1000 + 4096;
    t.step(15);
    EXPECT_TRUE(c->alive());
    t.glob().car_pos_x = 1000 + 4096.5;
    t.step(15);
    EXPECT_EQ(t.game.count<cliff>(), 1u);
}

TEST(RaceTrash, DrawnAsTheEntrySaysAndRemovedOnceTheTruckIsPastXPlus4500) {
    TrackGame t(false);
    t.draw_own_sprites();
    track_generation* gen = t.game.create<bare_generation>(0, 0, 0);
    rt::Instance* trash = gen->generate_game_object(
        "trash", *rt::json_read("[1000, 300, \"spr_cliff\", 30, 0.5, 5, 65280, 1]").value);
    ASSERT_NE(trash, nullptr);
    ASSERT_TRUE(trash->is<race_trash>());
    t.glob().car_pos_x = 1000 + 4500;
    t.step();
    const rt::DrawCommand* d = t.renderer->find("sprite", "spr_cliff");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->xscale, -0.5);
    EXPECT_EQ(d->yscale, 0.5);
    EXPECT_EQ(d->angle, 30);
    EXPECT_EQ(d->colour, 0x00FF00);

    // First check after 120 frames: the truck at exactly x + 4500 is not past it.
    t.step(119);
    EXPECT_TRUE(trash->alive());
    t.glob().car_pos_x = 1000 + 4501;
    t.step(79);
    EXPECT_EQ(t.game.count<race_trash>(), 1u);
    t.step(1);
    EXPECT_EQ(t.game.count<race_trash>(), 0u);
}

}  // namespace

// The drift is a step per drawn frame, not scaled by the frame rate: a second at 60 frames
// takes a cloud twice as far as one at 30.
TEST_F(Backdrop, CloudsDriftAStepPerFrameAtAnyFrameRate) {
    std::vector<double> drift;
    for (const double fps : {30.0, 60.0}) {
        t.glob().coef_framerate = 30 / fps;
        paralax_decor* cloud = nullptr;
        for (paralax_decor* p : pieces)
            if (p->is_cloud > 0.5 && !cloud) cloud = p;
        t.step();
        const double x0 = cloud->x;
        for (int i = 0; i < static_cast<int>(fps); ++i) t.step();
        drift.push_back(cloud->x - x0);
    }
    EXPECT_LT(drift[0], 0);
    EXPECT_NEAR(drift[1], 2 * drift[0], 1e-9);
}
