// The four built trucks drawn with OpenGL offscreen, standing where the garage puts them:
// their panels come from the parts atlas, with the armour plates baked in. The pictures are
// written to the build folder (truck_pictures/) for a look by eye.
#include "truck_fixture.h"

#include "runtime/gfx/image.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace truck_test;

namespace {

class backdrop : public rt::Instance {
    RT_OBJECT(backdrop, rt::Instance)
public:
    void on_draw() override {
        rt::Renderer& r = *game().service<rt::Renderer>();
        r.draw_rectangle(-2000, -2000, 3000, TruckGame::road_top, 0xF2C85E, 1, false);  // sky
        r.draw_rectangle(-2000, TruckGame::road_top, 3000, 2000, 0x5A4E4A, 1, false);  // road
    }
};

}  // namespace

TEST(TruckPicture, EachCarStandsWithAllItsPanelsDrawn) {
    const std::filesystem::path out = std::filesystem::path(GAME_BUNDLE_DIR).parent_path() / "truck_pictures";
    std::filesystem::create_directories(out);
    for (int car = 1; car <= 4; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        // Each car with another gun, the last at its meanest.
        TruckDef def{.car = car, .body_level = car == 1 ? 1 : 5, .wheels_level = car - 1 > 2 ? 2 : car - 1,
                     .gun = (car - 1) % 3, .gun_level = car == 4 ? 5 : car + 1};
        def.gl = true;
        std::unique_ptr<TruckGame> t;
        try {
            t = std::make_unique<TruckGame>(def);
        } catch (const no_gl_context& e) {  // any other fault fails the test
            GTEST_SKIP() << e.what();
        }
        t->G().create<backdrop>(0, 0, 1000);
        t->start_press(-200, 300);
        t->step(40);  // settles on its springs
        const std::string file = (out / ("car_" + std::to_string(car) + ".png")).string();
        t->gfx->view() = rt::View{t->truck->x - 400, t->truck->y - 260, 800, 450};
        t->gfx->screenshots.push_back({static_cast<long>(t->G().frame() + 1), file});
        t->step();
        ASSERT_EQ(t->gfx->screenshot_errors(), 0) << t->gfx->last_screenshot_error();
        rt::Image img;
        ASSERT_EQ(rt::load_png(file, img), "") << file;
        // The truck covers a good share of the middle of the picture, in more than the
        // backdrop's two colours.
        int other = 0, total = 0;
        for (int y = img.height / 4; y < img.height * 3 / 4; y += 4)
            for (int x = img.width / 4; x < img.width * 3 / 4; x += 4) {
                const std::uint8_t* p = img.at(x, y);
                const bool sky = p[0] == 0x5E && p[1] == 0xC8 && p[2] == 0xF2;
                const bool road = p[0] == 0x4A && p[1] == 0x4E && p[2] == 0x5A;
                other += !(sky || road);
                ++total;
            }
        EXPECT_GT(other, total / 5);
        EXPECT_EQ(t->attached_panels(), t->panels());
    }
}
