// The obstacle: its class by sprite, the truck-contact rule, the hit sound, the wobble and the
// delayed hard-hit check of static obstacles, tumble damage, destruction with its explosion,
// reward and debris, the tower pieces, and the silent removal.
#include "vehicle/truck_fixture.h"

#include "track/blast_wave.h"
#include "combat/box_guns_part.h"
#include "track/break_apart_table.h"
#include "track/climbPart.h"
#include "track/instance_box.h"
#include "track/obstacle.h"
#include "track/obstacle_classes.h"
#include "track/sprite_particles.h"

#include "core/sound_manager.h"
#include "core/tween_manager.h"
#include "track/kill_rewards.h"
#include "runtime/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using truck_test::TruckDef;
using truck_test::TruckGame;

// Starts a running race with one truck and stands in for the physics, so that a test sets up an
// obstacle and the truck's recent speeds and then hands the obstacle a contact itself. The usual
// order is make, truck_speed, touch, then step where an effect needs frames to pass. Contacts go
// straight to the obstacle's handler, so the bodies can stay thousands of pixels apart and no real
// collision disturbs the expected numbers.
struct ObstacleGame : TruckGame {
    explicit ObstacleGame(TruckDef def = {.car = 1}) : TruckGame(def) {
        rt::AudioDef a;
        a.bundle_dir = GAME_BUNDLE_DIR;
        // No output device is opened; the tests read the sound manager's list instead of listening
        // for output.
        a.open_device = false;
        G().attach(std::make_unique<rt::Audio>(G(), a));
        G().create<tween_manager>();
        start_press();
        step(2);
        game_globals& gl = g();
        // With these factors and the truck's health at 1, an expected loss is just the speed share
        // times the class coefficient. They are set after the start and its two steps, so the
        // tests begin from these values.
        gl.coef_destroying_car = gl.coef_destroying_car_add = gl.coef_reply_level_decrease_damage = 1;
        gl.coef_destroying_object = 1;
        gl.health_precent = 1;
    }
    // The sprite and scale must be in place before the two user events, because the class follows
    // from the sprite. Once they have run, the tests read the grade, the body kind and the tower
    // pieces without a step in between.
    obstacle* make(const char* sprite, double x, double y, double scale = 1) {
        auto* o = G().create<obstacle>(x, y, 0);
        o->set_sprite(sprite);
        o->image_xscale = o->image_yscale = scale;
        o->user_event(0);
        o->user_event(1);
        return o;
    }
    // The truck's last three speeds, all the same.
    void truck_speed(double vx, double vy = 0) {
        // Each row holds the total speed, then its x and y parts, so index 1 of a row is the
        // horizontal speed.
        for (auto& r : truck->list_speeds) r = {std::hypot(vx, vy), vx, vy};
    }
    int sounds(const char* name) {
        int n = 0;
        // Each match adds 1. The count covers the entries in the list at the moment of the call.
        for (const auto& s : sm(G()).list_all_sounds[sound_effects]) n += s.name == name;
        return n;
    }
    // A contact this frame, as the physics reports it: the truck comes from the left, or it
    // comes down with its front edge just above where the obstacle was.
    void touch(obstacle& o, bool from_above = false) {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's
        // later lines still run.
        ASSERT_TRUE(o.alive());
        truck->yprevious = truck->y;
        if (from_above) {
            // The previous positions decide what kind of contact this is. Here the truck's front
            // edge was 10 px past the obstacle's x while the obstacle lay 300 px lower, y growing
            // downwards, so the truck counts as landing on it.
            o.xprevious = instance_box(G(), *truck).right - 10;
            o.yprevious = truck->y + 300;
        } else {
            // For a ram both were at the same height a frame ago, with the obstacle still ahead of
            // the truck.
            o.xprevious = o.x;
            o.yprevious = truck->y;
        }
        o.on_collision(*truck, {});
    }
};

