// A scripted tap on a generic button in the real program: its release handler runs once, and a
// press dragged off the button before the lift does not count.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(TouchReplay, TappingAGenericButtonFiresItsReleaseHandlerOnce) {
    const fs::path dir = testing_support::fresh_folder("touch_replay");
    fs::create_directories(dir / "save");
    {
        std::ofstream f(dir / "input.txt");
        f << "# a tap on the button in the middle of the GUI\n5 down 0 640 360\n7 up 0 640 360\n"
             "# pressed, dragged off and lifted outside\n10 down 0 640 360\n12 move 0 100 100\n13 up 0 100 100\n";
    }
    const auto r = e2e::run_game("--headless --room 99 --frames 20 --save " + (dir / "save").string() +
                                     " --input " + (dir / "input.txt").string() + " --dump 8:" +
                                     (dir / "tap.json").string() + " --dump 20:" + (dir / "end.json").string(),
                                 dir);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [file, want] : {std::pair{"tap.json", 1.0}, {"end.json", 1.0}}) {
        auto d = rt::json_read(e2e::slurp(dir / file));
        ASSERT_TRUE(d.value) << file;
        EXPECT_EQ(d.value->get("room_name").text(), "rm_touch_test");
        EXPECT_EQ(d.value->get("instances").get("castomize_button").num(), 1);
        EXPECT_EQ(d.value->get("globals").get("touch_test_releases").num(-1), want) << file;
    }
    fs::remove_all(dir);
}

}  // namespace
