// The real program stopped by a signal, and flags it must refuse.
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"
#include "runtime/data/map_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/wait.h>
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
// no temporary file left. The signal comes once the run has saved, as timeout's would.
TEST_F(StopAndFlags, ASignalEndsAnEndlessHeadlessRunWithAGoodSave) {
    for (int sig : {SIGTERM, SIGINT}) {
        const std::string name = sig == SIGTERM ? "SIGTERM" : "SIGINT";
        SCOPED_TRACE(name);
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        const std::string save = (dir / "save").string(), log = (dir / "log.txt").string();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("ALSOFT_DRIVERS", "null", 1);
            ::execl(GAME_EXE, GAME_EXE, "--headless", "--save", save.c_str(), "--log", log.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Start-up under the sanitizers takes a while: wait for the first save.
        for (int i = 0; i < 1200 && !fs::exists(dir / "save" / "game.data"); ++i) ::usleep(100'000);
        ::usleep(300'000);
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 300 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i) ::usleep(100'000);
        if (done == 0) {  // it ignored the signal
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the run did not end on " << name;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(slurp(dir / "log.txt").find("stopped by " + name), std::string::npos);
        const rt::MapFileDecode decoded = rt::map_file_decode(slurp(dir / "save" / "game.data"));
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_GE(decoded.value->get("sessions_counter").num(), 1);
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

// A bundle given with --data whose level holds a road point at y = 1e9: the race room used
// to walk that path for ever. Now the level is refused and the run goes back to the menu.
TEST_F(StopAndFlags, ALevelOfAbsurdNumbersIsLeftForTheMenu) {
    const fs::path bundle = dir / "bundle";
    fs::create_directories(bundle / "levels");
    for (const auto& e : fs::directory_iterator(GAME_BUNDLE_DIR))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), bundle / e.path().filename());
    fs::copy_file(fs::path(GAME_BUNDLE_DIR) / "levels" / "lvl_1_for_KV.txt", bundle / "levels" / "lvl_1_for_KV.txt");
    testing_support::write_bytes(bundle / "levels" / "lvl_2_for_KV.txt",
                                 R"({"finish":[[9000,400,50]],"roads":[[0,[[0,1e9],[640,500]],1,10]]})");
    const fs::path dump = dir / "d.json";
    RunResult r = run_game("--headless --room 0 --level 2 --frames 60 --data " + bundle.string() + " --save " +
                               (dir / "save").string() + " --log " + (dir / "log.txt").string() +
                               " --dump 60:" + dump.string(),
                           dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const rt::JsonResult d = rt::json_read(slurp(dump));
    ASSERT_TRUE(d) << d.error;
    EXPECT_EQ(d.value->get("room_name").text(), "rm_main_menu");
    const std::string log = slurp(dir / "log.txt");
    EXPECT_NE(log.find("lvl_2_for_KV.txt: roads[0]: field 1 (path_points) holds 1000000000"), std::string::npos) << log;
    EXPECT_NE(log.find("the level is refused"), std::string::npos);
}

}  // namespace

namespace {

// A file the command line asked for that cannot be written whole (/dev/full opens and then
// refuses every byte, as a full disk does) fails the run with a line that names it.
TEST_F(StopAndFlags, AFailedWriteOfAnythingAskedForFailsTheRun) {
    const std::string run = "--headless --frames 3 --save " + (dir / "save").string();
    const struct {
        const char* flag;
        const char* says;
    } cases[] = {
        {"--screenshot 2:/dev/full", "game: cannot write the screenshot /dev/full"},
        {"--dump 2:/dev/full", "game: cannot write the dump /dev/full"},
        {"--log /dev/full", "game: cannot write the log file /dev/full"},
        {"--record /dev/full", "game: cannot write the input record /dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const RunResult r = run_game(run + " " + c.flag, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// A bundle table the game cannot do without stops the start with one line naming it, where
// the player would have waited on a truck with no body or a map that never opens.
TEST_F(StopAndFlags, AnUnusableBundleTableStopsTheStart) {
    const struct {
        const char* file;  // under the bundle
        std::function<std::string(std::string)> damage;
        const char* says;
    } cases[] = {
        {"car_tables.json",
         [](std::string t) {
             rt::JsonResult j = rt::json_read(t);
             j.value->as_map()["2"].as_map().erase("body");
             return rt::json_write(*j.value);
         },
         "game: car_tables.json: car 2: body is not a list of 1 or more; the game cannot start"},
        {"sprites/manifest.json", [](std::string t) { return t.substr(0, t.size() / 2); },
         "sprites/manifest.json is not valid JSON; the game cannot start"},
        {"rooms/rm_main_menu.json", [](std::string) { return std::string(R"({"room":"rm_main_menu"})"); },
         "game: rooms/rm_main_menu.json: not a readable room layout"},
        {"rooms/rm_main_menu.json", [](std::string) { return std::string(R"({"layers":[]})"); },
         "game: rooms/rm_main_menu.json: no shelter in the layer \"New_SHELTERS\"; the game cannot start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.says);
        const fs::path bundle = dir / "bundle";
        fs::remove_all(bundle);
        // The game's own bundle, linked file by file along the damaged file's folders.
        std::function<void(const fs::path&, const fs::path&)> link = [&](const fs::path& from, const fs::path& to) {
            fs::create_directories(to);
            for (const auto& e : fs::directory_iterator(from)) {
                const fs::path rel = fs::relative(e.path(), GAME_BUNDLE_DIR);
                if (std::string(c.file).rfind(rel.string(), 0) == 0 && e.is_directory()) link(e.path(), to / e.path().filename());
                else if (rel != c.file) fs::create_symlink(e.path(), to / e.path().filename());
            }
        };
        link(GAME_BUNDLE_DIR, bundle);
        testing_support::write_bytes(bundle / c.file, c.damage(slurp(fs::path(GAME_BUNDLE_DIR) / c.file)));
        const RunResult r = run_game("--headless --frames 30 --data " + bundle.string() + " --save " +
                                         (dir / "save").string() + " --log " + (dir / "log.txt").string(),
                                     dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