// The rows sample each grade, explosion kind and break sound, and each is checked twice: in the
// lookup by sprite name and on an obstacle built from it. The last row is a name outside the
// table, which falls back to grade 1, coefficient 1, a loose body, no explosion and no sound.
TEST(ObstacleClass, EverySpriteOfTheTableGetsItsClass) {
    struct class_case {
        const char* sprite;
        int grade;
        double coef;
        bool is_static;
        obstacle_explosion explosion;
        const char* sound;
        // Static alone does not give a type: spr_barrier_3_lvl_2 is static and keeps -1. Tower
        // bases 1 to 3 get their own number, and base 4 gets 0.
        int static_type;
    } cases[] = {
        {"spr_barrier_1_lvl_1", 1, 0.9, false, obstacle_explosion::none, "snd_barrier_break", -1},
        {"spr_barrier_1_lvl_9", 1, 0.9, false, obstacle_explosion::none, "snd_barrier_break", -1},
        {"spr_barrier_1_lvl_5", 1, 0.9, false, obstacle_explosion::gas, "snd_container_break", -1},
        {"spr_barrier_2_lvl_3", 2, 0.65, false, obstacle_explosion::none, "snd_barrier_break", -1},
        {"spr_aexample_gas_barrel_3", 2, 0.65, false, obstacle_explosion::none, "snd_container_break", -1},
        {"spr_aexample_plastic_box", 3, 0.6, false, obstacle_explosion::none, "snd_container_break", -1},
        {"spr_aexample_makeshift_barrier_2", 4, 0.5, false, obstacle_explosion::none, "snd_barrier_break", -1},
        {"aexample_makeshift_barrier_1", 4, 0.5, false, obstacle_explosion::none, "snd_container_break", -1},
        {"spr_aexample_stone_wall_3", 4, 0.5, false, obstacle_explosion::none, "snd_wall_break", -1},
        {"spr_barrier_3_lvl_2", 5, 0.4, true, obstacle_explosion::none, "snd_wall_break", -1},
        {"spr_tower_base_4", 5, 0.4, true, obstacle_explosion::tower, "snd_wall_break", 0},
        {"spr_tower_base_1", 5, 0.4, true, obstacle_explosion::tower, "snd_wall_break", 1},
        {"spr_tower_base_2", 5, 0.4, true, obstacle_explosion::tower, "snd_wall_break", 2},
        {"spr_tower_base_3", 5, 0.4, true, obstacle_explosion::tower, "snd_wall_break", 3},
        {"spr_aexample_gas_barrel_2", 1, 0.99, false, obstacle_explosion::gas, "snd_container_break", -1},
        {"spr_barrier_full_1", 1, 1, false, obstacle_explosion::tower, nullptr, -1},
        {"spr_not_an_obstacle", 1, 1, false, obstacle_explosion::none, nullptr, -1},
    };
    EXPECT_EQ(obstacle_sprites().size(), 36u);
    ObstacleGame t;
    for (const class_case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const obstacle_class k = obstacle_class_of(c.sprite);
        EXPECT_EQ(k.explosion, c.explosion);
        // A class without a sound holds a null pointer, and a std::string must not be built from
        // null, so both sides turn null into an empty text first.
        EXPECT_EQ(k.break_sound ? std::string(k.break_sound) : "", c.sound ? std::string(c.sound) : "");
        obstacle* o = t.make(c.sprite, 5000, 0);
        EXPECT_EQ(o->obstacle_type_n, c.grade);
        EXPECT_EQ(o->coef_destroying, c.coef);
        EXPECT_EQ(o->is_static, c.is_static ? 1 : 0);
        EXPECT_EQ(o->static_obstacle_type, c.static_type);
        EXPECT_EQ(o->current_box_health, 1);
        EXPECT_EQ(t.world().body_kind(*o), c.is_static ? rt::BodyKind::static_body : rt::BodyKind::dynamic);
        // The silent removal keeps gas and tower rows from exploding in the game that all rows
        // share, and clears the spot where the next obstacle is made.
        o->erase = 1;
        o->destroy();
    }
}

