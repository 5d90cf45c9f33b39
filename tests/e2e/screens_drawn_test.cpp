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

// A window taller than the room's 16:9 shows more of the map below: the ground runs on to the
// window's lower edge, with no strip of sky under the hills, on a desktop screen and on a tall one.
TEST(ScreensDrawn, TheMapsGroundReachesTheBottomOfATallWindow) {
    const fs::path dir = testing_support::new_temp_folder("map_tall");
    for (const char* size : {"1280x720", "1024x768", "1280x1024", "720x1280"}) {
        SCOPED_TRACE(size);
        const fs::path png = dir / (std::string("map_") + size + ".png");
        const auto r = e2e::run_game(std::string("--headless --size ") + size + " --room 1 --save " +
                                         (dir / size).string() + " --frames 21 --screenshot 20:" + png.string(),
                                     dir);
        ASSERT_EQ(r.status, 0) << r.err;
        rt::Image img;
        ASSERT_EQ(rt::load_png(png.string(), img), "");
        // The sky and the far strip are the only blues of the map.
        int sky = 0;
        for (int y = img.height - 4; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const std::uint8_t* p = img.at(x, y);
                sky += p[2] > 150 && p[2] > p[0] + 60 && p[2] > p[1];
            }
        EXPECT_EQ(sky, 0);
    }
}

// Every level won: the map opens on the last shelter, where the truck waits by its replay
// button (open.png), and a drag still scrolls it back.
TEST(ScreensDrawn, AfterTheLastLevelTheMapOpensOnTheTruckAtTheLastShelter) {
    const fs::path dir = testing_support::new_temp_folder("map_all_won");
    {
        fs::create_directories(dir / "save");
        rt::Log log;
        rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
        rt::Value save = rt::Value::map();
        save["current_shelter_level"] = 40;
        save["menu_levels_stars"] = rt::ValueList(40, rt::Value(3));
        save["body"]["number"] = 4;  // the tallest truck, whose roof stands nearest the number
        ASSERT_TRUE(files.save_map("game.data", save));
    }
    std::ofstream(dir / "drag.txt") << "60 down 0 300 300\n61 move 0 500 300\n62 move 0 700 300\n63 move 0 900 300\n"
                                       "64 up 0 900 300\n";
    const auto r = e2e::run_game("--headless --size 1280x720 --room 1 --save " + (dir / "save").string() + " --input " +
                                     (dir / "drag.txt").string() + " --frames 91 --dump 50:" + (dir / "open.json").string() +
                                     " --dump 90:" + (dir / "dragged.json").string() + " --screenshot 50:" +
                                     (dir / "open.png").string(),
                                 dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto open = rt::json_read(e2e::slurp(dir / "open.json"));
    const auto dragged = rt::json_read(e2e::slurp(dir / "dragged.json"));
    ASSERT_TRUE(open && dragged);
    EXPECT_EQ(open.value->get("instances").get("main_menu_mini_car").num(0), 1);
    // Level 40 is the fourth building of the fifth copy; the view stands at its right bound.
    const double cam = open.value->get("globals").get("cam0_x").num(0);
    EXPECT_GT(cam, 4 * 4576);
    EXPECT_LT(dragged.value->get("globals").get("cam0_x").num(0), cam - 300);
    // The replay button's orange face hangs under shelter 40, which stands 300 px from the right
    // (to within a step of four bits: a CPU rasteriser keeps the map's pages at 16 bits).
    rt::Image img;
    ASSERT_EQ(rt::load_png((dir / "open.png").string(), img), "");
    int orange = 0;
    for (int y = 520; y < 720; ++y)
        for (int x = 900; x < 1060; ++x) {
            const std::uint8_t* p = img.at(x, y);
            orange += std::abs(p[0] - 0xFF) <= 12 && std::abs(p[1] - 0x9F) <= 12 && std::abs(p[2] - 0x1C) <= 12;
        }
    EXPECT_GT(orange, 2000);
}
