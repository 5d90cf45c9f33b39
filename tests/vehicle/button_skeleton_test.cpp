// The jump and fire buttons drawn as their skeletons at the press frame, the skeleton files
// themselves, and the sprite frames they fall back to.
#include "support/temp_dir.h"
#include "race_fixture.h"

#include "runtime/anim/skeletons.h"
#include "runtime/gfx/sprites.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_shoot_btn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace race_test;
namespace fs = std::filesystem;

namespace {

struct ButtonCase {
    const char* skeleton;
    const char* file;
    const char* sprite;  // the touch mask and the fallback frames
    int frames;          // anim_frame runs 0 .. frames - 1
    bool holds_flip;     // the touch sprite also holds the flip button's place, up and left
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.skeleton; }

const ButtonCase jump{"jump_button", "skeletons/jump_button.json", "spr_jump_button_full", 9, true};
const ButtonCase fire{"fire_button", "skeletons/fire_button.json", "spr_weapon_button_full", 8, false};

// Marks the GUI phase in the recording and ends each frame there, as the real drawing does.
struct GuiPhases : rt::System {
    rt::RecordingRenderer& r;
    explicit GuiPhases(rt::RecordingRenderer& rr) : r(rr) {}
    void begin_gui_draw(rt::Game&) override { r.begin_gui(); }
    void end_gui_draw(rt::Game&) override { r.end_gui(); }
    void frame_end(rt::Game&) override { r.present(); }
};

// The race fixture with a skeleton system reading `root` (the bundle unless given).
struct SkeletonRace : RaceGame {
    rt::SkeletonSystem* sk = nullptr;
    explicit SkeletonRace(const std::string& root = GAME_BUNDLE_DIR) : RaceGame(false) {
        sk = &game.attach(std::make_unique<rt::SkeletonSystem>(game));
        sk->set_root(root);
        sk->set_renderer(renderer);
        game.attach(std::make_unique<GuiPhases>(*renderer));
    }
    // The button, grown in, with its press `steps` frames along.
    race_UI* button(const ButtonCase& c, int steps) {
        race_UI* b = nullptr;
        if (std::string_view(c.skeleton) == jump.skeleton) {
            auto* j = game.create<race_jump_btn>(1198, 805, -400);
            j->move_down = 1;
            b = j;
        } else {
            b = game.create<race_shoot_btn>(1338, 805, -400);
            b->mt_devId_p = 0;  // a finger holds it
        }
        b->scale = b->scale_to = 0.7;
        step(steps);
        return b;
    }
    std::vector<rt::DrawCommand> gui(std::string_view op) const {
        std::vector<rt::DrawCommand> out;
        for (const rt::DrawCommand& c : renderer->last_frame())
            if (c.gui && c.op == op) out.push_back(c);
        return out;
    }
    std::vector<rt::DrawCommand> posed(int id, double frame, double x, double y, double scale) {
        renderer->clear_commands();
        rt::SkeletonDrawDef at;
        at.x = x;
        at.y = y;
        at.xscale = at.yscale = scale;
        sk->draw_frame(id, "down", "default", frame, at);
        return renderer->commands();
    }
    int lines_with(std::string_view text) const {
        int n = 0;
        for (const std::string& l : log) n += l.find(text) != std::string::npos;
        return n;
    }
};

void expect_same_drawing(const std::vector<rt::DrawCommand>& got, const std::vector<rt::DrawCommand>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
        EXPECT_NEAR(got[i].xscale, want[i].xscale, 1e-9);
        EXPECT_NEAR(got[i].yscale, want[i].yscale, 1e-9);
        EXPECT_NEAR(got[i].angle, want[i].angle, 1e-9);
        EXPECT_EQ(got[i].w, want[i].w);
        EXPECT_EQ(got[i].h, want[i].h);
    }
}

class ButtonSkeleton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonSkeleton, FileLoadsWithItsPressAtHalfTheSpriteSize) {
    const ButtonCase& c = GetParam();
    SkeletonRace r;
    const int id = r.sk->load(c.skeleton, c.file);
    ASSERT_GE(id, 0);
    EXPECT_EQ(r.sk->frame_count(id, "down"), c.frames);
    const rt::SkeletonData* d = r.sk->data(id);
    const rt::SkelSkin* skin = d->skin("default");
    ASSERT_NE(skin, nullptr);
    for (const rt::SkelPage& p : d->pages) EXPECT_GE(p.sprite, 0);
    for (const rt::SkelSlot& s : d->slots) {
        const rt::SkelAttachment* a = skin->find(s.name, s.attachment);
        ASSERT_NE(a, nullptr) << s.name;
        EXPECT_GE(a->region, 0) << s.name;
    }
    for (const std::string& l : r.log) ADD_FAILURE() << l;