// The two losses are checked separately because landing and the shield spare the truck while the
// obstacle still takes its full 0.3. The weakened row shows that the truck's share uses the health
// before the hit: 0.4 x 0.5 x 0.5 = 0.1, whereas the 0.2 left afterwards would give 0.04.
TEST(ObstacleContact, TheTrucksShareFollowsSpeedLandingShieldAndHealth) {
    struct contact_case {
        const char* what;
        double truck_vx;
        bool from_above, shield;
        double health_before;
        double truck_loss, obstacle_loss;
    } cases[] = {
        // s = 30 / 60; the iron box (0.6) takes 0.6 s, the truck 0.4 s of its health before.
        {"a ram", 30, false, false, 1, 0.2, 0.3},
        {"slower than 2 px a frame", 1.9, false, false, 1, 0, 0},
        {"landing from above", 30, true, false, 1, 0, 0.3},
        {"with the shield on", 30, false, true, 1, 0, 0.3},
        {"a weakened obstacle", 30, false, false, 0.5, 0.1, 0.3},
    };
    for (const contact_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each row starts the truck at full health, so 1 minus its health is the
        // loss from this one contact.
        ObstacleGame t;
        obstacle* o = t.make("spr_aexample_iron_box", t.truck->x + 3000, t.truck->y);
        o->current_box_health = c.health_before;
        t.g().sheild_activate = c.shield ? 1 : 0;
        t.truck_speed(c.truck_vx);
        t.touch(*o, c.from_above);
        EXPECT_NEAR(1 - t.g().health_precent, c.truck_loss, 1e-9);
        EXPECT_NEAR(c.health_before - o->current_box_health, c.obstacle_loss, 1e-9);
    }
}

TEST(ObstacleContact, AHitSoundsOnceAfterTwentyQuietFrames) {
    ObstacleGame t;
    obstacle* o = t.make("spr_aexample_iron_box", t.truck->x + 3000, t.truck->y);
    t.truck_speed(3);
    // The quiet time is needed before the first sound too, so more than 20 frames pass before the
    // scrape.
    t.step(21);
    // Thirty touches one frame apart last longer than the 20-frame wait, yet give one sound: a
    // touch restarts the quiet time even when it is silent.
    for (int i = 0; i < 30; ++i) {  // a long scrape
        // Health is refilled on each pass so that the scrape cannot wear the box out; touch needs
        // a living obstacle.
        o->current_box_health = 1;
        t.touch(*o);
        t.step();
    }
    EXPECT_EQ(t.sounds(obstacle_hit_sound), 1);
    // The loop's last step came after its last touch, so 1 + 19 = 20 frames have passed. That is
    // still too few, while the 21 frames below are enough.
    t.step(19);  // 20 frames since the scrape's last touch
    t.touch(*o);
    EXPECT_EQ(t.sounds(obstacle_hit_sound), 1);
    t.step(21);
    t.touch(*o);
    EXPECT_EQ(t.sounds(obstacle_hit_sound), 2);
}

TEST(ObstacleContact, StaticObstaclesWobbleAndCheckForAHardHitAMomentLater) {
    ObstacleGame t;
    std::vector<double> hard;
    obstacle_hooks(t.G()).hard_hit.push_back([&](double vx) { hard.push_back(vx); });
    obstacle* wall = t.make("spr_barrier_3_lvl_2", t.truck->x + 3000, t.truck->y);
    t.step(6);  // its rest angle is taken
    const double rest = wall->start_angle;
    t.truck_speed(30);
    t.touch(*wall);
    // The hit's speed share, 30 / 60 = 0.5, divided by 45 gives about 0.0111. Each step then keeps
    // 0.9 of it, and the swing stays within 12 times the coefficient on either side of the rest
    // angle.
    EXPECT_NEAR(wall->wiggle_coef, 0.5 / 45, 1e-9);
    // The check looks at the truck a moment after the hit, not in the frame of it.
    t.step();
    EXPECT_TRUE(hard.empty());
    EXPECT_NEAR(wall->wiggle_coef, 0.9 * 0.5 / 45, 1e-9);
    EXPECT_LE(std::fabs(t.world().rotation(*wall) - rest), 12 * 0.5 / 45 + 1e-9);
    // The overload is raised between the first and second step after the touch. Only a check that
    // reads the truck late can see it, and the hook is called on that second step.
    t.truck->overload_value = 35;
    t.truck->list_speeds.front()[1] = 40;
    t.step();
    ASSERT_EQ(hard.size(), 1u);
    EXPECT_EQ(hard[0], 10);
    // After 80 more steps the swing is bounded by about 12 x 0.0111 x 0.9^80, or 0.00003, well
    // inside the tolerance of 0.001.
    t.step(80);
    EXPECT_NEAR(t.world().rotation(*wall), rest, 1e-3);

    // A soft hit, or a loose obstacle, checks nothing.
    t.touch(*wall);
    t.step();
    // The same two-step wait as above, but with an overload of 10 when the check falls due, so the
    // hook is not called again.
    t.truck->overload_value = 10;
    t.step();
    obstacle* box = t.make("spr_aexample_iron_box", t.truck->x + 3500, t.truck->y);
    t.touch(*box);
    t.step();
    // This overload was enough for the wall, so the unchanged count shows that a loose box asks
    // for no check at all.
    t.truck->overload_value = 35;
    t.step();
    EXPECT_EQ(hard.size(), 1u);
    EXPECT_EQ(box->wiggle_coef, 0);
}

