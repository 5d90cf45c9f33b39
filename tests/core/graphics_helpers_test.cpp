// The drawing helpers on the recording renderer: what the outline functions draw and free,
// the room-long sprite cache, colour blends, child lists and the once-a-frame backdrop.
#include "core/blur_area_draw.h"
#include "core/graphics_helpers.h"
#include "core/shaders.h"
#include "runtime/data/files.h"
#include "support/temp_dir.h"
#include "touch_fixture.h"

#include <gtest/gtest.h>

using namespace touch_test;

namespace {

namespace fs = std::filesystem;

// Runs the drawing helpers against a recording renderer and judges them by the commands, surface
// counts, shader uniforms and sprite sizes they leave, not by pixels. Tests build their own
// TouchGame: its rec holds the recorded commands and its gfx the sprites. Commands pile up until
// clear_commands, so a test that draws twice clears in between, while the surface total keeps
// running. count_op counts the commands of one kind, and its default shader of -2 matches whatever
// shader was set.
int count_op(const std::vector<rt::DrawCommand>& cmds, std::string_view op, int shader = -2) {
    int n = 0;
    for (const auto& c : cmds) n += c.op == op && (shader == -2 || c.shader == shader);
    return n;
}

TEST(OutlineHelpers, OutlinedSpriteMakesAndFreesItsSurfaces) {
    TouchGame t;
    outline_def d;
    d.xscale = 0;
    draw_sprite_outline(t.game, t.box, d);
    EXPECT_EQ(t.rec->surfaces_created(), 0);  // nothing at all for a zero scale
    EXPECT_TRUE(t.rec->commands().empty());

    const int outline = core_shader(*t.rec, "__shd_outline");
    d = outline_def{};
    d.x = 300;
    d.y = 200;
    d.blur = false;
    draw_sprite_outline(t.game, t.box, d);
    EXPECT_EQ(t.rec->surfaces_created(), 2);
    // The ring alone: one pass through the outline shader, then the placed surface.
    EXPECT_EQ(count_op(t.rec->commands(), "surface", outline), 1);
    EXPECT_EQ(count_op(t.rec->commands(), "sprite"), 1);  // only onto the shape surface
    // The loop keeps the last surface drawn with target -1, which is the finished outline going
    // out rather than a pass into another surface.
    const rt::DrawCommand* placed = nullptr;
    for (const auto& c : t.rec->commands())
        if (c.op == "surface" && c.target == -1) placed = &c;
    ASSERT_NE(placed, nullptr);
    // The outline surface has a border of 10 on every side for the ring, so its corner goes 10
    // before the sprite's own: 300 - 10 = 290.
    EXPECT_DOUBLE_EQ(placed->x, 300 - 10);  // the sprite's origin (0, 0) lands on (x, y)
    EXPECT_DOUBLE_EQ(placed->y, 200 - 10);
    EXPECT_EQ(t.rec->uniform_value("__shd_outline", "u_thickness"), std::vector<float>{10});
    // One texel of the padded surface: 100 for the box plus 10 on either side makes 120.
    EXPECT_EQ(t.rec->uniform_value("__shd_outline", "u_pixel_size"),
              (std::vector<float>{1.0f / 120, 1.0f / 120}));

    t.rec->clear_commands();
    d.blur = true;
    draw_sprite_outline(t.game, t.box, d);
    // The surface total survives clear_commands: 2 from the plain ring and 3 from this blurred
    // one.
    EXPECT_EQ(t.rec->surfaces_created(), 5);
    EXPECT_EQ(count_op(t.rec->commands(), "surface", core_shader(*t.rec, "shd_blur")), 1);
    EXPECT_EQ(count_op(t.rec->commands(), "sprite"), 2);  // the sprite over the blurred ring
    // Surfaces are numbered from 1 here, so this loop covers those of both calls and shows that
    // neither kept one.
    for (int s = 1; s <= 5; ++s) EXPECT_FALSE(t.rec->surface_exists(s)) << s;
}

// Below a width of 1 only the sprite itself is drawn. From 1 up, eight shifted copies go down
// first to form the ring and the sprite follows on top.
TEST(OutlineHelpers, OutlineTDrawsEightCopiesOnlyFromAWidthOfOne) {
    TouchGame t;
    outline_t_def d;
    d.outline_width = 0.5;
    draw_outline_t(t.game, t.box, d);
    EXPECT_EQ(count_op(t.rec->commands(), "sprite"), 1);
    t.rec->clear_commands();
    d.outline_width = 3;
    d.x = 10;
    draw_outline_t(t.game, t.box, d);
    const auto& c = t.rec->commands();
    // Fatal on purpose, since the checks below index up to c[8].
    ASSERT_EQ(count_op(c, "sprite"), 9);
    EXPECT_EQ(count_op(c, "sprite", core_shader(*t.rec, "shd_remove_alpha")), 8);
    // The first copy is shifted by the width towards the upper left: 10 - 3 = 7 across, and 0 - 3
    // = -3 down as y keeps its default.
    EXPECT_DOUBLE_EQ(c[0].x, 7);
    EXPECT_DOUBLE_EQ(c[0].y, -3);
    // The ninth command is the sprite proper; it must come last, or the copies would cover it.
    EXPECT_EQ(c[8].shader, core_shader(*t.rec, "shd_colf"));
}

TEST(OutlineHelpers, OutlineSpriteGetAndResizeMakeNewSprites) {
    TouchGame t;
    const int got = outline_sprite_get(t.game, t.box);
    ASSERT_GE(got, 0);
    const rt::Sprite* s = t.gfx->sprites().get(got);
    // The box is 100 wide, the ring adds 10 on each side and one more pixel is left on each edge:
    // 122, with the origin at half of that, 61.
    EXPECT_EQ(s->width, 100 + 20 + 2);
    EXPECT_DOUBLE_EQ(s->xorigin, 61);
    // The new sprite is queued in load_res, the list whose sprites are deleted when the room ends.
    EXPECT_EQ(globals_of(t.game).load_res.list_ptr()->size(), 1u);
    // A sprite of -1 is handed straight back, so a failed outline can be passed on unchecked.
    EXPECT_EQ(sprite_resize(t.game, -1), -1);
    const int resized = sprite_resize(t.game, got, 60, 40, 0.5);
    ASSERT_GE(resized, 0);
    EXPECT_EQ(t.gfx->sprites().get(resized)->width, 60);
    EXPECT_DOUBLE_EQ(t.gfx->sprites().get(resized)->xorigin, 30);
    EXPECT_TRUE(t.gfx->sprites().exists(got));  // with a width the source stays
    // Without a width the source is replaced and deleted, so this call has to be the last one that
    // uses got.
    const int trimmed = sprite_resize(t.game, got);
    EXPECT_GE(trimmed, 0);
    EXPECT_FALSE(t.gfx->sprites().exists(got));
}

TEST(LoadSprite, CachedForTheRoomAndThePlaceholderForWhatDoesNotLoad) {
    TouchGame t;
    // The real bundle supplies the game's own placeholder picture. The file service attached below
    // then points load_sprite at the temporary folder instead.
    t.gfx->load_bundle(t.game, GAME_BUNDLE_DIR);
    testing_support::TempDir dir;
    const fs::path bundle = dir.path();
    rt::Image img(40, 20);
    std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t{200});
    fs::create_directories(bundle / "race_sprites");
    ASSERT_EQ(rt::save_png((bundle / "race_sprites" / "bg.png").string(), img), "");
    t.game.attach(std::make_unique<rt::Files>(rt::Paths{bundle, bundle}, t.game.log()));

