// The world surface's size on the real OpenGL backend (headless, so a driver that fills on the
// CPU): the window's own size, unless --world-scale asks for another.
#include "core/game_globals.h"
#include "core/view.h"

#include "support/gl_game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool has_world(const rt::GlRenderer& gl, const std::string& size) {
    const std::vector<std::string> alive = gl.surfaces_alive();
    return std::find(alive.begin(), alive.end(), "world " + size) != alive.end();
}

TEST(View, TheWorldSurfaceIsTheWindowsOnASoftwareDriverAndTheFlagsScaleWhenGiven) {
    testing_support::GlGame gg(320, 180);
    ASSERT_TRUE(gg.r);
    const auto& gl = dynamic_cast<const rt::GlRenderer&>(*gg.r);
    ASSERT_TRUE(gg.r->software_rasteriser()) << gl.gl_version();
    game_globals& g = globals_of(gg.game);
    g.display_width = 320;
    g.display_height = 180;
    struct row {
        double scale;
        const char* world;
    };
    for (const row& c : {row{0, "320x180"}, row{2, "640x360"}, row{0.5, "160x90"}, row{0, "320x180"}}) {
        g.world_scale = c.scale;
        setup_view(gg.game);
        EXPECT_TRUE(has_world(gl, c.world)) << "scale " << c.scale << ": " << c.world;
    }
}

}  // namespace
