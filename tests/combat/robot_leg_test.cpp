/*
 * Builds jointed robot legs in a real physics world and checks their shapes, places, swing and
 * removal. A sprite gives each piece its fixture, create_bones turns a nested tree into pieces
 * held by joints, and each piece keeps the ids of those hanging from it in list_childs. The tests
 * walk these lists from the top piece down. The last one lets a whole robot build its own legs and
 * then takes them away through a flag that the next step acts on.
 */
#include "combat/enemy_robot.h"
#include "combat/robot_leg.h"
#include "../vehicle/truck_fixture.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "runtime/gfx/sprites.h"
#include "vehicle/sprite_info.h"
#include "runtime/physics/world.h"

#include <gtest/gtest.h>

using namespace truck_test;

namespace {

// A fixed parent body at the base point.
struct Bones {
    TruckGame t;
    robot_leg_part* parent = nullptr;
    Bones() : t(TruckDef{.fps = 30}) {
        rt::Game& G = t.G();
        parent = G.create<robot_leg_part>(1000, 100, -10);
        rt::FixtureDef d = rt::FixtureDef::circle(10);
        // The same group as the pieces in the tree test below.
        d.group = -1;
        t.world().bind_fixture(*parent, d);
    }
    int sprite(const char* name) { return sprite_named(t.G(), name); }
    // Looks up the k-th hanging piece by its id. The result is null when the list is too short,
    // the piece is gone or it is of another type, so callers check it before use.
    robot_leg_part* child(robot_leg_part& p, std::size_t k) {
        const rt::ValueList& l = p.list_childs.as_list();
        return k < l.size() ? dynamic_cast<robot_leg_part*>(t.G().find(static_cast<rt::InstanceId>(l[k].num()))) : nullptr;
    }
};

}  // namespace

TEST(RobotBones, AFixtureFromASpriteIsItsFrameAboutItsOriginScaled) {
    Bones b;
    const int s = b.sprite("spr_robot_leg_2");
    const rt::Sprite* info = sprite_of(b.t.G(), s);
    ASSERT_NE(info, nullptr);
    const rt::FixtureDef d = create_fixture_sprite(b.t.G(), s, 0.5, {.density = 0.3, .collision_group = -1, .is_sensor = true, .friction_value = 0.4});
    ASSERT_EQ(d.points.size(), 4u);
    // Points 0 and 2 are opposite corners, measured from the sprite's origin and then scaled. A 40
    // by 100 frame with its origin at 20, 10 would run from -10, -5 to 10, 45 at scale 0.5.
    EXPECT_DOUBLE_EQ(d.points[0].x, -info->xorigin * 0.5);
    EXPECT_DOUBLE_EQ(d.points[0].y, -info->yorigin * 0.5);
    EXPECT_DOUBLE_EQ(d.points[2].x, (info->width - info->xorigin) * 0.5);
    EXPECT_DOUBLE_EQ(d.points[2].y, (info->height - info->yorigin) * 0.5);
    EXPECT_EQ(d.group, -1);
    EXPECT_TRUE(d.sensor);
    EXPECT_DOUBLE_EQ(d.friction, 0.4);
    // An unknown sprite gives no shape, which create_bones does not bind.
    EXPECT_TRUE(create_fixture_sprite(b.t.G(), -1, 1, {}).points.empty());
}