    // Drawn at twice its size, the unpressed button covers the sprite's first frame (all of it
    // but the flip button's place).
    rt::Instance* probe = r.game.create<back_wall>(0, 0);
    probe->image_xscale = probe->image_yscale = 2;
    r.sk->bind(*probe, id);
    r.sk->animation_set(*probe, "down");
    const rt::Bounds b = r.sk->bounds(*probe);
    const rt::Sprite* s = r.renderer->sprites().get(r.renderer->sprites().find(c.sprite));
    ASSERT_NE(s, nullptr);
    if (c.holds_flip) {
        EXPECT_GT(b.left, s->bbox_left - s->xorigin + 40);
        EXPECT_GT(b.top, s->bbox_top - s->yorigin + 100);
    } else {
        EXPECT_NEAR(b.left, s->bbox_left - s->xorigin, 6);
        EXPECT_NEAR(b.top, s->bbox_top - s->yorigin, 6);
    }
    EXPECT_NEAR(b.right, s->bbox_right - s->xorigin, 6);
    EXPECT_NEAR(b.bottom, s->bbox_bottom - s->yorigin, 10);

    // Scrubbed frame by frame, the cap only ever goes down.
    double last_y = -1e9;
    for (int f = 0; f < c.frames; ++f) {
        r.sk->frame_set(*probe, f);
        const double y = r.sk->bone_state(*probe, "cap")->world_y;
        EXPECT_GE(y, last_y) << "frame " << f;
        last_y = y;
    }
    r.sk->frame_set(*probe, 0);
    EXPECT_GT(last_y, r.sk->bone_state(*probe, "cap")->world_y + 2);
}

TEST_P(ButtonSkeleton, ButtonDrawsItsSkeletonAtItsPressFrameInTheGui) {
    const ButtonCase& c = GetParam();
    SkeletonRace r;
    race_UI* b = r.button(c, 2);
    const double frame = b->get("anim_frame").num();
    ASSERT_EQ(frame, 4);
    const std::vector<rt::DrawCommand> drawn = r.gui("sprite_part");
    EXPECT_TRUE(r.gui("sprite").empty());
    EXPECT_EQ(r.renderer->count("sprite", c.sprite), 0);

    const int id = r.sk->find(c.skeleton);
    ASSERT_GE(id, 0);
    const double x = b->xstart + 5, y = b->ystart + 10;
    expect_same_drawing(drawn, r.posed(id, frame, x, y, 2 * 0.7));
    // The frame shows: the unpressed pose is another drawing.
    const auto rest = r.posed(id, 0, x, y, 2 * 0.7);
    EXPECT_TRUE(rest.size() != drawn.size() || rest[1].y != drawn[1].y);
}

TEST_P(ButtonSkeleton, UnusableSkeletonFallsBackToTheSpriteFramesWithOneLogLine) {
    const ButtonCase& c = GetParam();
    const fs::path dir = testing_support::fresh_folder("button_skeleton_test");
    fs::create_directories(dir / "skeletons");
    // A skeleton without the press, and (in the empty folder) none at all.
    const fs::path without_down = dir / "broken";
    fs::create_directories(without_down / "skeletons");
    std::ofstream(without_down / c.file) << R"({"bones": [{"name": "root"}], "skins": {"default": {}},
                                               "animations": {"up": {"frames": 4}}})";
    for (const fs::path& root : {dir / "empty", without_down}) {
        SCOPED_TRACE(root.string());
        SkeletonRace r(root.string());
        race_UI* b = r.button(c, 2);
        r.button(c, 3);  // a second one logs nothing more
        const auto sprites = r.gui("sprite");
        ASSERT_EQ(sprites.size(), 2u);
        const rt::DrawCommand& d = sprites[0];
        EXPECT_EQ(d.name, c.sprite);
        EXPECT_EQ(d.frame, b->get("anim_frame").num());
        EXPECT_EQ(d.x, b->xstart + 5);
        EXPECT_EQ(d.y, b->ystart + 10);
        EXPECT_EQ(d.xscale, b->scale);
        EXPECT_TRUE(r.gui("sprite_part").empty());
        EXPECT_EQ(r.lines_with("draws its sprite frames"), 1);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(JumpAndFire, ButtonSkeleton, ::testing::Values(jump, fire),
                         [](const auto& p) { return std::string(p.param.skeleton); });

}  // namespace
