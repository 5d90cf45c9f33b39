/*
 * Checks skeletal animation: JSON files of bones, slots, skins and animations are loaded into a
 * system of the game, bound to instances and advanced with each game step. The fixture loads one
 * arm whose positions can be worked out by hand, and the tests compare bone states, the order of
 * events and the recorded part draws with those values. Instance fields such as image_speed,
 * image_xscale and image_angle steer playback and placement, so tests set them directly. The
 * remaining cases cover loading: page images, bad files, unknown handles and reading through the
 * Files service.
 */
#include "support/game_fixture.h"
#include "runtime/anim/skeletons.h"

#include "anim_test_util.h"
#include "runtime/data/files.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// At rest the arm lies 10 px from the root and the hand 20 px further, so an instance at (100,
// 200) has them at x 110 and 130. Swing turns the arm 6 degrees per frame up to frame 15 and then
// back. Hold gives no frame count, so its length follows from its last key at 5: frames 0 to 5,
// six in all.
const char* arm_skeleton = R"({
  "pages": [{"sprite": "spr_skel_page"}],
  "regions": {"arm": {"page": 0, "x": 0, "y": 0, "w": 20, "h": 10},
              "hand": {"page": 0, "x": 20, "y": 0, "w": 8, "h": 8}},
  "bones": [{"name": "root"},
            {"name": "arm", "parent": "root", "x": 10},
            {"name": "hand", "parent": "arm", "x": 20}],
  "slots": [{"name": "arm", "bone": "arm", "attachment": "arm", "colour": 255},
            {"name": "hand", "bone": "hand", "attachment": "hand", "alpha": 0.5}],
  "skins": {"default": {"arm": {"arm": {"x": 10}}, "hand": {"hand": {}}},
            "gold": {"hand": {"hand": {"width": 16, "height": 16}}}},
  "animations": {
    "swing": {"frames": 30,
              "bones": {"arm": {"rotate": [{"frame": 0, "angle": 0}, {"frame": 15, "angle": 90},
                                           {"frame": 30, "angle": 0}]}},
              "events": [{"frame": 0, "name": "start"}, {"frame": 10, "name": "hit"},
                         {"frame": 20, "name": "hit"}]},
    "spin": {"frames": 10,
             "bones": {"hand": {"rotate": [{"frame": 0, "angle": 0}, {"frame": 10, "angle": 360}]}},
             "slots": {"hand": {"attachment": [{"frame": 5, "name": null}]}}},
    "hold": {"bones": {"arm": {"translate": [{"frame": 0, "x": 0, "y": 0, "curve": "stepped"},
                                             {"frame": 5, "x": 5, "y": 5}]}}}}})";

// Writes events and animation ends into one list, which makes their relative order testable. The
// name is stored before on_event runs, because that handler may destroy the instance.
class actor : public rt::Instance {
    RT_OBJECT(actor, rt::Instance)
public:
    std::vector<std::string> seen;
    std::function<void(actor&, const std::string&)> on_event;
    void on_animation_event(const std::string& name) override {
        seen.push_back(name);
        if (on_event) on_event(*this, name);
    }
    void on_animation_end() override { seen.push_back("<end>"); }
};

