// The HUD's panel surface on the real OpenGL backend (headless): whatever the fitted gun, the
// painting leaves every pixel outside its painted part clear, so the GUI may draw that part only.
#include "core/game_globals.h"
#include "combat/gun_parent.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/registration.h"

#include "runtime/gfx/image.h"

#include "support/gl_game.h"

#include <gtest/gtest.h>

namespace {

// Carries the fields the panel reads from a gun, declared by name so the HUD can find them. The
// empty events keep the real gun's setup, stepping and drawing out of the test.
class hud_test_gun : public gun_parent {
    RT_OBJECT(hud_test_gun, gun_parent)
public:
    rt::Value gun_type, current_ammo, max_ammo, burst_shoot_n, all_bullets;
    static void declare_fields(rt::Fields<hud_test_gun>& f) {
        f.add("burst_shoot_n", &hud_test_gun::burst_shoot_n);
        f.add("all_bullets", &hud_test_gun::all_bullets);
        f.add("gun_type", &hud_test_gun::gun_type);
        f.add("current_ammo", &hud_test_gun::current_ammo);
        f.add("max_ammo", &hud_test_gun::max_ammo);
    }
    void on_create() override {}
    void on_step() override {}
    void on_draw() override {}
};

TEST(HudSurface, NothingIsPaintedOutsideThePartTheGuiDraws) {
    // Type -1 stands for a truck without a gun. Each type gets a new game, so no gun from an
    // earlier round is found.
    for (int type : {-1, 0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "gun type " << type);
        testing_support::GlGame gl(256, 128);
        ASSERT_NE(gl.r, nullptr);
        rt::Game& game = gl.game;
        game.log().set_sink([](rt::Log::Level, std::string_view) {});
        gl.gfx->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        register_vehicle(game);
        game.classes().add<hud_test_gun>();
        if (type >= 0) {
            auto* gun = game.create<hud_test_gun>();
            gun->gun_type = type;
            gun->current_ammo = 3;
            gun->max_ammo = 600;
            gun->set("level_gun", 3);
            gun->burst_shoot_n = 4;
            gun->all_bullets = 120;
        }
        auto* hud = game.create<car_destroying_indicator>(640, 656);
        hud->array_draw = rt::Value(rt::ValueList{rt::Value(rt::ValueList{"spr_indicator_hood", 84, 17, 3})});
        // Paints directly, without stepping a frame, so the surface holds just this one painting.
        hud->redraw_indicator();
        rt::Image img;
        ASSERT_TRUE(gl.r->surface_read(hud->main_surface_indicators, img));
        // Left, top, right and bottom, with the right and bottom edges excluded. An empty box
        // would make the checks below meaningless.
        const auto& box = hud->painted_box;
        ASSERT_LT(box[0], box[2]);
        ASSERT_LT(box[1], box[3]);
        long outside = 0, inside = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // The conditional picks which counter to raise, and a pixel counts when its alpha
                // is not zero.
                const bool in = x >= box[0] && x < box[2] && y >= box[1] && y < box[3];
                (in ? inside : outside) += img.at(x, y)[3] != 0;
            }
        EXPECT_EQ(outside, 0);
        // Without this a blank surface would pass, since nothing would lie outside the box either.
        EXPECT_GT(inside, 1000);
        EXPECT_LT((box[2] - box[0]) * (box[3] - box[1]), 0.6 * img.width * img.height);  // the part is smaller
    }
}

}  // namespace
