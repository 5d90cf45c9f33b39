// The baked bundle against its sources: every sound recipe and voice text became a file, and
// every language speaks the same lines.
#include "tool_run.h"

#include "runtime/gfx/sprites.h"

#include <gtest/gtest.h>
#define STB_VORBIS_HEADER_ONLY  // the decoder itself comes from the stb library
#include <stb_vorbis.h>

#include <cmath>
#include <cstdlib>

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

struct Level {
    bool ok = false;
    double peak = 0, seconds = 0;
};

Level measure(const fs::path& ogg) {
    Level l;
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int n = stb_vorbis_decode_filename(ogg.c_str(), &channels, &rate, &out);
    if (n <= 0 || !out) return l;
    for (long i = 0; i < long(n) * channels; ++i) l.peak = std::max(l.peak, std::fabs(out[i] / 32768.0));
    std::free(out);
    l.ok = true;
    l.seconds = double(n) / rate;
    return l;
}

}  // namespace

// Sounds never clip and are never silent, as the game plays them. Voice lines play at twice
// their gain, so their peak stays at half of full scale; a few sounds get a gain of their own
// at start-up, and their files are quieter by as much.
TEST(BundleTest, SoundsAndVoicesHaveHeadroomAndAreHeard) {
    if (!fs::is_directory(kBundle)) GTEST_SKIP() << "the bundle is not built";
    const std::map<std::string, double> asset_gain = {{"snd_gun_shoot.ogg", 10}};
    for (const char* sub : {"sounds", "voiceover"}) {
        const bool voice = std::string(sub) == "voiceover";
        for (const auto& rel : files_under(kBundle / sub, ".ogg")) {
            const Level l = measure(kBundle / sub / rel);
            ASSERT_TRUE(l.ok) << rel << " does not decode";
            const auto g = asset_gain.find(rel);
            const double heard = l.peak * (g == asset_gain.end() ? 1.0 : g->second);
            EXPECT_LE(heard, voice ? 0.5 : 0.95) << rel;
            EXPECT_GE(heard, voice ? 0.2 : 0.3) << rel;
        }
    }
    // The race starts its music 18 s in, so the track must be well longer than that.
    if (fs::exists(kBundle / "sounds/Main.ogg")) {
        EXPECT_GE(measure(kBundle / "sounds/Main.ogg").seconds, 40.0);
    }
}

TEST(BundleTest, EverySoundRecipeIsRendered) {
    if (!fs::is_directory(kBundle)) GTEST_SKIP() << "the bundle is not built";
    for (auto rel : files_under(kArt / "sounds", ".json")) {
        rel.replace_extension(".ogg");
        const fs::path ogg = kBundle / "sounds" / rel;
        ASSERT_TRUE(fs::exists(ogg)) << ogg;
        EXPECT_EQ(read_bytes(ogg).substr(0, 4), "OggS") << ogg;
    }
}

// The robot speaks every language; the story comics are told in English and Russian only (every
// other language hears English), each track as long as its comic's effects track, which ends it.
TEST(BundleTest, VoiceLinesExistInEveryLanguage) {
    if (!fs::is_directory(kBundle)) GTEST_SKIP() << "the bundle is not built";
    std::map<std::string, std::set<std::string>> lines;  // language -> folder/line
    std::set<std::string> comic_languages;
    for (const auto& lang : fs::directory_iterator(kArt / "voice")) {
        if (!lang.is_directory()) continue;
        const std::string code = lang.path().filename().string();
        for (auto rel : files_under(lang.path(), ".txt")) {
            const std::string folder = rel.parent_path().string();
            const std::string line = rel.stem().string();
            if (folder == "comics") {
                comic_languages.insert(code);
                const Level voice = measure(kBundle / "voiceover" / folder / code / (line + ".ogg"));
                const Level effects = measure(kBundle / "sounds" / (line + "_effects.ogg"));
                ASSERT_TRUE(voice.ok && effects.ok) << code << " " << line;
                EXPECT_NEAR(voice.seconds, effects.seconds, 0.05) << code << " " << line;
                continue;
            }
            lines[code].insert(folder + "/" + line);
            const fs::path ogg = kBundle / "voiceover" / folder / code / (line + ".ogg");
            ASSERT_TRUE(fs::exists(ogg)) << ogg;
            EXPECT_GT(fs::file_size(ogg), 1000u) << ogg;
        }
    }
    EXPECT_EQ(comic_languages, (std::set<std::string>{"en", "ru"}));
    ASSERT_TRUE(lines.count("en")) << "English is the fallback language";
    for (const auto& [code, set] : lines) {
        for (const auto& l : lines["en"])
            EXPECT_TRUE(set.count(l)) << code << " lacks " << l;
        for (const auto& l : set)
            EXPECT_TRUE(lines["en"].count(l)) << code << " has " << l << " that English lacks";
    }
}

// The runtime reads what the baker wrote: every sheet is a sprite, every page loads at the
// size the manifest gives, and precise masks agree with the page pixels.
TEST(BundleTest, TheRuntimeLoadsEveryBakedSprite) {
    const fs::path dir = kBundle / "sprites";
    if (!fs::exists(dir / "manifest.json")) GTEST_SKIP() << "the bundle is not built";
    rt::Sprites sprites;
    ASSERT_EQ(sprites.load_manifest(dir.string()), "");
    const auto sheets = files_under(kArt / "sprites", ".svg");
    EXPECT_EQ(sprites.count(), int(sheets.size()));
    for (const auto& rel : sheets) {
        const std::string name = rel.stem().string();
        const int s = sprites.lookup(name);
        ASSERT_GE(s, 0) << name << " is not in the manifest";
        const rt::Sprite* sp = sprites.get(s);
        for (int f = 0; f < sprites.frame_count(s); ++f) {
            const rt::SpriteFrame* fr = sprites.frame(s, f);
            ASSERT_NE(fr, nullptr);
            ASSERT_EQ(sprites.load_page_image(fr->page), "") << name;
            const auto& page = sprites.page(fr->page);
            EXPECT_LE(fr->x + fr->w, page.width) << name;
            EXPECT_LE(fr->y + fr->h, page.height) << name;
            if (sp->mask != rt::MaskKind::precise) continue;
            // A solid mask bit is an opaque-ish page pixel, and the other way round.
            for (int y = 0; y < fr->h; ++y)
                for (int x = 0; x < fr->w; ++x) {
                    const auto* px = &page.image.pixels[(std::size_t(fr->y + y) * page.width +
                                                         fr->x + x) * 4];
                    ASSERT_EQ(sprites.pixel_solid(s, f, fr->xoff + x, fr->yoff + y), px[3] > 0)
                        << name << " frame " << f << " at " << x << "," << y;
                }
        }
    }
}