// make binds the instance to the loaded arm, which also starts its first animation. parts picks
// out the sprite_part commands, since a skeleton draws regions cut from its page.
struct Fixture {
    anim_test::ScratchDir dir{"skel"};
    testing_support::TestGame game;
    rt::RecordingRenderer gfx;
    anim_test::LogCapture log{game.log()};
    rt::SkeletonSystem& skel;
    int id = -1;
    explicit Fixture(double fps = 30) : skel(game.attach(std::make_unique<rt::SkeletonSystem>(game))) {
        game.set_room_speed(fps);
        rt::SpriteImageDef def;
        def.name = "spr_skel_page";
        gfx.sprite_add_image(rt::Image(64, 64), def);
        skel.set_renderer(&gfx);
        skel.set_root(dir.root());
        dir.write("race_sprites/arm/arm.json", arm_skeleton);
        id = skel.load("spr_arm", "race_sprites/arm/arm.json");
    }
    actor* make(double x = 100, double y = 200) {
        actor* a = game.create<actor>(x, y);
        skel.bind(*a, id);
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
    std::vector<rt::DrawCommand> parts() const {
        std::vector<rt::DrawCommand> out;
        for (const auto& c : gfx.commands())
            if (c.op == "sprite_part") out.push_back(c);
        return out;
    }
};

TEST(Skeletons, BoneStatesFollowTheAnimationInRoomCoordinatesAtAnyFrameRate) {
    for (double fps : {30.0, 60.0}) {
        Fixture f(fps);
        ASSERT_GE(f.id, 0);
        actor* a = f.make();
        EXPECT_EQ(f.skel.animation_get(*a), "swing") << "the first animation starts";
        f.frames(static_cast<int>(15 * fps / 30));
        EXPECT_NEAR(f.skel.frame_get(*a), 15, 1e-9);
        auto hand = f.skel.bone_state(*a, "hand");
        ASSERT_TRUE(hand);
        // The arm turned 90 degrees counter-clockwise: the hand is 20 px above the arm's root.
        EXPECT_NEAR(hand->world_x, 110, 1e-9);
        EXPECT_NEAR(hand->world_y, 180, 1e-9);
        EXPECT_NEAR(hand->world_angle_x, 90, 1e-9);
        EXPECT_NEAR(f.skel.bone_state(*a, "arm")->angle, 90, 1e-9);
        rt::ValueMap m;
        ASSERT_TRUE(f.skel.bone_state_map(*a, "hand", m));
        EXPECT_NEAR(m.find("worldY")->num(), 180, 1e-9);
        EXPECT_NEAR(m.find("worldAngleX")->num(), 90, 1e-9);
    }
}

TEST(Skeletons, InstanceTransformMirrorsScalesAndTurns) {
    Fixture f;
    actor* a = f.make();
    a->image_speed = 0;
    // Frozen at frame 0, the hand is 30 px from the instance. A scale of -2 puts it 60 px to the
    // left, at 40. The angle may come out as 180 or -180, the same direction, hence the fabs
    // below.
    a->image_xscale = -2;
    auto hand = f.skel.bone_state(*a, "hand");
    EXPECT_NEAR(hand->world_x, 100 - 60, 1e-9);
    EXPECT_NEAR(hand->world_y, 200, 1e-9);
    EXPECT_NEAR(std::fabs(hand->world_angle_x), 180, 1e-9);
    a->image_xscale = 1;
    // Turning by 90 swings the 30 px from right to up, so y is 200 - 30 = 170.
    a->image_angle = 90;
    hand = f.skel.bone_state(*a, "hand");
    EXPECT_NEAR(hand->world_x, 100, 1e-9);
    EXPECT_NEAR(hand->world_y, 170, 1e-9);
}

TEST(Skeletons, EventsAndAnimationEndReachTheInstanceInOrder) {
    Fixture f;
    actor* a = f.make();
    f.frames(60);
    // Two rounds of 30 frames. The start event at frame 0 is raised by the advance that leaves it,
    // so the wrap at step 60 gives an end but no third start.
    const std::vector<std::string> want = {"start", "hit", "hit", "<end>", "start", "hit", "hit", "<end>"};
    EXPECT_EQ(a->seen, want);
    EXPECT_EQ(f.skel.last_event(*a), "hit");
    // Frozen: speed 0 at a set frame raises nothing.
    a->seen.clear();
    f.skel.frame_set(*a, 4);
    a->image_speed = 0;
    f.frames(30);
    EXPECT_TRUE(a->seen.empty());
    EXPECT_EQ(f.skel.frame_get(*a), 4);
}

TEST(Skeletons, HandlersMayChangeOrDestroyTheirInstance) {
    Fixture f;
    actor* a = f.make();
    a->image_speed = 15;  // passes both hits in one frame
    // At speed 15 the first advance covers frames 0 to 15, so start at 0 and hit at 10 are both
    // due. The handler swaps the animation on start, after which hit must not be delivered, as it
    // belongs to the animation that was left.
    a->on_event = [&](actor& self, const std::string& e) {
        if (e == "start") f.skel.animation_set(self, "spin");
    };
    f.frames(1);
    EXPECT_EQ(a->seen, std::vector<std::string>{"start"}) << "the new animation stops the old walk";
    EXPECT_EQ(f.skel.animation_get(*a), "spin");
    actor* b = f.make();
    b->image_speed = 25;
    // Destroys the instance from inside the walk over its own events, with both hits still due in
    // the same advance. The second step then runs with it gone, and a has to keep its binding.
    b->on_event = [](actor& self, const std::string&) { self.destroy(); };
    f.frames(2);
    EXPECT_EQ(f.game.count<actor>(), 1u);
    EXPECT_EQ(f.skel.skeleton_of(*a), f.id);
}

TEST(Skeletons, SecondTrackPlaysOverTheFirst) {
    Fixture f;
    actor* a = f.make();
    a->image_speed = 0;
    f.skel.animation_set(*a, "spin", 1);
    f.skel.frame_set(*a, 15);
    a->image_speed = 1;
    f.frames(2);  // track 0 at 17, track 1 at 2
    EXPECT_EQ(f.skel.animation_get(*a, 1), "spin");
    // Track 0 is 2 frames past the peak: 90 - 2 * 6 = 78. Track 1 turns the hand 36 degrees per
    // frame, so 72, without disturbing the arm.
    EXPECT_NEAR(f.skel.bone_state(*a, "arm")->angle, 90 - 12, 1e-9);
    EXPECT_NEAR(f.skel.bone_state(*a, "hand")->angle, 72, 1e-9);
    f.gfx.clear_commands();
    f.skel.draw(*a);
    EXPECT_EQ(f.parts().size(), 2u);
    f.frames(3);  // track 1 at 5: the hand's attachment is keyed off
    f.gfx.clear_commands();
    f.skel.draw(*a);
    EXPECT_EQ(f.parts().size(), 1u);
    f.skel.animation_set(*a, "", 1);
    EXPECT_EQ(f.skel.animation_get(*a, 1), "");
    f.gfx.clear_commands();
    f.skel.draw(*a);
    EXPECT_EQ(f.parts().size(), 2u);
}

TEST(Skeletons, BoneOverridesHoldUntilTheNextAdvance) {
    Fixture f;
    actor* a = f.make();
    f.skel.bone_angle_set(*a, "arm", 90);
    EXPECT_NEAR(f.skel.bone_state(*a, "hand")->world_y, 180, 1e-9);
    rt::ValueMap m;
    f.skel.bone_state_map(*a, "arm", m);
    // The angle replaces the 90 set before: -90 points the arm down, and the hand, 20 px along it,
    // moves from y 180 to 200 + 20 = 220.
    m.set("angle", -90.0);
    f.skel.bone_state_set_map(*a, "arm", m);
    EXPECT_NEAR(f.skel.bone_state(*a, "hand")->world_y, 220, 1e-9);
    f.frames(1);
    EXPECT_NEAR(f.skel.bone_state(*a, "arm")->angle, 6, 1e-9) << "frame 1 of the swing";
    f.skel.bone_angle_set(*a, "nope", 1);
    // An unknown bone and a NaN angle are ignored; a NaN let in would spread to the hand through
    // its parent.
    f.skel.bone_angle_set(*a, "arm", std::nan(""));
    EXPECT_NEAR(f.skel.bone_state(*a, "arm")->angle, 6, 1e-9);
}

TEST(Skeletons, DrawsAttachmentsWithTheInstanceTintAndSkins) {
    Fixture f;
    actor* a = f.make();
    a->image_speed = 0;
    a->image_blend = 0x808080;
    a->image_alpha = 0.8;
    f.skel.draw(*a);
    auto p = f.parts();
    ASSERT_EQ(p.size(), 2u);
    // The arm's region (20 x 10) centred 10 px along the arm bone at x 110.
    EXPECT_NEAR(p[0].x, 110, 1e-9);
    EXPECT_NEAR(p[0].y, 195, 1e-9);
    EXPECT_EQ(p[0].w, 20);
    EXPECT_EQ(p[0].colour, 0x80);  // slot red times grey
    EXPECT_NEAR(p[0].alpha, 0.8, 1e-9);
    // The hand's 8 x 8 region is centred on its bone at 130, so the part starts at 130 - 4 = 126.
    // Its alpha is the slot's 0.5 times the instance's 0.8.
    EXPECT_NEAR(p[1].x, 126, 1e-9);
    EXPECT_NEAR(p[1].alpha, 0.4, 1e-9);
    EXPECT_NEAR(p[1].xscale, 1, 1e-9);
    f.skel.skin_set(*a, "gold");
    f.gfx.clear_commands();
    f.skel.draw(*a);
    p = f.parts();
    ASSERT_EQ(p.size(), 2u) << "the arm comes from the default skin";
    // Gold stretches the 8 x 8 region to 16 x 16: scale 2, starting at 130 - 8 = 122.
    EXPECT_NEAR(p[1].xscale, 2, 1e-9);
    EXPECT_NEAR(p[1].x, 122, 1e-9);
    // The box round both parts: the arm spans 110..130 by 195..205 and the gold hand 122..138 by
    // 192..208, so left comes from the arm and the other sides from the hand.
    const rt::Bounds b = f.skel.bounds(*a);
    EXPECT_FALSE(b.empty);
    EXPECT_NEAR(b.left, 110, 1e-9);
    EXPECT_NEAR(b.right, 138, 1e-9);
    EXPECT_NEAR(b.top, 192, 1e-9);
    EXPECT_NEAR(b.bottom, 208, 1e-9);
}

TEST(Skeletons, DrawsAnExplicitFrameWithoutAnInstance) {
    Fixture f;
    f.skel.draw_frame(f.id, "swing", "default", 45, {.x = 0, .y = 0, .xscale = -1});
    auto p = f.parts();
    ASSERT_EQ(p.size(), 2u);
    // Frame 45 wraps to 15: the arm points up, mirrored.
    EXPECT_NEAR(p[0].angle, 90, 1e-9);
    EXPECT_LT(p[0].yscale * p[0].xscale, 0) << "a mirrored picture";
    EXPECT_EQ(f.skel.frame_count(f.id, "swing"), 30);
    EXPECT_EQ(f.skel.frame_count(f.id, "hold"), 6);
    // The result is in seconds: 30 frames last 1, so the animation's own rate is 30 a second.
    EXPECT_NEAR(f.skel.duration(f.id, "swing"), 1, 1e-12);
    EXPECT_EQ(f.skel.frame_count(f.id, "nope"), 0);
    actor* a = f.make();
    f.skel.frame_set(*a, -1);
    EXPECT_EQ(f.skel.frame_get(*a), 29);
    f.skel.frame_set(*a, 45);
    EXPECT_EQ(f.skel.frame_get(*a), 15);
}

TEST(Skeletons, PagesLoadedFromImagesAreFreedWithTheSkeleton) {
    Fixture f;
    f.dir.write("race_sprites/comics_1/comics_1.json", R"({"pages": [{"image": "comics_1.png"}],
        "regions": {"a": {"page": 0, "w": 32, "h": 32}},
        "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
        "skins": {"default": {"s": {"a": {}}}}, "animations": {"action": {"frames": 90}}})");
    rt::Image page(32, 32);
    // The JSON names its image without a folder, and it is found beside the JSON file. save_png
    // returns an empty string on success.
    ASSERT_EQ(rt::save_png(f.dir.root() + "/race_sprites/comics_1/comics_1.png", page), "");
    const int c = f.skel.load("comics_1", "race_sprites/comics_1/comics_1.json");
    ASSERT_GE(c, 0);
    const int sprite = f.skel.data(c)->pages[0].sprite;
    EXPECT_TRUE(f.gfx.sprites().exists(sprite));
    EXPECT_EQ(f.skel.frame_count(c, "action"), 90);
    actor* a = f.make();
    f.skel.bind(*a, c);
    f.skel.draw(*a);
    EXPECT_EQ(f.parts().size(), 1u);
    f.skel.unload(c);
    EXPECT_FALSE(f.gfx.sprites().exists(sprite));
    EXPECT_EQ(f.skel.skeleton_of(*a), -1);
    f.frames(1);
    f.skel.draw(*a);
    // The commands were not cleared, so the 1 is still the part drawn before unloading: an
    // instance whose skeleton is gone adds nothing.
    EXPECT_EQ(f.parts().size(), 1u);
    EXPECT_EQ(f.skel.find("comics_1"), -1);
}