// The box is high above the truck, so the loss has to come from its own motion and not from a
// contact. Velocity and previous direction are set after the first step, right before the step
// that compares them.
TEST(Obstacle, TumblingFastWearsALooseObstacleDown) {
    ObstacleGame t;
    obstacle* o = t.make("spr_aexample_iron_box", t.truck->x + 3000, t.truck->y - 2000);
    t.step();
    t.world().set_velocity(*o, 0, 12);  // 24 px per 30-fps frame at 60
    o->prev_direction = 90;  // it was moving right-to-up, now straight down
    t.step();
    EXPECT_LT(o->current_box_health, 1);
}

// The event record follows the class's explosion kind: 0 for none, 1 for gas, 2 for tower. A burnt
// box still records 0 although it explodes, so the record and the explosion count are checked
// separately.
TEST(Obstacle, ExplosionsByKindWithTheirRecordsBlastsAndRewards) {
    struct kind_case {
        const char* sprite;
        bool burnt_by_bolt;
        int record;
        int explosions;
    } cases[] = {
        {"spr_aexample_iron_box", false, 0, 0},
        {"spr_aexample_iron_box", true, 0, 1},  // a burnt obstacle killed by a bolt goes up
        {"spr_aexample_gas_barrel_1", false, 1, 1},
        {"spr_tower_base_2", false, 2, 1},
        {"spr_barrier_full_1", false, 2, 1},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + (c.burnt_by_bolt ? " burnt" : ""));
        ObstacleGame t;
        obstacle* o = t.make(c.sprite, t.truck->x + 3000, t.truck->y - 1000);
        // The neighbour stands 150 px to the right, so a push away from the body shows as a
        // positive x speed.
        obstacle* near = t.make("spr_aexample_plastic_box", o->x + 150, o->y - 100);
        // Fresh lists make the single entry expected below the one from this destruction.
        t.g().list_destroyed_object = rt::Value::list();
        t.g().list_destroyed_object_cost = rt::Value::list();
        t.G().globals().set("list_events_for_show_robot", rt::Value::list());
        if (c.burnt_by_bolt) {
            o->fire_draw = 1;
            o->destroy_with_rocket = 1;
        }
        const std::vector<prop_part>* parts = get_prop_parts(t.G(), c.sprite);
        const std::size_t tower = tower_pieces(c.sprite).size();
        // For sprites without tower pieces this expects none. A tower's pieces must all go with
        // the base when it is destroyed, unlike in the silent removal.
        EXPECT_EQ(t.G().count<box_guns_part>(), tower);
        o->destroy();
        EXPECT_EQ(t.G().count<box_guns_part>(), 0u);
        EXPECT_EQ(t.G().count<sprite_particles>(), static_cast<std::size_t>(c.explosions));
        const rt::Value records = t.G().globals().get("list_events_for_show_robot");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.at(0).at(0).num(), c.record);
        ASSERT_EQ(t.g().list_destroyed_object.size(), 1u);
        EXPECT_EQ(t.g().list_destroyed_object.at(0).text(), c.sprite);
        EXPECT_EQ(t.g().list_destroyed_object_cost.at(0).num(), obstacle_cost(t.G(), o->obstacle_type_n, "obstacle"));
        // A sprite without a parts entry gives a null pointer and must leave no debris.
        EXPECT_EQ(t.G().count<climbPart>(), parts ? parts->size() : 0u);
        // The blast throws the neighbour away from the body.
        t.step();
        if (c.explosions) EXPECT_GT(t.world().velocity(*near).x, 1);
        else EXPECT_LT(std::fabs(t.world().velocity(*near).x), 1);
    }
}

