// Runs the real program headless and reads what it writes.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

struct E2E : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = testing_support::fresh_folder("game_e2e");
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string common() const { return "--headless --save " + (dir / "save").string(); }
};

TEST_F(E2E, TwoHeadlessRunsWriteTheSameDump) {
    for (const char* name : {"a.json", "b.json"}) {
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        RunResult r = run_game(common() + " --frames 300 --dump 300:" + (dir / name).string(), dir);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string a = slurp(dir / "a.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, slurp(dir / "b.json"));
    auto doc = rt::json_read(a);
    ASSERT_TRUE(doc) << doc.error;
    for (const char* key : {"frame", "room", "room_name", "instances", "globals", "save"})
        EXPECT_TRUE(doc.value->get(key).type() != rt::Value::Type::none) << key;
    EXPECT_EQ(doc.value->get("frame").num(), 300);
    EXPECT_TRUE(doc.value->get("instances").is_map());
    EXPECT_TRUE(doc.value->get("save").is_map());
}

// A flag the run cannot take stops it before it starts (2); a file it was asked for and could
// not write fails it when it ends (1). Either says so in one line.
TEST_F(E2E, BadFlagsExitWithCodeTwoAndUnwritableFilesWithOne) {
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"--frames x", 2},
        {"--what", 2},
        {common() + " --frames 2 --dump 1:/nonexistent/dir/x.json", 1},
    };
    for (const auto& c : cases) {
        RunResult r = run_game(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_FALSE(r.err.empty()) << c.args;
    }
}

}  // namespace
