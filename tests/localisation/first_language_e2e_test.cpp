// The interface language of a first start comes from the device (--lang here), and stays.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using e2e::run_game;
using e2e::slurp;

// Starts the game from a command line and judges it by what it leaves behind: the state dumped at
// frame 5 and the files in the save folder. That folder outlives a single run within a test, so a
// second start finds the language stored by the first.
struct FirstLanguage : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = testing_support::fresh_folder("game_e2e_lang");
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
    rt::Value run(const std::string& lang) {
        const fs::path dump = dir / "d.json";
        // Deleted first, so a run that writes no dump cannot pass with the content of the previous
        // one.
        fs::remove(dump);
        auto r = run_game("--headless --save " + (dir / "save").string() + " --data " + GAME_BUNDLE_DIR +
                              " --frames 5 --dump 5:" + dump.string() + " --lang " + lang,
                          dir);
        EXPECT_EQ(r.status, 0) << r.err;
        auto doc = rt::json_read(slurp(dump));
        EXPECT_TRUE(doc) << doc.error;
        // A dump that cannot be parsed has already failed the test; the empty Value avoids reading
        // through an empty result.
        return doc ? *doc.value : rt::Value();
    }
};

TEST_F(FirstLanguage, ASelectableDeviceLanguageIsTakenAndKept) {
    // The region is dropped: "pt_BR" becomes "pt", which is selectable, so no event is reported.
    rt::Value d = run("pt_BR");
    EXPECT_EQ(d.get("save").get("local").text(), "pt");
    EXPECT_EQ(d.get("globals").get("local").text(), "pt");
    EXPECT_EQ(slurp(dir / "save" / "analytics.jsonl").find("local_not_support"), std::string::npos);
    // Later starts keep the stored language, whatever the device says.
    d = run("ru");
    EXPECT_EQ(d.get("globals").get("local").text(), "pt");
}

TEST_F(FirstLanguage, AnOtherDeviceLanguageGivesEnglishAndIsReported) {
    rt::Value d = run("in");
    EXPECT_EQ(d.get("save").get("local").text(), "en");
    const std::string events = slurp(dir / "save" / "analytics.jsonl");
    EXPECT_NE(events.find("local_not_support"), std::string::npos);
    EXPECT_NE(events.find("{\"local_not_support\":\"id\"}"), std::string::npos);  // "in" is read as "id"
}

}  // namespace