// Both silent ways out are covered: the erase flag on a tower base and the distance clean-up on a
// gas barrel. Either would explode and pay in a normal destruction, so the empty lists and zero
// counts mean something.
TEST(Obstacle, ASilentRemovalPaysNothingAndLeavesNoDebris) {
    ObstacleGame t;
    t.g().list_destroyed_object = rt::Value::list();
    t.g().list_destroyed_object_cost = rt::Value::list();
    obstacle* tower = t.make("spr_tower_base_1", t.truck->x + 3000, t.truck->y);
    obstacle* far = t.make("spr_aexample_gas_barrel_1", t.truck->x - 5000, t.truck->y);
    // The barrel may be freed during the steps, so its fate is asked through a reference and not
    // through the raw pointer.
    const rt::Ref<obstacle> far_ref(far);
    tower->erase = 1;
    tower->destroy();
    t.step(16);  // the distance clean-up takes the one far behind
    EXPECT_FALSE(far_ref.exists());
    EXPECT_EQ(t.g().list_destroyed_object.size(), 0u);
    EXPECT_EQ(t.g().list_destroyed_object_cost.size(), 0u);
    EXPECT_EQ(t.G().count<climbPart>(), 0u);
    EXPECT_EQ(t.G().count<sprite_particles>(), 0u);
    // The tower's pieces stay and clean themselves up later.
    EXPECT_EQ(t.G().count<box_guns_part>(), 4u);
}

TEST(Obstacle, TowerPiecesHangOnTheirJointsAtTheirOffsets) {
    ObstacleGame t;
    obstacle* base = t.make("spr_tower_base_3", t.truck->x + 3000, t.truck->y - 200);
    base->image_xscale = base->image_yscale = 1;
    std::vector<box_guns_part*> pieces;
    t.G().each<box_guns_part>([&](box_guns_part& p) { pieces.push_back(&p); });
    ASSERT_EQ(pieces.size(), 4u);
    const auto& rows = tower_pieces("spr_tower_base_3");
    // Pairing by index relies on the pieces being visited in the order of the table rows. The
    // offsets are compared exactly, which works because no step has moved anything yet.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i]->x, base->x + rows[i].x);
        EXPECT_EQ(pieces[i]->depth, base->depth + rows[i].depth);
        EXPECT_TRUE(t.world().joint_exists(pieces[i]->joint));
        EXPECT_EQ(pieces[i]->is_main_gun, rows[i].main_gun ? 1 : 0);
    }
    EXPECT_EQ(pieces[1]->part_gun_pos, (std::array<double, 2>{-89, 13.5}));
    // Thirty frames under the physics give loose pieces time to drift; staying within 2 px of the
    // start shows that the joints hold them to the static base.
    t.step(30);
    for (box_guns_part* p : pieces) EXPECT_LT(std::hypot(p->x - p->xstart, p->y - p->ystart), 2);
}

}  // namespace

namespace {

// The heavy bodies drive through the static obstacles of their ram class and get their rewards.
TEST(ObstacleTruck, HeavyBodiesRamTowerBasesUpToTheirClass) {
    // The rows sit on both sides of each limit: car 3 gets through base 1 but not base 2, car 4
    // gets through base 2 but not base 3, and car 1 is stopped even by the barrier.
    struct ram_case {
        int car;
        const char* sprite;
        bool rammed;
    } cases[] = {
        {3, "spr_barrier_3_lvl_2", true}, {3, "spr_tower_base_1", true}, {3, "spr_tower_base_2", false},
        {4, "spr_tower_base_2", true},    {4, "spr_tower_base_3", false}, {1, "spr_barrier_3_lvl_2", false},
    };
    for (const ram_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + " " + c.sprite);
        ObstacleGame t({.car = c.car});
        t.g().list_destroyed_object = rt::Value::list();
        t.g().list_destroyed_object_cost = rt::Value::list();
        // Tall, and its left edge at the truck's x.
        obstacle* o = t.make(c.sprite, t.truck->x + 10, t.truck->y, 10);
        t.world().set_position(*o, t.truck->x + 10, t.truck->y);
        const rt::Ref<obstacle> ref(o);
        t.step();
        EXPECT_EQ(!ref.exists(), c.rammed);
        // A rammed obstacle must enter the destroyed list exactly once, and one that holds must
        // not enter it at all.
        EXPECT_EQ(t.g().list_destroyed_object.size(), c.rammed ? 1u : 0u);
    }
}

