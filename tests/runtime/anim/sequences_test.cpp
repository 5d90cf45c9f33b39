/*
 * Checks sequences, keyed sprite animations placed on named layers that draw at a depth. The
 * fixture writes the JSON into a scratch folder; each test loads it, creates a layer, puts a
 * sequence on it, steps the game and reads the recorded sprite commands. One test follows a
 * parachute from paused to finished at two room speeds, the other passes missing files, names and
 * handles.
 */
#include "support/game_fixture.h"
#include "runtime/anim/sequences.h"

#include "anim_test_util.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

namespace {

// The later keys leave out x and y. The entry without a name has to be reported without failing
// the load of the others.
const char* parachute = R"({"sequences": [
  {"name": "seq_parachute", "frames": 20, "tracks": [
    {"sprite": "spr_parachute", "keys": [{"frame": 0, "x": 0, "y": -10, "image": 0},
                                         {"frame": 10, "yscale": 0.5, "image": 1},
                                         {"frame": 20, "yscale": 0, "alpha": 0}]}]},
  {"tracks": []},
  {"name": "seq_empty"}]})";

class box : public rt::Instance {
    RT_OBJECT(box, rt::Instance)
public:
    rt::Renderer* gfx = nullptr;
    int spr = -1;
    void on_draw() override { gfx->draw_sprite({.sprite = spr, .x = -1}); }
};

// log captures from game.log() and seq refers to a system that game owns, so game is declared
// before both. The file is written here but not loaded, which lets a test see what happens before
// loading.
struct Fixture {
    anim_test::ScratchDir dir{"seq"};
    testing_support::TestGame game;
    rt::RecordingRenderer gfx;
    anim_test::LogCapture log{game.log()};
    rt::SequenceSystem& seq;
    int box_sprite = -1;
    explicit Fixture(double fps = 30) : seq(game.attach(std::make_unique<rt::SequenceSystem>(game))) {
        game.set_room_speed(fps);
        rt::SpriteImageDef def;
        def.name = "spr_parachute";
        def.frames = 2;
        gfx.sprite_add_image(rt::Image(32, 16), def);
        def.name = "spr_box";
        def.frames = 1;
        box_sprite = gfx.sprite_add_image(rt::Image(16, 16), def);
        seq.set_renderer(&gfx);
        seq.set_root(dir.root());
        dir.write("sequences/parachute.json", parachute);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
    std::vector<rt::DrawCommand> drawn() const {
        std::vector<rt::DrawCommand> out;
        for (const auto& c : gfx.commands())
            if (c.op == "sprite") out.push_back(c);
        return out;
    }
};

TEST(Sequences, ParachuteWaitsPausedFollowsItsBoxAndFoldsOnce) {
    for (double fps : {30.0, 60.0}) {
        Fixture f(fps);
        ASSERT_TRUE(f.seq.load_file("sequences/parachute.json"));
        EXPECT_EQ(f.log.count_containing("without a name"), 1);
        box* b = f.game.create<box>(300, 400, 10);
        b->gfx = &f.gfx;
        b->spr = f.box_sprite;
        // One less than the box's depth of 10 puts the layer at 9, drawn straight after the box.
        // The instance id in the name ties the layer to this box and lets layer_find get it back.
        const int layer = f.seq.layer_create(b->depth - 1, "layer_draw_id_" + std::to_string(b->id()));
        EXPECT_EQ(f.seq.layer_find("layer_draw_id_" + std::to_string(b->id())), layer);
        const int s = f.seq.sequence_create(layer, "seq_parachute", b->x, b->y - 32);
        ASSERT_GE(s, 0);
        f.seq.sequence_pause(s);
        f.frames(10);
        EXPECT_EQ(f.seq.sequence_headpos(s), 0) << "paused";
        f.seq.sequence_position(s, 310, 370);
        f.gfx.clear_commands();
        f.frames(1);
        auto d = f.drawn();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].x, -1) << "the box first: the layer is one step nearer";
        EXPECT_EQ(d[1].x, 310);
        // The sequence's y of 370 plus the track's key of -10.
        EXPECT_EQ(d[1].y, 360);
        f.seq.sequence_play(s);
        // The sequence runs at 30 frames a second at either room speed: 5 of its frames take 5
        // steps at 30 and 10 steps at 60, half a frame each.
        f.frames(static_cast<int>(5 * fps / 30));
        EXPECT_NEAR(f.seq.sequence_headpos(s), 5, 1e-9);
        // Stops one step short of frame 10, so that the single step recorded next draws exactly
        // the key there.
        f.frames(static_cast<int>(5 * fps / 30) - 1);
        f.gfx.clear_commands();
        f.frames(1);
        d = f.drawn();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_NEAR(d[1].yscale, 0.5, 1e-9);
        EXPECT_EQ(d[1].frame, 1);
        f.frames(static_cast<int>(40 * fps / 30));
        EXPECT_TRUE(f.seq.sequence_finished(s));
        EXPECT_EQ(f.seq.sequence_headpos(s), 20) << "played once, holding the end";
        f.seq.layer_destroy(layer);
        EXPECT_FALSE(f.seq.sequence_exists(s));
        f.gfx.clear_commands();
        f.frames(1);
        EXPECT_EQ(f.drawn().size(), 1u);
    }
}

TEST(Sequences, MissingFilesAssetsAndHandlesDoNothing) {
    Fixture f;
    f.dir.write("bad.json", "{\"sequences\": 5}");
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(f.seq.load_file("sequences/none.json"));
        EXPECT_FALSE(f.seq.load_file("bad.json"));
    }
    EXPECT_EQ(f.log.count_containing("none.json"), 1);
    EXPECT_EQ(f.log.count_containing("bad.json"), 1);
    const int layer = f.seq.layer_create(0, "L");
    // Asked for before its file is loaded: two tries give one report, and the failed lookup does
    // not stop the file from loading afterwards.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(f.seq.sequence_create(layer, "seq_parachute", 0, 0), -1);
    EXPECT_EQ(f.log.count_containing("seq_parachute"), 1);
    ASSERT_TRUE(f.seq.load_file("sequences/parachute.json"));
    EXPECT_EQ(f.seq.sequence_create(-4, "seq_parachute", 0, 0), -1);
    const int empty = f.seq.sequence_create(layer, "seq_empty", 0, 0);
    EXPECT_GE(empty, 0);
    for (int bad : {-1, -4, 999}) {
        f.seq.sequence_play(bad);
        f.seq.sequence_pause(bad);
        f.seq.sequence_position(bad, 1, 1);
        f.seq.sequence_set_headpos(bad, 3);
        f.seq.sequence_destroy(bad);
        f.seq.layer_destroy(bad);
        EXPECT_FALSE(f.seq.sequence_finished(bad));
        EXPECT_FALSE(f.seq.layer_exists(bad));
    }
    EXPECT_EQ(f.seq.layer_find("nope"), -1);
    // The empty sequence sits on a live layer, but without tracks it draws nothing.
    f.frames(3);
    EXPECT_TRUE(f.drawn().empty());
    f.seq.set_renderer(nullptr);
    f.frames(1);
}

}  // namespace