    // Only the x origin is given, and its 0 is ignored: the sprite is centred, 40 / 2 = 20.
    const int a = load_sprite(t.game, "garage_bg", "race_sprites/bg.png", {0, std::nullopt, 0, false});
    ASSERT_GE(a, 0);
    EXPECT_DOUBLE_EQ(t.gfx->sprites().get(a)->xorigin, 20);  // one origin alone: the centre
    // The same name gives the same sprite back, although the origin arguments differ from the
    // first call.
    EXPECT_EQ(load_sprite(t.game, "garage_bg", "race_sprites/bg.png"), a);
    // Relative origins are shares of the picture's size: 0.25 of 40 is 10 and 1.0 of 20 is 20.
    const int rel = load_sprite(t.game, "rel", "race_sprites/bg.png", {0.25, 1.0, 0, true});
    EXPECT_DOUBLE_EQ(t.gfx->sprites().get(rel)->xorigin, 10);
    EXPECT_DOUBLE_EQ(t.gfx->sprites().get(rel)->yorigin, 20);
    // The room end deletes what was queued; the next room loads the file again.
    for (const rt::Value& v : *globals_of(t.game).load_res.list_ptr()) sprite_safe_delete(t.game, int(v.num()));
    EXPECT_NE(load_sprite(t.game, "garage_bg", "race_sprites/bg.png"), a);

