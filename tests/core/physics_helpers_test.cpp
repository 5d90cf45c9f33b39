// The main fixture made from an instance's sprite, and holding a body on a point.
#include "core/physics_helpers.h"
#include "fixture.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace {

// A bare instance that carries its own main_fixture, since the helpers take the instance and the
// fixture record as separate arguments. The tests set sprite, density and group on it, call a
// helper, then ask the physics world what was really made.
class prop : public rt::Instance {
    RT_OBJECT(prop, rt::Instance)
public:
    main_fixture fix;
};

struct PhysicsHelpers : ::testing::Test {
    std::unique_ptr<CoreGame> cg;
    // Borrowed from the game in cg and not to be used after it is gone.
    rt::PhysicsWorld* world = nullptr;
    int sprite = -1;
    void SetUp() override {
        cg = std::make_unique<CoreGame>(temp_dir("bundle"), temp_dir("save"));
        auto& r = cg->g().attach<rt::Renderer>(std::make_unique<rt::RecordingRenderer>());
        // Frame and origin are uneven on purpose of the arithmetic: 10 of 40 pixels lie left of
        // the origin and 5 of 20 above it, so a shape centred by mistake would show.
        rt::Image img(40, 20);
        rt::SpriteImageDef d;
        d.name = "spr_box";
        d.xorigin = 10;
        d.yorigin = 5;
        sprite = r.sprite_add_image(img, d);
        // Has to be set before start() to decide the room the game enters.
        cg->glob().room_override = rm_race_2;
        cg->start();
        cg->step();
        world = &rt::physics_world_create(cg->g());
    }
    // A density of 0 makes a static body, a positive one a dynamic body.
    prop* make(double density = 1) {
        prop* p = cg->g().create<prop>(100, 100);
        p->sprite_index = sprite;
        p->fix.density = density;
        p->fix.collision_group = 4;
        return p;
    }
};

TEST_F(PhysicsHelpers, ASecondCallLeavesExactlyOneMainFixture) {
    prop* p = make();
    ASSERT_TRUE(init_fixture_with_origin(*p, p->fix));
    const rt::FixtureId first = p->fix.fix_grnd_id;
    // The second call deletes the fixture named by fix_grnd_id before storing the new one, even
    // when the shape differs.
    ASSERT_TRUE(init_fixture_with_origin(*p, p->fix, {.shape = shape_circle}));
    EXPECT_FALSE(world->fixture_exists(first));
    EXPECT_EQ(world->fixture_count(*p), 1);
    EXPECT_TRUE(world->active(*p));
    EXPECT_EQ(world->body_kind(*p), rt::BodyKind::dynamic);
}

TEST_F(PhysicsHelpers, TheGroupArgumentReplacesTheInstancesGroupUnlessItSaysKeep) {
    prop* p = make();
    init_fixture_with_origin(*p, p->fix);
    EXPECT_EQ(p->fix.collision_group, 4);
    EXPECT_EQ(world->fixture_group(p->fix.fix_grnd_id), 4);
    // Zero is a real group here, not a request to keep the old one, and it is written back to the
    // instance's record.
    init_fixture_with_origin(*p, p->fix, {.shape = 1, .collision_group = 0});
    EXPECT_EQ(p->fix.collision_group, 0);
    EXPECT_EQ(world->fixture_group(p->fix.fix_grnd_id), 0);
}

TEST_F(PhysicsHelpers, ShapeZeroIsTheFrameAnchoredAtTheOriginAndScales) {
    prop* p = make(0);  // static, so the outline stays where it was made
    init_fixture_with_origin(*p, p->fix, {.scale = 0.5});
    const auto shapes = world->debug_shapes(*p);
    ASSERT_EQ(shapes.size(), 1u);
    const auto& pts = shapes[0].points;
    ASSERT_EQ(pts.size(), 4u);
    // Extremes are taken over the corners, so their order in the outline does not matter.
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const auto& q : pts) {
        minx = std::min(minx, q.x);
        maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y);
        maxy = std::max(maxy, q.y);
    }
    // At scale 0.5 the 10 pixels left of the origin become 5 and the 30 right of it become 15,
    // around x = 100.
    EXPECT_NEAR(minx, 100 - 5, 1e-3);
    EXPECT_NEAR(maxx, 100 + 15, 1e-3);
    EXPECT_NEAR(miny, 100 - 2.5, 1e-3);
    EXPECT_NEAR(maxy, 100 + 7.5, 1e-3);
}

TEST_F(PhysicsHelpers, MovePhyToPointSetsTheWholeOffsetAsVelocity) {
    prop* p = make();
    init_fixture_with_origin(*p, p->fix);
    world->set_velocity(*p, 0, 3);
    // The last argument leaves the vertical speed alone: x becomes 130 - 100 = 30 while y keeps
    // its 3.
    move_phy_to_point(*p, 130, 90, true);
    EXPECT_NEAR(world->velocity(*p).x, 30, 1e-4);  // Box2D keeps floats
    EXPECT_NEAR(world->velocity(*p).y, 3, 1e-4);  // Box2D keeps floats
    move_phy_to_point(*p, 130, 90);
    EXPECT_NEAR(world->velocity(*p).y, -10, 1e-4);  // Box2D keeps floats
    // No step runs between the calls, so the body is still at 100, 100; a zero offset must clear
    // the earlier velocity.
    move_phy_to_point(*p, 100, 100);
    EXPECT_NEAR(world->velocity(*p).x, 0, 1e-4);  // Box2D keeps floats
    EXPECT_NEAR(world->velocity(*p).y, 0, 1e-4);  // Box2D keeps floats
}

TEST_F(PhysicsHelpers, WithoutASpriteNothingIsMadeAndTheLogSaysWhy) {
    prop* p = make();
    p->sprite_index = -1;
    EXPECT_FALSE(init_fixture_with_origin(*p, p->fix));
    EXPECT_EQ(p->fix.fix_grnd_id, rt::no_fixture);
    EXPECT_TRUE(cg->logged("has no sprite"));
}

}  // namespace
