// A fresh save plays the first comic and leads into level 1's garage; the next start opens the map.
#include "e2e/e2e_util.h"

#include "runtime/data/json.h"

#include <fstream>

namespace {

rt::Value dump_of(const fs::path& p) {
    auto j = rt::json_read(e2e::slurp(p));
    return j ? *j.value : rt::Value();
}

}  // namespace

TEST(FirstStart, ComicThenGarageThenTheMapOnTheNextStart) {
    const fs::path dir = testing_support::new_temp_folder("first_start");
    const fs::path save = dir / "save";
    // Skip every page of the first comic (the skip button, bottom right of the 1024 x 576 view).
    {
        std::ofstream in(dir / "skip.txt");
        for (int i = 1; i <= 9; ++i) in << 100 + 20 * i << " down 0 954 526\n" << 102 + 20 * i << " up 0 954 526\n";
    }
    const std::string common = "--headless --size 1280x720 --save " + save.string();
    auto r = e2e::run_game(common + " --frames 400 --input " + (dir / "skip.txt").string() + " --screenshot 80:" +
                               (dir / "comic.png").string() + " --dump 80:" + (dir / "comic.json").string() +
                               " --dump 390:" + (dir / "after.json").string(),
                           dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const rt::Value comic = dump_of(dir / "comic.json");
    EXPECT_EQ(comic.get("room_name").text(), "rm_comics");
    EXPECT_EQ(comic.get("globals").get("coef_framerate").num(), 1);
    EXPECT_GT(fs::file_size(dir / "comic.png"), 20000u);  // a drawn page, not a black frame
    const rt::Value after = dump_of(dir / "after.json");
    EXPECT_EQ(after.get("room_name").text(), "rm_race_2");
    EXPECT_EQ(after.get("globals").get("level_selected").num(), 1);
    EXPECT_EQ(after.get("globals").get("coef_framerate").num(), 0.5);  // 60 again, with its factor
    EXPECT_EQ(after.get("save").get("show_comics").num(), 1);

    r = e2e::run_game(common + " --frames 60 --dump 50:" + (dir / "second.json").string(), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const rt::Value second = dump_of(dir / "second.json");
    EXPECT_EQ(second.get("room_name").text(), "rm_main_menu");
    EXPECT_EQ(second.get("instances").get("main_menu_shelter").num(), 9);
}
