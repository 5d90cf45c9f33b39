// The debug mode's tap sequence and password are build settings: the game, its bundle and the
// game's own sources and data hold only their salted hashes, never the values themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Files under `root` (or `root` itself) that hold `needle`.
std::string files_holding(const fs::path& root, const std::string& needle) {
    std::string found;
    auto check = [&](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos) found += p.string() + "\n";
    };
    if (fs::is_regular_file(root)) check(root);
    else
        for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink))
            if (e.is_regular_file()) check(e.path());
    return found;
}

TEST(DebugSecrets, NeitherSettingStandsInTheGameOrItsBundle) {
    const std::string gesture = GAME_DEBUG_GESTURE_SETTING, password = GAME_DEBUG_PASSWORD_SETTING;
    ASSERT_FALSE(gesture.empty());
    ASSERT_FALSE(password.empty());
    ASSERT_TRUE(fs::is_regular_file(fs::path(GAME_BUNDLE_DIR) / "debug_mode.json"));
    const fs::path src(GAME_SOURCE_DIR);
    for (const fs::path& where : {fs::path(GAME_EXE), fs::path(GAME_BUNDLE_DIR), src / "src", src / "data", src / "art"}) {
        EXPECT_EQ(files_holding(where, gesture), "") << "the tap sequence is in the clear";
        EXPECT_EQ(files_holding(where, password), "") << "the password is in the clear";
    }
}

}  // namespace