TEST(Skeletons, BadFilesAreReportedOnceAndNothingPlays) {
    Fixture f;
    f.dir.write("broken.json", "{\"bones\": [");
    f.dir.write("nobones.json", "{\"bones\": []}");
    // Bone a names b as its parent, but b is listed after it. Parents have to come before their
    // children, so the load fails although b exists.
    f.dir.write("orphan.json", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})");
    f.dir.write("loose.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "x"}],
        "animations": {"a": {"bones": {"ghost": {"rotate": [{"frame": 3, "angle": 1}]}},
                             "events": [{"frame": 1}]}}})");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.skel.load("m", "missing.json"), -1);
        EXPECT_EQ(f.skel.load("b", "broken.json"), -1);
        EXPECT_EQ(f.skel.load("n", "nobones.json"), -1);
        EXPECT_EQ(f.skel.load("o", "orphan.json"), -1);
        EXPECT_EQ(f.skel.load("u", "../arm.json"), -1);
    }
    EXPECT_EQ(f.log.count_containing("missing.json"), 1);
    EXPECT_EQ(f.log.count_containing("broken.json"), 1);
    EXPECT_EQ(f.log.count_containing("no bones"), 1);
    EXPECT_EQ(f.log.count_containing("parent b"), 1);
    EXPECT_EQ(f.log.count_containing("refused"), 1);
    // Usable but with stray parts: it loads, the strays are reported.
    const int loose = f.skel.load("l", "loose.json");
    ASSERT_GE(loose, 0);
    EXPECT_EQ(f.log.count_containing("ghost"), 1);
    EXPECT_EQ(f.log.count_containing("without a name"), 1);

    // Neither -1 nor 999 binds, so the instance stays without a skeleton and the calls below find
    // nothing to act on.
    actor* a = f.game.create<actor>();
    f.skel.bind(*a, -1);
    f.skel.bind(*a, 999);
    f.skel.animation_set(*a, "swing");
    f.skel.frame_set(*a, 3);
    f.skel.bone_angle_set(*a, "arm", 3);
    EXPECT_FALSE(f.skel.bone_state(*a, "arm"));
    EXPECT_EQ(f.skel.animation_get(*a), "");
    f.skel.draw(*a);
    f.skel.draw_frame(-1, "swing", "default", 0, {});
    f.skel.unload(-1);
    EXPECT_TRUE(f.skel.bounds(*a).empty);
    f.frames(3);
    EXPECT_TRUE(a->seen.empty());
    EXPECT_TRUE(f.parts().empty());

    actor* b = f.make();
    for (int i = 0; i < 2; ++i) f.skel.animation_set(*b, "dance");
    EXPECT_EQ(f.skel.animation_get(*b), "swing") << "an unknown animation keeps the current one";
    EXPECT_EQ(f.log.count_containing("\"dance\""), 1);
    f.skel.set_renderer(nullptr);
    f.skel.draw(*b);
    EXPECT_TRUE(f.parts().empty());
}

}  // namespace

namespace {

TEST(Skeletons, ReadFromTheBundleOfTheFilesServiceByDefault) {
    anim_test::ScratchDir dir("skel_bundle");
    dir.write("race_sprites/arm/arm.json", arm_skeleton);
    testing_support::TestGame game;
    game.attach(std::make_unique<rt::Files>(rt::Paths{dir.root(), dir.root()}, game.log()));
    // No set_root and no renderer here: the root comes from the Files service, and loading and
    // frame counts work without drawing.
    auto& skel = game.attach(std::make_unique<rt::SkeletonSystem>(game));
    // The game's names may use backslashes.
    const int id = skel.load("spr_arm", "race_sprites\\arm\\arm.json");
    ASSERT_GE(id, 0);
    EXPECT_EQ(skel.frame_count(id, "swing"), 30);
    // The name is already taken, so load returns the existing id without needing elsewhere.json,
    // which was not written.
    EXPECT_EQ(skel.load("spr_arm", "elsewhere.json"), id) << "a loaded name is kept";
}

}  // namespace
