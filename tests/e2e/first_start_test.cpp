// A new player's first session, played by taps from an empty save folder: the first comic, its
// pages skipped, level 1's garage, the race won, the results closed to the map, level 2 started
// from the map; the next start opens the map at once.
#include "e2e/e2e_util.h"

#include "runtime/data/json.h"
#include "runtime/gfx/image.h"

#include <fstream>

namespace {

rt::Value dump_of(const fs::path& p) {
    auto j = rt::json_read(e2e::slurp(p));
    return j ? *j.value : rt::Value();
}

// GUI points. The comic room's view is 1024 x 576, the race room's 1433 x 805, and the map's is
// the 1280 x 720 window itself.
constexpr int skip_x = 954, skip_y = 526;          // comic: skip button
constexpr int start_x = 180, start_y = 705;        // garage: Start
constexpr int jump_x = 1203, jump_y = 721;         // race: jump
constexpr int close_x = 1220, close_y = 94;        // results: the close cross, which leads to the map
constexpr int level2_x = 640, level2_y = 630;      // map: level 2's play button (lower half)
constexpr int level3_x = 1128;                     // map: level 3's shelter, same row

void tap(std::ostream& in, int frame, int device, int x, int y) {
    in << frame << " down " << device << " " << x << " " << y << "\n"
       << frame + 2 << " up " << device << " " << x << " " << y << "\n";
}

bool greenish(const rt::Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return p[1] > p[0] + 60 && p[1] > p[2] + 60;
}

// The level files of the bundle, as the game counts them: lvl_1, lvl_2, ... without a gap.
int level_files() {
    int n = 0;
    while (fs::exists(fs::path(GAME_BUNDLE_DIR) / "levels" / ("lvl_" + std::to_string(n + 1) + "_for_KV.txt"))) ++n;
    return n;
}

}  // namespace

