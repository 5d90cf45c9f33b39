// The fitted gun's art on the truck: composed once per layer into sprites, drawn each frame
// as those few sprites, kept through a loss of every render surface.
#include "truck_fixture.h"

#include "../support/gl_game.h"
#include "core/gfx_bridge.h"
#include "garage/gun_tables.h"
#include "runtime/gfx/image.h"
#include "vehicle/gun_art.h"
#include "combat/gun_parent.h"

#include <gtest/gtest.h>

#include <set>

using namespace truck_test;

namespace {

std::set<int> layer_sprites(const gun_picture& p) {
    std::set<int> out;
    for (const auto& l : p.layers) out.insert(l.sprite);
    return out;
}

int drawn(const std::vector<rt::DrawCommand>& cmds, const std::set<int>& sprites) {
    int n = 0;
    for (const rt::DrawCommand& c : cmds) n += c.op == "sprite" && sprites.count(c.id);
    return n;
}

}  // namespace

TEST(GunArt, TheFittedGunIsComposedByLayerAndDrawnAsThoseLayers) {
    struct Case {
        int kind, level;
        std::vector<int> layers;
    };
    const Case cases[] = {
        {0, 0, {-1, 0, 1}},  // no turning top at level 0
        {0, 5, {-1, 0, 1, 2}},
        {1, 3, {gun_all_layers}},
        {2, 5, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " level " + std::to_string(c.level));
        TruckGame t(TruckDef{.car = 2, .gun = c.kind, .gun_level = c.level});
        t.renderer->clear_commands();
        t.start_press();
        gun_parent* gun = t.first<gun_parent>();
        ASSERT_NE(gun, nullptr);
        std::vector<int> got;
        for (const auto& l : gun->picture.layers) got.push_back(l.layer);
        EXPECT_EQ(got, c.layers);
        // Every row went onto a canvas, once, at the truck's gun scale.
        const auto rows = gun_positions_details(t.G(), c.kind, c.level);
        std::set<std::string> names;
        for (const gun_art_row& r : rows) names.insert(r.sprite);
        int onto_canvas = 0;
        for (const rt::DrawCommand& d : t.renderer->commands())
            if (d.op == "sprite" && d.target >= 0 && names.count(d.name)) {
                ++onto_canvas;
                EXPECT_DOUBLE_EQ(d.xscale, 0.54);
            }
        EXPECT_EQ(onto_canvas, static_cast<int>(rows.size()));
        t.renderer->clear_commands();
        t.step();
        EXPECT_EQ(drawn(t.renderer->commands(), layer_sprites(gun->picture)), static_cast<int>(c.layers.size()));
    }
}

TEST(GunArt, TurningLayersHangFromTheBarrelPivot) {
    TruckGame t(TruckDef{.gun = 0, .gun_level = 5});
    t.start_press();
    gun_parent* gun = t.first<gun_parent>();
    ASSERT_NE(gun, nullptr);
    t.renderer->clear_commands();
    rt::Renderer& r = *t.renderer;
    gun->picture.draw(r, 100, 200, 0, 0);
    gun->picture.draw(r, 100, 200, 90, 90);
    const auto& cmds = t.renderer->commands();
    ASSERT_EQ(cmds.size(), 8u);
    const double px = -28 * 0.54, py = -81 * 0.54;
    EXPECT_DOUBLE_EQ(cmds[0].x, 100);  // bottom: at the gun's origin
    EXPECT_NEAR(cmds[1].x, 100 + px, 1e-9);  // barrel: at the pivot
    EXPECT_NEAR(cmds[1].y, 200 + py, 1e-9);
    // Turned a quarter counter-clockwise, the pivot above the origin swings to its left.
    EXPECT_NEAR(cmds[5].x, 100 + py, 1e-9);
    EXPECT_NEAR(cmds[5].y, 200 - px, 1e-9);
    EXPECT_DOUBLE_EQ(cmds[5].angle, 90);
    // The sprite's own origin is the pivot as it lay on the canvas (the sprite keeps only the
    // part the rows cover), so at rest the layers line up.
    const rt::Sprite* bottom = r.sprites().get(gun->picture.layers[0].sprite);
    const rt::Sprite* barrel = r.sprites().get(gun->picture.layers[1].sprite);
    ASSERT_NE(barrel, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_LT(barrel->width, 260);
    // Where each sprite puts its origin decides where the pictures meet; both lie on one canvas.
    const double bx = 130 - bottom->xorigin, by = 230 - bottom->yorigin;   // bottom's left/top on it
    const double cx = 130 + px - barrel->xorigin, cy = 230 + py - barrel->yorigin;
    EXPECT_EQ(bx, std::floor(bx));
    EXPECT_EQ(cx, std::floor(cx));
    EXPECT_EQ(by, std::floor(by));
    EXPECT_EQ(cy, std::floor(cy));
}

TEST(GunArt, ThePicturesOutliveLostSurfacesAndGoAtRoomEnd) {
    TruckGame t(TruckDef{.gun = 2, .gun_level = 3});
    t.start_press();
    gun_parent* gun = t.first<gun_parent>();
    ASSERT_NE(gun, nullptr);
    const std::set<int> sprites = layer_sprites(gun->picture);
    t.renderer->drop_surfaces();
    t.renderer->clear_commands();
    t.step();
    EXPECT_EQ(drawn(t.renderer->commands(), sprites), 2);
    gun->on_room_end();
    for (int s : sprites) EXPECT_FALSE(t.renderer->sprites().exists(s));
    t.renderer->clear_commands();
    t.step();
    EXPECT_EQ(drawn(t.renderer->commands(), sprites), 0);
}

namespace {

class gun_on_show : public rt::Instance {
    RT_OBJECT(gun_on_show, rt::Instance)
public:
    gun_picture picture;
    void on_draw() override { picture.draw(*renderer_of(game()), x, y, 0, 0); }
};

}  // namespace

TEST(GunArt, TheComposedPictureStandsUprightOnTheOpenGlBackend) {
    testing_support::GlGame gl(260, 260);
    ASSERT_NE(gl.r, nullptr);
    gl.game.log().set_sink([](rt::Log::Level, std::string_view) {});
    gl.gfx->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
    gl.gfx->view() = rt::View{0, 0, 260, 260};
    testing_support::TempDir save;
    testing_support::attach_bundle_services(gl.game, save.path());
    gl.game.classes().add<gun_on_show>();
    auto* show = gl.game.create<gun_on_show>(130, 230, 0);
    ASSERT_TRUE(show->picture.build(gl.game, 0, 0, 1));
    gl.game.step_frame();
    rt::Image img;
    ASSERT_TRUE(gl.r->read_display(img));
    // The ink of the gun lies where its rows are: from the base on the mount line up to the
    // barrel above the pivot, never below the base (as an upside-down read-back would put it).
    int top = img.height, bottom = -1;
    const std::uint8_t* clear = img.at(2, 2);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            if (std::abs(p[0] - clear[0]) + std::abs(p[1] - clear[1]) + std::abs(p[2] - clear[2]) > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_NEAR(bottom, 230 + 10, 6);
    EXPECT_NEAR(top, 230 - 110, 10);
    show->picture.free(gl.game);
}