TEST(RobotBones, ANestedTreeHangsFromThePieceBeforeItAndJointsAreMeasuredFromTheBasePoint) {
    Bones b;
    rt::Game& G = b.t.G();
    const int s = b.sprite("spr_robot_leg_2");
    const fixture_props p{.density = 0.3, .collision_group = -1};
    // Three entries, the middle one a tree of its own. It belongs to the entry before it, so the
    // parent gets two children and the first piece gets one.
    const bone_tree tree{{bone_struct_constructor(G, s, 10, 0, -10, 10, 0.5, p)},
                         {bone_tree{{bone_struct_constructor(G, s, 0, 40, -20, 20, 0.5, p)}}},
                         {bone_struct_constructor(G, s, -10, 0, -30, 30, 0.5, p)}};
    create_bones(*b.parent, tree, 1000, 100);
    ASSERT_EQ(b.parent->list_childs.size(), 2u);
    robot_leg_part* first = b.child(*b.parent, 0);
    robot_leg_part* third = b.child(*b.parent, 1);
    ASSERT_TRUE(first && third);
    ASSERT_EQ(first->list_childs.size(), 1u);
    robot_leg_part* second = b.child(*first, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(third->list_childs.size(), 0u);
    // Joint points are x, y times the scale from the base point, not from the piece above.
    EXPECT_DOUBLE_EQ(first->x, 1005);
    // 1000 + 0 * 0.5 across and 100 + 40 * 0.5 down. Measured from the first piece, x would have
    // been 1005.
    EXPECT_DOUBLE_EQ(second->x, 1000);
    EXPECT_DOUBLE_EQ(second->y, 120);
    EXPECT_DOUBLE_EQ(third->x, 995);
    EXPECT_EQ(first->depth, b.parent->depth + 1);
    EXPECT_EQ(second->depth, first->depth + 1);
    EXPECT_EQ(first->sprite_index, s);
    EXPECT_DOUBLE_EQ(first->image_xscale, 0.5);
    for (robot_leg_part* piece : {first, second, third}) {
        EXPECT_TRUE(b.t.world().joint_exists(piece->joint_id));
        EXPECT_TRUE(b.t.world().fixture_exists(piece->binded_fixture));
    }
    // The piece's own position could be right with the joint elsewhere, so the joint is asked as
    // well.
    const rt::PhysPoint anchor = b.t.world().joint_anchor(second->joint_id);
    EXPECT_NEAR(anchor.x, 1000, 0.01);
    EXPECT_NEAR(anchor.y, 120, 0.01);
}

TEST(RobotBones, LegsSwingOnlyWithinTheirLimits) {
    // A leg between -90 and 90 of the base, a lower leg between -122 and 4 of its leg: spun hard
    // both ways, each joint stops at its limits.
    for (double spin : {500.0, -500.0}) {
        SCOPED_TRACE(spin);
        Bones b;
        auto* leg = b.t.G().create<robot_leg>(1000, 100, -11);
        // Only the upper joint is made here; the lower leg and its joint come with the robot_leg
        // itself.
        rt::RevoluteJointDef j;
        j.a = b.parent;
        j.b = leg;
        j.anchor_x = 1000;
        j.anchor_y = 100;
        j.limit = true;
        j.lower = -90;
        j.upper = 90;
        leg->joint_id = b.t.world().create_revolute_joint(j);
        robot_leg_part* lower = b.child(*leg, 0);
        ASSERT_NE(lower, nullptr);
        rt::PhysicsWorld& w = b.t.world();
        double leg_lo = 0, leg_hi = 0, low_lo = 0, low_hi = 0;
        for (int f = 0; f < 40; ++f) {
            // Set again on every frame, since the joints and gravity would otherwise slow the spin
            // before the limit is reached.
            w.set_angular_velocity(*leg, spin);
            w.set_angular_velocity(*lower, spin);
            b.t.step();
            // The extremes start at 0 and only widen, so they keep the furthest angle of the whole
            // run, not just the last one.
            leg_lo = std::min(leg_lo, w.joint_angle(leg->joint_id));
            leg_hi = std::max(leg_hi, w.joint_angle(leg->joint_id));
            low_lo = std::min(low_lo, w.joint_angle(lower->joint_id));
            low_hi = std::max(low_hi, w.joint_angle(lower->joint_id));
        }
        // Turned on every frame, the joints give a little past their limits at the stop.
        EXPECT_GE(leg_lo, -95);
        EXPECT_LE(leg_hi, 95);
        EXPECT_GE(low_lo, -127);
        EXPECT_LE(low_hi, 9);
        // A leg that never moved would pass the four range checks above. This one needs more than
        // 80 degrees in the direction of the spin: leg_hi for a positive spin, leg_lo for a
        // negative one.
        EXPECT_LT(spin > 0 ? -leg_hi : leg_lo, -80);  // it did swing up to the limit
    }
}

TEST(RobotBones, TheRobotsRagdollIsABaseWithTwoLegsAndMarkingItRemovesEveryPiece) {
    TruckGame t(TruckDef{.fps = 30});
    auto* r = t.G().create<enemy_robot>(2000, 380, -300);
    // The scale is set before init_fixture builds the legs, so they are made for the robot at its
    // final size.
    r->image_xscale = r->image_yscale = 0.3;
    r->init_fixture();
    robot_leg_part* base = r->leg_base.get();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->sprite_index, -1);  // the base is not drawn
    EXPECT_EQ(t.G().count<robot_leg>(), 2u);
    EXPECT_EQ(t.G().count<robot_leg_part>(), 5u);  // the base, two legs, two lower legs
    // The legs' joints sit 10 px left of the robot's x of 2000 and 8 px below its y of 380.
    EXPECT_DOUBLE_EQ(r->leg_1->x, 1990);
    EXPECT_DOUBLE_EQ(r->leg_2->y, 388);
    for (robot_leg* leg : {r->leg_1.get(), r->leg_2.get()}) {
        EXPECT_EQ(leg->depth, r->depth - 1);
        EXPECT_EQ(leg->list_childs.size(), 1u);
        EXPECT_FALSE(leg->visible);  // shown only in an attack
    }
    // The call marks the pieces below the base, and the base gets its own mark on the next line.
    // The removal itself happens in the step, after which none of the piece pointers may be used.
    childs_objects_set_data(*base, "now_instance_destroy", 1);
    base->now_instance_destroy = 1;
    t.step();
    EXPECT_EQ(t.G().count<robot_leg_part>(), 0u);
}