// Put back on its wheels, the truck clears the obstacles around it, with all their effects,
// and every piece of debris fades out within 16 frames.
TEST(ObstacleTruck, TheRestoreClearsNearbyObstaclesAndHurriesTheDebris) {
    ObstacleGame t;
    t.g().list_destroyed_object = rt::Value::list();
    t.g().list_destroyed_object_cost = rt::Value::list();
    const room_box truck = instance_box(t.G(), *t.truck);
    obstacle* near = t.make("spr_aexample_iron_box", truck.right + 150, truck.top - 100);
    obstacle* far = t.make("spr_aexample_iron_box", truck.right + 700, truck.top - 100);
    // The distance is taken between the two boxes and not between their origins. The assertion
    // below guards the setup, so a changed sprite size fails there and not as a puzzling survivor.
    const double near_gap = box_gap(instance_box(t.G(), *near), truck);
    ASSERT_LT(near_gap, 300);
    const rt::Ref<obstacle> near_ref(near), far_ref(far);
    t.truck->restore();
    EXPECT_FALSE(near_ref.exists());
    EXPECT_TRUE(far_ref.exists());
    // One entry means that the near box was destroyed with its reward, not silently erased, and
    // that the far one was left alone.
    EXPECT_EQ(t.g().list_destroyed_object.size(), 1u);
    // The iron box breaks into pieces: without them there would be no debris to hurry.
    ASSERT_NE(get_prop_parts(t.G(), "spr_aexample_iron_box"), nullptr);
    // This leaves fresh debris before the second restore, which must then set the remaining time
    // of each piece to 16.
    far->destroy();
    t.truck->restore();
    // Without this check the loop over the pieces would also pass when there are none.
    EXPECT_GT(t.G().count<climbPart>(), 0u);
    t.G().each<climbPart>([](climbPart& c) { EXPECT_EQ(c.start, 16); });
    // One frame more than the 16 that the pieces have left.
    t.step(17);
    EXPECT_EQ(t.G().count<climbPart>(), 0u);
}

}  // namespace

namespace {

// Burning goes on after the last bolt: the burn level falls towards 0.35, health drains, and
// the burnt-out obstacle goes up.
TEST(Obstacle, ABurningObstacleBurnsOutAndExplodes) {
    // Two fires take 2 x 0.0009 = 0.0018 a step, so 0.01 of health is 0.0082 after the first step
    // and runs out on the sixth. The ten further steps are enough, and the burn level, losing
    // 0.001 a step, hardly changes meanwhile.
    ObstacleGame t;
    obstacle* o = t.make("spr_aexample_iron_box", t.truck->x + 3000, t.truck->y - 1000);
    o->fire_draw = 1;
    o->val_black_sprite = 0.8;  // round(3 x 0.6) = 2 fires
    o->current_box_health = 0.01;
    const rt::Ref<obstacle> ref(o);
    t.step();
    EXPECT_NEAR(o->val_black_sprite, 0.799, 1e-9);
    EXPECT_NEAR(o->current_box_health, 0.01 - 2 * 0.0009, 1e-9);
    EXPECT_EQ(o->image_blend, 0xCCCCCC);  // grey at 0.8 x 255 on each channel
    t.step(10);
    EXPECT_FALSE(ref.exists());
    // The iron box's own class has no explosion; this one comes from its burning.
    EXPECT_EQ(t.G().count<sprite_particles>(), 1u);
    EXPECT_EQ(t.g().list_destroyed_object.size(), 1u);
}

}  // namespace
