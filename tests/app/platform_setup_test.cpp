/*
 * Attaches the platform to a test game with its folders in a temporary directory, once with a data
 * folder that exists and once without, and checks the services it leaves on the game or the error
 * it prints.
 */
#include "support/game_fixture.h"
#include "app/platform_setup.h"
#include "runtime/data/files.h"
#include "runtime/device/services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformSetup, FoldersProfileAndLanguageFromTheCommandLine) {
    testing_support::TempDir dir;
    // Only the data folder is made beforehand; the save folder must come from attach_platform
    // itself, as checked below.
    std::filesystem::create_directories(dir / "data");
    app::Options o;
    o.headless = true;
    o.profile = app::Profile::android;
    o.data_dir = (dir / "data").string();
    o.save_dir = (dir / "save").string();
    o.lang = "pt";
    testing_support::TestGame game;
    game.log().set_sink(nullptr);
    ASSERT_TRUE(app::attach_platform(game, o));
    ASSERT_NE(game.service<rt::Files>(), nullptr);
    EXPECT_EQ(game.service<rt::Files>()->paths().bundle, dir / "data");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save"));
    const rt::Device* d = game.service<rt::Device>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->os(), rt::OsType::android);
    EXPECT_FALSE(d->desktop());
    EXPECT_EQ(d->language(), "pt");
    // The four lookups become bools before the loop starts, so a missing service fails its own
    // check and the rest are still checked.
    for (bool present : {game.service<rt::AdService>() != nullptr, game.service<rt::RemoteConfig>() != nullptr,
                         game.service<rt::Analytics>() != nullptr, game.service<rt::PlatformCalls>() != nullptr})
        EXPECT_TRUE(present);
}

TEST(PlatformSetup, AMissingDataFolderStopsTheStart) {
    testing_support::TempDir dir;
    app::Options o;
    o.data_dir = (dir / "nope").string();
    o.save_dir = (dir / "save").string();
    testing_support::TestGame game;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app::attach_platform(game, o));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("game: the data folder"), std::string::npos);
    // One newline means the whole failure is told in a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
