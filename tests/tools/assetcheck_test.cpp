// The asset check: the names the code asks for against what the bundle holds, and the
// checked-in list of names still missing.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace tooltest;

namespace {

// Drops blank lines and lines starting with #. The set makes order and repeats irrelevant when two
// lists are compared.
std::set<std::string> lines_of(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') out.insert(l);
    return out;
}

class AssetcheckTest : public ::testing::Test {
protected:
    fs::path tool = tool_path("assetcheck");
    // A build without the tool skips these tests instead of failing them.
    void SetUp() override {
        if (!fs::exists(tool)) GTEST_SKIP() << "assetcheck is not built";
    }
};

}  // namespace

TEST_F(AssetcheckTest, ListsNamesTheCodeAsksForThatTheBundleLacks) {
    ScratchDir dir("assetcheck");
    // Besides names that are present or lacking, the source holds near misses: names in comments,
    // literals with spaces and a prefix completed at run time. None of these may be reported.
    write_bytes(dir / "src/a.cpp",
               "draw(\"spr_have\"); draw(\"spr_lack\"); play(\"snd_lack\"); play(\"snd_have\");\n"
               "auto n = std::string(\"spr_tire_\") + k;  // a built name: listed in wanted\n"
               "// draw(\"spr_in_a_comment\") /* \"spr_block_comment\" */\n"
               "log(\"// spr_ in a literal\"); log(\"spr_ with spaces\"); font(\"fnt_big\"); curve(\"ac_bounce\"); curve(\"ac_have\");\n");
    // Names in data files count as asked for, just like those in code.
    write_bytes(dir / "data/room.json", R"({"sprite": "spr_from_data"})");
    // The range stands for spr_tire_1, spr_tire_2 and spr_tire_3. The manifest below holds only
    // the second, so 1 and 3 are reported. Loop has no prefix that marks it as a sound, so its
    // kind is written out.
    write_bytes(dir / "wanted.txt", "# built names\nsprite spr_tire_{1..3}\nsound Loop\n");
    write_bytes(dir / "bundle/sprites/manifest.json",
               R"({"version":1,"pages":[],"sprites":[{"name":"spr_have"},{"name":"spr_tire_2"}]})");
    // One byte is enough, because a sound counts as present by its file and its content is not
    // decoded.
    write_bytes(dir / "bundle/sounds/snd_have.ogg", "x");
    write_bytes(dir / "bundle/sounds/music/Loop.ogg", "x");
    write_bytes(dir / "bundle/fonts/manifest.json", R"({"fonts": [{"name": "fnt_big"}]})");
    write_bytes(dir / "bundle/anim/curves.json", R"({"curves": [{"name": "ac_have"}]})");
    auto r = run({tool.string(), "--source", dir.path().string(), "--bundle",
                  (dir / "bundle").string(), "--wanted", (dir / "wanted.txt").string()});
    // Missing names are a normal result, so the status is still 0; the next test expects 2 for bad
    // input.
    ASSERT_EQ(r.status, 0) << r.output;
    // The exact text also fixes the order: by kind, then by name.
    EXPECT_EQ(r.output,
              "curve ac_bounce\n"
              "sound snd_lack\n"
              "sprite spr_from_data\n"
              "sprite spr_lack\n"
              "sprite spr_tire_1\n"
              "sprite spr_tire_3\n");
}

TEST_F(AssetcheckTest, ABadWantedLineIsReported) {
    ScratchDir dir("assetcheck");
    write_bytes(dir / "wanted.txt", "sprite spr_ok\npicture spr_x\n");
    auto r = run({tool.string(), "--source", dir.path().string(), "--bundle",
                  dir.path().string(), "--wanted", (dir / "wanted.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("wanted.txt:2"), std::string::npos) << r.output;
}

// The checked-in list must be exactly what is missing: a name whose asset was made leaves
// it, and a name the code newly asks for without its asset fails here until it is made.
TEST_F(AssetcheckTest, TheCheckedInMissingListIsExact) {
    const fs::path src = GAME_SOURCE_DIR;
    if (!fs::exists(fs::path(GAME_BUNDLE_DIR) / "sprites/manifest.json"))
        GTEST_SKIP() << "the bundle is not built";
    auto r = run({tool.string(), "--source", src.string(), "--bundle", GAME_BUNDLE_DIR,
                  "--wanted", (src / "tools/assetcheck/wanted.txt").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto now = lines_of(r.output);
    const auto listed = lines_of(read_bytes(src / "tools/assetcheck/missing.txt"));
    // The two differences are kept apart because each needs another remedy: a new name needs its
    // asset, a name found again needs its line removed from the list.
    std::string news, gone;
    for (const auto& n : now)
        if (!listed.count(n)) news += "  " + n + "\n";
    for (const auto& n : listed)
        if (!now.count(n)) gone += "  " + n + "\n";
    EXPECT_TRUE(news.empty()) << "asked for by the code, missing from the bundle and not listed "
                                 "in tools/assetcheck/missing.txt:\n" << news;
    EXPECT_TRUE(gone.empty()) << "listed in tools/assetcheck/missing.txt but present now "
                                 "(remove them from the list):\n" << gone;
}
