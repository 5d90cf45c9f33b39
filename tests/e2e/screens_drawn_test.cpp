// Every screen a player can reach is drawn from made art: no sprite falls back to the checker
// placeholder, neither in the log nor on a screenshot.
#include "e2e/e2e_util.h"

#include <fstream>

namespace {

struct Visit {
    const char* name;
    std::string flags;
    std::string input;                           // taps, in the format of --input
    std::vector<std::pair<int, std::string>> shots;  // frame, picture name
};

}  // namespace

TEST(ScreensDrawn, NoScreenAPlayerReachesShowsThePlaceholder) {
    const fs::path dir = testing_support::new_temp_folder("screens_drawn");
    const std::vector<Visit> visits = {
        // A phone's start: the logo.
        {"phone_start", "--profile android", "", {{4, "logo"}}},
        // The map, its settings (sound page, then the language page) and the map again.
        {"map", "--room 1", "30 down 0 1220 60\n32 up 0 1220 60\n70 down 0 640 660\n72 up 0 640 660\n",
         {{20, "map"}, {60, "sound_page"}, {100, "language_page"}}},
        // The garage, the race, the pause menu.
        {"race", "--room 0 --level 1", "30 down 0 180 705\n32 up 0 180 705\n300 down 0 1357 78\n302 up 0 1357 78\n",
         {{20, "garage"}, {250, "race"}, {330, "pause"}}},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.name);
        const fs::path run = dir / v.name;
        fs::create_directories(run / "save");
        std::ofstream(run / "input.txt") << v.input;
        int last = 0;
        std::string shots;
        for (const auto& [frame, name] : v.shots) {
            shots += " --screenshot " + std::to_string(frame) + ":" + (run / (name + ".png")).string();
            last = std::max(last, frame);
        }
        const auto r = e2e::run_game("--headless " + v.flags + " --save " + (run / "save").string() + " --input " +
                                         (run / "input.txt").string() + " --frames " + std::to_string(last + 1) + shots,
                                     run);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(e2e::placeholder_lines(r.err), "");
        for (const auto& [frame, name] : v.shots) {
            SCOPED_TRACE(name);
            EXPECT_EQ(e2e::checker_pixels(run / (name + ".png")), 0);
        }
    }
}

TEST(ScreensDrawn, TheMapsGroundShowsNoLineWhereOneHillOverlapsTheNext) {
    const fs::path dir = testing_support::new_temp_folder("map_ground");
    const fs::path png = dir / "map.png";
    const auto r = e2e::run_game("--headless --size 1280x720 --room 1 --save " + (dir / "save").string() +
                                     " --frames 61 --screenshot 60:" + png.string(),
                                 dir);
    ASSERT_EQ(r.status, 0) << r.err;
    rt::Image img;
    ASSERT_EQ(rt::load_png(png.string(), img), "");
    // The view opens on the first shelter with a hill's edge inside it. Below the grass and
    // above the front props the ground is earth and pebbles: the grass's light edge colour
    // there is a hill's edge drawn down its side.
    int light = 0;
    for (int y = 600; y < 640; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            light += std::abs(p[0] - 0xA5) <= 2 && std::abs(p[1] - 0xE0) <= 2 && std::abs(p[2] - 0x6A) <= 2;
        }
    EXPECT_EQ(light, 0);
}
