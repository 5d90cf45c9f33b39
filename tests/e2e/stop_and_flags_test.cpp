// The real program stopped by a signal, and flags it must refuse.
#include "e2e/e2e_util.h"
#include "runtime/data/map_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace e2e;

namespace {

struct StopAndFlags : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("game_e2e_stop_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
};

// An endless headless run ends on SIGTERM or SIGINT as a quit would: exit 0, a good save,
// no temporary file left. A run that ignored the signal would be killed (137) by timeout -k.
TEST_F(StopAndFlags, ASignalEndsAnEndlessHeadlessRunWithAGoodSave) {
    for (const char* sig : {"TERM", "INT"}) {
        SCOPED_TRACE(sig);
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        const std::string cmd = std::string("timeout --preserve-status -k 5 -s ") + sig + " 2 " +
                                "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + GAME_EXE +
                                " --headless --save " + (dir / "save").string() + " --log " +
                                (dir / "log.txt").string() + " 2>" + (dir / "err.txt").string();
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 0) << slurp(dir / "err.txt");
        EXPECT_NE(slurp(dir / "log.txt").find(std::string("stopped by SIG") + sig), std::string::npos);
        const rt::MapFileDecode save = rt::map_file_decode(slurp(dir / "save" / "game.data"));
        ASSERT_TRUE(save) << save.error;
        EXPECT_GE(save.value->get("sessions_counter").num(), 1);
        EXPECT_FALSE(fs::exists(dir / "save" / "game.data.tmp"));
    }
}

TEST_F(StopAndFlags, RefusedFlagsExitTwoWithOneLineNamingTheFault) {
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--headless --profile --save " + (dir / "save").string(), "--profile lacks its value"},
        {"--headless --frames \" 5\"", "--frames needs a whole number"},
        {"--headless --lang xx", "--lang needs a language code"},
        {"--headless --frames 40 --room 9 --save " + (dir / "save").string() + " --log " +
             (dir / "log.txt").string(),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = run_game(c.args, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The start room asked for by number would enter itself for ever.
    EXPECT_NE(slurp(dir / "log.txt").find("the start room cannot be entered directly"), std::string::npos);
}

}  // namespace
