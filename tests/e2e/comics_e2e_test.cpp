// The story comics after levels 3, 6 and 8, reached the way a player reaches them: the level
// won, "next" on the results screen, the comic's pages skipped, and the garage of the level the
// comic leads to. The three levels are a short fixture road here, so each run stays short.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace e2e;

namespace {

struct ComicCase {
    int level;       // the level won
    int comic;       // the comic that follows (comics_n + 1)
    int next_level;  // the level whose garage the comic ends in
};

TEST(ComicsE2e, EachStoryComicFollowsItsLevelAndEndsInTheNextGarage) {
    const fs::path root = testing_support::fresh_folder("game_e2e_comics");
    fs::remove_all(root);
    const fs::path bundle = fixture_bundle(root, "sensor.json", {3, 6, 8});
    for (const ComicCase c : {ComicCase{3, 2, 4}, ComicCase{6, 3, 7}, ComicCase{8, 4, 9}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const fs::path dir = root / std::to_string(c.level);
        fs::create_directories(dir / "save");
        save_first_help_seen(dir / "save");
        // Start, then "next" tapped every half second once the short race can be over (race
        // room, 1433 x 805), then the comic's skip button (comic room, 1024 x 576).
        std::ofstream in(dir / "input.txt");
        in << "30 down 0 180 705\n32 up 0 180 705\n";
        for (int f = 500; f < 1000; f += 30) in << f << " down 0 976 634\n" << f + 2 << " up 0 976 634\n";
        for (int f = 1010; f < 1300; f += 20) in << f << " down 0 954 526\n" << f + 2 << " up 0 954 526\n";
        in.close();
        std::string args = "--headless --size 320x180 --room 0 --level " + std::to_string(c.level) + " --data " +
                           bundle.string() + " --save " + (dir / "save").string() + " --input " +
                           (dir / "input.txt").string() + " --frames 1400 --log " + (dir / "log.txt").string();
        for (int f = 100; f <= 1400; f += 20) args += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
        const RunResult r = run_game(args, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        int comic_seen = 0;
        rt::Value last;
        for (int f = 100; f <= 1400; f += 20) {
            auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
            ASSERT_TRUE(doc) << f;
            last = *doc.value;
            if (last.get("room_name").text() == "rm_comics")
                comic_seen = static_cast<int>(last.get("globals").get("comics_n").num(-1)) + 1;
        }
        EXPECT_EQ(comic_seen, c.comic);
        // The comic's end opens the next level's garage, which stays (a missing level would
        // send the game back to the map).
        EXPECT_EQ(last.get("room_name").text(), "rm_race_2");
        EXPECT_EQ(last.get("globals").get("level_selected").num(), c.next_level);
        EXPECT_EQ(last.get("instances").get("main_draw_garage").num(0), 1);
        EXPECT_EQ(last.get("save").get("menu_levels_stars").at(static_cast<std::size_t>(c.level - 1)).num(), 3);
    }
    fs::remove_all(root);
}

}  // namespace