TEST(FirstStart, ComicGarageRaceResultsMapAndLevelTwoThenTheMapOnTheNextStart) {
    const fs::path dir = testing_support::new_temp_folder("first_start");
    // The player's own save folder (no --save): SDL puts it under XDG_DATA_HOME.
    const std::string env = "XDG_DATA_HOME=" + (dir / "home").string();
    {
        std::ofstream in(dir / "play.txt");
        for (int i = 1; i <= 9; ++i) tap(in, 100 + 20 * i, 0, skip_x, skip_y);  // eight pages, one spare
        tap(in, 400, 0, start_x, start_y);
        // The truck drives itself; the jumps carry it over the steel crate it cannot climb. The
        // race stops three times while the robot explains the first bonus boxes (no tap counts
        // then), so the jumps go on until the finish.
        for (int f = 640; f <= 3400; f += 40) tap(in, f, 1, jump_x, jump_y);
        tap(in, 3700, 0, close_x, close_y);
        tap(in, 3750, 0, close_x, close_y);  // a second press is ignored: one exit per screen
        tap(in, 4000, 0, level2_x, level2_y);
    }
    auto at = [&](int frame, const char* name) {
        return " --dump " + std::to_string(frame) + ":" + (dir / (std::string(name) + ".json")).string();
    };
    auto r = e2e::run_game("--headless --frames 4200 --input " + (dir / "play.txt").string() + " --screenshot 80:" +
                               (dir / "comic.png").string() + " --screenshot 3980:" + (dir / "map.png").string() +
                               " --screenshot 3650:" + (dir / "results.png").string() +
                               at(80, "comic") + at(320, "garage") + at(3650, "results") + at(3980, "map") +
                               at(4200, "level2"),
                           dir, env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e2e::model_errors(r.err), "");
    // Every screen of the loop is drawn from made art.
    EXPECT_EQ(e2e::placeholder_lines(r.err), "");
    for (const char* shot : {"comic.png", "results.png", "map.png"}) EXPECT_EQ(e2e::checker_pixels(dir / shot), 0) << shot;

    const rt::Value comic = dump_of(dir / "comic.json");
    EXPECT_EQ(comic.get("room_name").text(), "rm_comics");
    EXPECT_EQ(comic.get("globals").get("coef_framerate").num(), 1);
    {
        rt::Image img;
        ASSERT_EQ(rt::load_png((dir / "comic.png").string(), img), "");
        // The first page is up: sky above, not a black frame.
        int lit = 0, samples = 0;
        for (int y = 40; y < img.height / 2; y += 37)
            for (int x = 40; x < img.width - 40; x += 53, ++samples) {
                const std::uint8_t* p = img.at(x, y);
                lit += p[0] + p[1] + p[2] > 300;
            }
        EXPECT_GT(lit, samples * 3 / 4);
    }

    const rt::Value garage = dump_of(dir / "garage.json");
    EXPECT_EQ(garage.get("room_name").text(), "rm_race_2");
    EXPECT_EQ(garage.get("globals").get("level_selected").num(), 1);
    EXPECT_EQ(garage.get("globals").get("now_in_garage").num(), 1);
    EXPECT_EQ(garage.get("globals").get("coef_framerate").num(), 0.5);  // 60 again, with its factor
    EXPECT_EQ(garage.get("save").get("show_comics").num(), 1);

    const rt::Value results = dump_of(dir / "results.json");
    EXPECT_EQ(results.get("instances").get("end_game_background").num(0), 1) << "the race did not end";
    EXPECT_EQ(results.get("save").get("current_shelter_level").num(), 1) << "level 1 was not won";
    EXPECT_GE(results.get("save").get("menu_levels_stars").at(0).num(-1), 1);

    const rt::Value map = dump_of(dir / "map.json");
    ASSERT_EQ(map.get("room_name").text(), "rm_main_menu");
    // The map lays out its landscape of nine shelters as often as the levels need.
    const int levels = level_files();
    EXPECT_EQ(map.get("instances").get("main_menu_shelter").num(), 9 * ((levels + 8) / 9));
    EXPECT_EQ(map.get("instances").get("main_menu_mini_car").num(), 1);
    EXPECT_GT(map.get("save").get("money").num(), 0);
    {
        // Level 2 shows its green play button; level 3 is still locked and shows none.
        rt::Image img;
        ASSERT_EQ(rt::load_png((dir / "map.png").string(), img), "");
        const int row = 618, dx = 40;  // the buttons' middle row
        EXPECT_TRUE(greenish(img, level2_x - dx, row) && greenish(img, level2_x + dx, row));
        EXPECT_FALSE(greenish(img, level3_x - dx, row) || greenish(img, level3_x + dx, row));
        // The sky is a smooth gradient: rows seldom step by about one level of four bits a
        // channel, the stripes its stretched texels showed when kept at 16 bits.
        int steps = 0, pairs = 0;
        for (int x = 40; x < img.width - 40; x += 60)
            for (int y = 40; y < 300; ++y, ++pairs) {
                int m = 0;
                for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(img.at(x, y)[c] - img.at(x, y + 1)[c]));
                steps += m >= 9 && m <= 30;
            }
        EXPECT_LT(steps, pairs / 10);
    }

    const rt::Value level2 = dump_of(dir / "level2.json");
    EXPECT_EQ(level2.get("room_name").text(), "rm_race_2");
    EXPECT_EQ(level2.get("globals").get("level_selected").num(), 2);
    EXPECT_EQ(level2.get("globals").get("now_in_garage").num(), 1);

    // Each room's draws found their pages loaded, and a room holds only the groups it draws:
    // the map none of the road's, the race not the map's.
    EXPECT_EQ(e2e::missing_page_lines(r.err), "");
    EXPECT_EQ(level2.get("textures").get("missing_page_draws").size(), 0u);
    auto holds = [](const rt::Value& d, const std::string& g) {
        const std::vector<std::string> groups = e2e::loaded_groups(d);
        return std::find(groups.begin(), groups.end(), g) != groups.end();
    };
    EXPECT_TRUE(holds(map, "MainMenu"));
    for (const char* g : {"ObstaklesParts", "ObstaklesBIG", "Weapons", "Barn"}) EXPECT_FALSE(holds(map, g)) << g;
    for (const rt::Value* d : {&garage, &results, &level2}) {
        EXPECT_FALSE(holds(*d, "MainMenu"));
        EXPECT_TRUE(holds(*d, "cars"));
    }
    EXPECT_TRUE(holds(results, "ObstaklesParts"));
    // A race loads no set piece's pages its level never places: level 1 places none, level 2
    // a springboard but no barn.
    for (const char* g : {"Barn", "StaticBridge"}) EXPECT_FALSE(holds(results, g)) << g;
    EXPECT_TRUE(holds(level2, "StaticBridge"));
    EXPECT_FALSE(holds(level2, "Barn"));
    // Fewer pages, not fewer bytes: a race's world pages go up halved on a CPU rasteriser.
    EXPECT_LT(map.get("textures").get("loaded_pages").size(), results.get("textures").get("loaded_pages").size());

    // The next start on the same folder: straight to the map, with the money kept.
    r = e2e::run_game("--headless --frames 60" + at(50, "second"), dir, env);
    ASSERT_EQ(r.status, 0) << r.err;
    const rt::Value second = dump_of(dir / "second.json");
    EXPECT_EQ(second.get("room_name").text(), "rm_main_menu");
    EXPECT_EQ(second.get("instances").get("main_menu_shelter").num(), 9 * ((levels + 8) / 9));
    EXPECT_EQ(second.get("save").get("money").num(), level2.get("save").get("money").num());
    EXPECT_EQ(e2e::missing_page_lines(r.err), "");
    EXPECT_EQ(e2e::loaded_groups(second), e2e::loaded_groups(map));
}
