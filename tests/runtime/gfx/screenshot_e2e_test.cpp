// The real program headless: --screenshot writes the frame's picture, the same every run.
#include "e2e/e2e_util.h"
#include "runtime/gfx/image.h"

namespace {

TEST(Screenshot, HeadlessRunsGiveTheSamePicture) {
    const testing_support::TempDir tmp("shots");
    const fs::path& dir = tmp.path();
    const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
    auto r1 = e2e::run_game("--headless --frames 6 --size 1280x720 --save " + (dir / "s1").string() + " --screenshot 5:" + a, dir);
    ASSERT_EQ(r1.status, 0) << r1.err;
    auto r2 = e2e::run_game("--headless --frames 6 --size 1280x720 --save " + (dir / "s2").string() + " --screenshot 5:" + b, dir);
    ASSERT_EQ(r2.status, 0) << r2.err;
    rt::Image ia, ib;
    ASSERT_EQ(rt::load_png(a, ia), "");
    ASSERT_EQ(rt::load_png(b, ib), "");
    EXPECT_EQ(ia.width, 1280);
    EXPECT_EQ(ia.height, 720);
    EXPECT_TRUE(ia.pixels == ib.pixels);
    int lit = 0;  // the demo room draws something
    for (std::size_t i = 0; i < ia.pixels.size(); i += 4) lit += ia.pixels[i + 2] > 0;
    EXPECT_GT(lit, 50);
    // A picture that cannot be written is an error with one line, not a crash.
    auto bad = e2e::run_game("--headless --frames 2 --save " + (dir / "s3").string() + " --screenshot 1:" + (dir / "no/such/dir/x.png").string(), dir);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("game: cannot write the screenshot"), std::string::npos) << bad.err;
}

}  // namespace
