// The baked bundle against its sources: every sound recipe and voice text became a file, and
// every language speaks the same lines.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace tooltest;

namespace {

const fs::path kArt = fs::path(GAME_SOURCE_DIR) / "art";
const fs::path kBundle = GAME_BUNDLE_DIR;

std::vector<fs::path> files_under(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ext)
            out.push_back(fs::relative(e.path(), dir));
    return out;
}

}  // namespace

TEST(BundleTest, EverySoundRecipeIsRendered) {
    if (!fs::is_directory(kBundle)) GTEST_SKIP() << "the bundle is not built";
    for (auto rel : files_under(kArt / "sounds", ".json")) {
        rel.replace_extension(".ogg");
        const fs::path ogg = kBundle / "sounds" / rel;
        ASSERT_TRUE(fs::exists(ogg)) << ogg;
        EXPECT_EQ(read_file(ogg).substr(0, 4), "OggS") << ogg;
    }
}

TEST(BundleTest, VoiceLinesExistInEveryLanguage) {
    if (!fs::is_directory(kBundle)) GTEST_SKIP() << "the bundle is not built";
    std::map<std::string, std::set<std::string>> lines;  // language -> folder/line
    for (const auto& lang : fs::directory_iterator(kArt / "voice")) {
        if (!lang.is_directory()) continue;
        const std::string code = lang.path().filename().string();
        for (auto rel : files_under(lang.path(), ".txt")) {
            const std::string folder = rel.parent_path().string();
            const std::string line = rel.stem().string();
            lines[code].insert(folder + "/" + line);
            const fs::path ogg = kBundle / "voiceover" / folder / code / (line + ".ogg");
            ASSERT_TRUE(fs::exists(ogg)) << ogg;
            EXPECT_GT(fs::file_size(ogg), 1000u) << ogg;
        }
    }
    ASSERT_TRUE(lines.count("en")) << "English is the fallback language";
    for (const auto& [code, set] : lines) {
        for (const auto& l : lines["en"])
            EXPECT_TRUE(set.count(l)) << code << " lacks " << l;
        for (const auto& l : set)
            EXPECT_TRUE(lines["en"].count(l)) << code << " has " << l << " that English lacks";
    }
}
