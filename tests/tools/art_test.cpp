// The art sources follow the style sheet: every colour a sprite uses is in its palette.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace fs = std::filesystem;
using namespace tooltest;

namespace {

// Every "#RRGGBB" of a text, upper-cased.
std::set<std::string> colours_in(const std::string& text) {
    std::set<std::string> out;
    for (std::size_t i = 0; i + 7 <= text.size(); ++i) {
        if (text[i] != '#') continue;
        std::string c = text.substr(i, 7);
        if (!std::all_of(c.begin() + 1, c.end(), [](unsigned char ch) { return std::isxdigit(ch); }))
            continue;
        if (i + 7 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 7]))) continue;
        std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::toupper(ch); });
        out.insert(c);
    }
    return out;
}

}  // namespace

TEST(ArtTest, SpritesUseOnlyThePaletteOfTheStyleSheet) {
    const fs::path art = fs::path(GAME_SOURCE_DIR) / "art";
    const auto palette = colours_in(read_bytes(art / "STYLE.md"));
    ASSERT_GT(palette.size(), 10u) << "no palette found in art/STYLE.md";
    int sheets = 0;
    for (const auto& e : fs::recursive_directory_iterator(art / "sprites")) {
        if (e.path().extension() != ".svg") continue;
        ++sheets;
        for (const auto& c : colours_in(read_bytes(e.path())))
            EXPECT_TRUE(palette.count(c)) << fs::relative(e.path(), art) << " uses " << c
                                          << ", which is not in the palette of art/STYLE.md";
    }
    EXPECT_GT(sheets, 0);
}