    const int placeholder = t.gfx->sprite(placeholder_sprite);
    // The first miss under a name returns a copy that can be deleted with the room; asking again
    // returns the shared placeholder itself.
    const int miss = load_sprite(t.game, "missing", "race_sprites/none.png");
    EXPECT_NE(miss, placeholder);  // a copy, deleted with the room
    EXPECT_EQ(load_sprite(t.game, "missing", "race_sprites/none.png"), placeholder);
    EXPECT_FALSE(t.gfx->sprites().get(placeholder)->placeholder);  // the game's own picture
    // A name that would leave the bundle is refused like a missing file.
    const int escaped = load_sprite(t.game, "escape", "../../etc/passwd");
    // The first refusal is a copy with its own id, so it is recognised by its width.
    EXPECT_EQ(t.gfx->sprites().get(escaped)->width, t.gfx->sprites().get(placeholder)->width);
    EXPECT_EQ(load_sprite(t.game, "escape", "../../etc/passwd"), placeholder);
}

TEST(ColourBlend, ChannelsBlendLinearly) {
    EXPECT_EQ(color_blend(0x000000, 0xFFFFFF, 0), 0x000000);
    EXPECT_EQ(color_blend(0x000000, 0xFFFFFF, 1), 0xFFFFFF);
    // Half of 255 is 127.5, which rounds up to 128, or 0x80, in both channels.
    EXPECT_EQ(color_blend(0x0000FF, 0xFF0000, 0.5), 0x800080);
    // Red sits in the low byte and blue in the high one. A quarter of the way, red is 255 * 0.75 =
    // 191 (0xBF) and blue 255 * 0.25 = 64 (0x40).
    EXPECT_EQ(color_blend_ext(255, 0, 0, 0, 0, 255, 0.25), 0x4000BF);
}

// A part of a composed object: its children and a flag the owner hands down.
class part : public rt::Instance {
    RT_OBJECT(part, rt::Instance)
public:
    rt::Value list_childs, hidden;
    // Registering the fields lets the helpers reach them by name, as set and get do with "hidden"
    // below.
    static void declare_fields(rt::Fields<part>& f) {
        f.add("list_childs", &part::list_childs);
        f.add("hidden", &part::hidden);
    }
};

TEST(ChildObjects, SetDataReachesEveryDescendantButNotTheOwner) {
    TouchGame t;
    rt::Instance* robot = t.game.create<part>();
    rt::Instance* arm = t.game.create<part>();
    rt::Instance* hand = t.game.create<part>();
    childs_objects_set_data(*robot, "hidden", 1.0);  // no list: nothing happens
    EXPECT_TRUE(robot->get("hidden").is_none());
    robot->set("list_childs", rt::Value(rt::ValueList{double(arm->id())}));
    // The arm lists the hand and also the robot, its own owner, which closes a cycle the walk has
    // to survive.
    arm->set("list_childs", rt::Value(rt::ValueList{double(hand->id()), double(robot->id())}));
    childs_objects_set_data(*robot, "hidden", 1.0);
    EXPECT_EQ(arm->get("hidden").num(), 1);
    EXPECT_EQ(hand->get("hidden").num(), 1);
    EXPECT_TRUE(robot->get("hidden").is_none());  // a list naming an ancestor does not loop
    arm->sprite_index = hand->sprite_index = t.box;
    draw_childs_objects(*robot);
    const auto& c = t.rec->commands();
    // One command each for the arm and the hand: drawing also follows the nested list and stops at
    // the cycle.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].op, "sprite");
}

class overlay : public rt::Instance {
    RT_OBJECT(overlay, rt::Instance)
public:
    void on_gui_draw() override { draw_dimmed_backdrop(game()); }
};

// Two overlays ask for the backdrop in the same frame, yet just one surface may reach the GUI
// layer, or the picture would be dimmed twice.
TEST(DimmedBackdrop, DrawnOnceAFrameByTheFirstOverlay) {
    TouchGame t;
    auto* blur = t.game.create<blur_area_draw>();
    EXPECT_GE(blur->blur_gaussian_size_radius, 0);
    t.game.create<overlay>();
    t.game.create<overlay>();
    t.step();
    int drawn = 0;
    for (const auto& c : t.rec->last_frame())
        if (c.op == "surface" && c.gui) {
            ++drawn;
            EXPECT_EQ(c.colour, 0x969696);
            EXPECT_FALSE(c.blending);
            // The surface may be smaller than the screen; its width times its scale has to fill
            // the 1280 of the GUI.
            EXPECT_DOUBLE_EQ(c.w * c.xscale, 1280);
        }
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(globals_of(t.game).blur_drawed, 1);
}

}  // namespace
