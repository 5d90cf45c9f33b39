// The debug mode's tap sequence and password are build settings: the game, its bundle and the
// repository hold only their salted hashes, never the values themselves.
#include "devtools/debug_secrets.h"
#include "support/debug_secrets_given.h"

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
    const auto given = testing_support::debug_secrets_given();
    if (!given.given()) GTEST_SKIP() << testing_support::debug_secrets_missing;
    const std::string &gesture = given.gesture, &password = given.password;
    // The values searched for must be the bundle's, or the search proves nothing.
    const fs::path bundled = fs::path(GAME_BUNDLE_DIR) / debug_secrets_file;
    std::ifstream in(bundled, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    debug_secrets s;
    std::string error;
    ASSERT_TRUE(read_debug_secrets(text, s, error)) << bundled << ": " << error;
    ASSERT_TRUE(gesture_matches(s, gesture)) << "GAME_DEBUG_SECRETS holds another tap sequence than the bundle";
    ASSERT_TRUE(password_matches(s, password)) << "GAME_DEBUG_SECRETS holds another password than the bundle";
    const fs::path src(GAME_SOURCE_DIR);
    for (const fs::path& where : {fs::path(GAME_EXE), fs::path(GAME_BUNDLE_DIR), src / "src", src / "data", src / "art",
                                  src / "tools", src / "tests", src / "docs", src / "README.md"}) {
        EXPECT_EQ(files_holding(where, gesture), "") << "the tap sequence is in the clear";
        EXPECT_EQ(files_holding(where, password), "") << "the password is in the clear";
    }
}

}  // namespace
