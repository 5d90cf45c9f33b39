// The art sources follow the style sheet: every colour a sprite uses is in its palette.
#include "tool_run.h"

#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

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

namespace {

// The end points of a path's commands (M, L, Q, C with absolute coordinates): the knots the
// curve passes through.
std::vector<std::pair<double, double>> path_knots(const std::string& d) {
    std::vector<std::pair<double, double>> out;
    std::vector<double> nums;
    char cmd = 0;
    auto flush = [&] {
        const std::size_t per = cmd == 'Q' ? 4 : cmd == 'C' ? 6 : 2;
        for (std::size_t i = 0; i + per <= nums.size(); i += per) out.push_back({nums[i + per - 2], nums[i + per - 1]});
        nums.clear();
    };
    for (std::size_t i = 0; i < d.size();) {
        const char ch = d[i];
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            flush();
            cmd = ch;
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.') {
            std::size_t used = 0;
            nums.push_back(std::stod(d.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    flush();
    return out;
}

// The height of a polyline through the knots at x.
double height_at(const std::vector<std::pair<double, double>>& k, double x) {
    for (std::size_t i = 1; i < k.size(); ++i)
        if (k[i - 1].first <= x && x <= k[i].first) {
            const double t = k[i].first > k[i - 1].first ? (x - k[i - 1].first) / (k[i].first - k[i - 1].first) : 0;
            return k[i - 1].second + t * (k[i].second - k[i - 1].second);
        }
    return k.empty() ? 0 : x < k.front().first ? k.front().second : k.back().second;
}

struct Hill {
    double x, y, width;
    std::vector<std::pair<double, double>> top;  // the ink outline along the hill's top
};

Hill read_hill(const fs::path& svg, double x, double y) {
    const std::string text = read_bytes(svg);
    Hill h{x, y, 0, {}};
    const std::size_t w = text.find("width=\"");
    if (w != std::string::npos) h.width = std::stod(text.substr(w + 7));
    // The last unfilled path in ink is the outline.
    const std::string mark = "\" fill=\"none\" stroke=\"#1F1A2E\"";
    const std::size_t end = text.rfind(mark);
    if (end == std::string::npos) return h;
    const std::size_t start = text.rfind("d=\"", end);
    h.top = path_knots(text.substr(start + 3, end - start - 3));
    return h;
}

}  // namespace

// The map's hills follow each other, and each copy of the landscape the one before: where two
// meet, the outline (and the grass and earth drawn along it) stands at the same height over the
// whole overlap, with no gap between them.
TEST(ArtTest, MapHillsMeetAtTheSameHeightWhereTheyJoin) {
    const fs::path top = GAME_SOURCE_DIR;
    const auto doc = rt::json_read(read_bytes(top / "data/rooms/rm_main_menu.json"));
    ASSERT_TRUE(doc);
    const rt::Value& layout = *doc.value;
    const double copy = layout.get("width").num(0);
    ASSERT_GT(copy, 0);
    std::vector<Hill> hills;
    const rt::ValueList* layers = layout.get("layers").list_ptr();
    ASSERT_TRUE(layers);
    for (const rt::Value& layer : *layers) {
        if (layer.get("name").text() != "New_Hills" || !layer.get("elements").list_ptr()) continue;
        for (const rt::Value& e : *layer.get("elements").list_ptr())
            for (double o : {0.0, copy}) {
                Hill h = read_hill(top / "art/sprites/menu" / (e.get("sprite").text() + ".svg"), e.get("x").num(0) + o,
                                   e.get("y").num(0));
                ASSERT_GE(h.top.size(), 2u) << e.get("sprite").text() << " has no outline";
                hills.push_back(std::move(h));
            }
    }
    ASSERT_GE(hills.size(), 4u);
    std::sort(hills.begin(), hills.end(), [](const Hill& a, const Hill& b) { return a.x < b.x; });
    int joins = 0;
    for (std::size_t i = 1; i < hills.size(); ++i) {
        const Hill &a = hills[i - 1], &b = hills[i];
        if (b.x >= 2 * copy) break;
        SCOPED_TRACE("join at x " + std::to_string(b.x));
        ASSERT_LE(b.x, a.x + a.width) << "a gap between two hills";
        for (double x : {b.x, std::min(a.x + a.width, b.x + b.width)})
            EXPECT_NEAR(a.y + height_at(a.top, x - a.x), b.y + height_at(b.top, x - b.x), 1.5) << "at x " << x;
        ++joins;
    }
    EXPECT_GT(joins, 3);
}

// The bushes and rocks along the map's front, repeated with the landscape, stand apart across a
// copy's join as they do within it: no prop stands twice on top of another.
TEST(ArtTest, MapFrontPropsStandApartAcrossACopysJoin) {
    const auto doc = rt::json_read(read_bytes(fs::path(GAME_SOURCE_DIR) / "data/rooms/rm_main_menu.json"));
    ASSERT_TRUE(doc);
    const double copy = doc.value->get("width").num(0);
    std::vector<double> xs;
    if (const rt::ValueList* layers = doc.value->get("layers").list_ptr())
        for (const rt::Value& layer : *layers)
            if (layer.get("name").text() == "FrontObjects" && layer.get("elements").list_ptr())
                for (const rt::Value& e : *layer.get("elements").list_ptr())
                    if (e.get("y").num(0) >= 700)  // along the bottom edge; the sign posts stand higher
                        for (double o : {0.0, copy}) xs.push_back(e.get("x").num(0) + o);
    ASSERT_GT(xs.size(), 4u);
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], 200) << "props at x " << xs[i - 1] << " and " << xs[i];
}
