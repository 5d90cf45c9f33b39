// The sprite baker end to end: SVG sheets and entries in, pages, manifest and masks out.
#include "tool_run.h"

#include "runtime/data/json.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace tooltest;

namespace {

// Two 20x20 frames: frame 0 holds an opaque 10x6 block at (3, 4), frame 1 a 2x2 dot at (15, 1).
const char* kSheet = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect x="3" y="4" width="10" height="6" fill="#ff0000"/>
  <rect x="35" y="1" width="2" height="2" fill="#00ff00"/>
</svg>)";

// The rectangle fills the whole canvas, so trimming takes nothing off and the frame stays 30x12.
// Its blue is the third colour in the page test, after the red and green of kSheet.
const char* kBlock = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="12">
  <rect width="30" height="12" fill="#0000ff"/></svg>)";

const char* kEmpty = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"></svg>)";

// A missing key or a value that is not a list reads as an empty list, so a size check fails
// cleanly instead of following a null pointer. The empty list is static because the function
// returns a reference, which must outlive the call.
const rt::ValueList& items(const rt::Value& v) {
    static const rt::ValueList empty;
    return v.list_ptr() ? *v.list_ptr() : empty;
}

// The fallback -999 is no value the tests expect. It must differ from -1, which the manifest uses
// for a frame without a mask, or a missing key could pass for a real answer.
int num(const rt::Value& v, const char* key) { return int(v.get(key).num(-999)); }

// The map points at elements inside the manifest's own sprite list, so the manifest must not be
// replaced or its list changed once the map is filled. Asking sprite() for an unknown name throws
// from at(), which ends the test as a failure.
struct Baked {
    rt::Value manifest;
    std::string masks;
    std::map<std::string, const rt::Value*> sprites;
    const rt::Value& sprite(const std::string& n) { return *sprites.at(n); }
};

// Runs the tool the way a build would: sources go to art/, rasters and per-group fragments to
// work/, and the finished bundle to out/. GoogleTest builds a new fixture for each test, so the
// directory member is made anew each time.
class SpritebakeTest : public ::testing::Test {
protected:
    ScratchDir dir{"sprites"};
    fs::path tool = tool_path("spritebake");

    // A skip raised in SetUp also keeps the test body from running, so no test tries to start a
    // tool that is not there.
    void SetUp() override {
        if (!fs::exists(tool)) GTEST_SKIP() << "spritebake is not built";
    }

    // The SVG and its entry share one base name, which is how raster() finds the pair again.
    // Adding the same name twice overwrites both files.
    void add(const std::string& name, const std::string& svg, const std::string& entry) {
        write_bytes(dir / ("art/" + name + ".svg"), svg);
        write_bytes(dir / ("art/" + name + ".json"), entry);
    }

    // The exit status is handed back unchecked because callers want different things: bake()
    // expects success, while the bad-entry test expects a failure and reads its message.
    RunResult raster(const std::string& name) {
        return run({tool.string(), "raster", (dir / ("art/" + name + ".json")).string(),
                    (dir / ("art/" + name + ".svg")).string(),
                    (dir / ("work/" + name + ".png")).string()});
    }

    // Rasterises and packs the named sprites by group, then merges in the given group order.
    Baked bake(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) {
        // Rasters and fragments are written here by separate tool runs, so the folder has to exist
        // before the first of them.
        fs::create_directories(dir / "work");
        // The merge command takes the output folder and then a fragment and mask file for each
        // group. The order of these pairs decides the page numbers: with UI before cars, the
        // single UI page is 0 and the cars page is 1.
        std::vector<std::string> merge = {tool.string(), "merge", (dir / "out").string()};
        for (const auto& [group, names] : groups) {
            const std::string frag = (dir / ("work/" + group + ".json")).string();
            const std::string bin = (dir / ("work/" + group + ".bin")).string();
            // The fixed arguments come first, then an entry and PNG pair for each sprite. The loop
            // below must append both, entry first, or the pairs shift.
            std::vector<std::string> pack = {tool.string(), "pack", group, (dir / "out").string(),
                                             frag, bin};
            for (const auto& n : names) {
                auto r = raster(n);
                EXPECT_EQ(r.status, 0) << r.output;
                pack.push_back((dir / ("art/" + n + ".json")).string());
                pack.push_back((dir / ("work/" + n + ".png")).string());
            }
            // Packing waits until each sprite of the group is rasterised, since it reads their PNG
            // files.
            auto r = run(pack);
            EXPECT_EQ(r.status, 0) << r.output;
            merge.push_back(frag);
            merge.push_back(bin);
        }
        // The checks in this method are EXPECT and not ASSERT, because ASSERT returns without a
        // value and so does not compile in a function that returns Baked. After a failed step the
        // method therefore carries on, and the output of the failing tool is already in the
        // report.
        auto r = run(merge);
        EXPECT_EQ(r.status, 0) << r.output;
        Baked b;
        auto j = rt::json_read(read_bytes(dir / "out/manifest.json"));
        EXPECT_TRUE(j) << j.error;
        // If the manifest does not parse, it stays a default value, the loop below finds no
        // sprites, and the first sprite() call throws.
        if (j) b.manifest = *j.value;
        b.masks = read_bytes(dir / "out/masks.bin");
        // The loop walks b.manifest and not the parse result, because the addresses it stores must
        // still be valid after the local parse result is gone.
        for (const auto& s : items(b.manifest.get("sprites")))
            b.sprites[s.get("name").text()] = &s;
        return b;
    }
};

}  // namespace

TEST_F(SpritebakeTest, TrimsFramesAndDescribesThemInTheManifest) {
    // The 40 px sheet splits into two frames of 20 px, so a centred origin is 20 / 2 = 10 on both
    // axes.
    add("spr_sheet", kSheet, R"({"group": "UI", "frames": 2, "origin": "center", "mask": "precise"})");
    // This entry leaves out "frames" and "mask", so the checks on it below also cover the
    // defaults: one frame and a rectangle mask.
    add("spr_block", kBlock, R"({"group": "UI", "origin": [4, 5]})");
    auto b = bake({{"UI", {"spr_sheet", "spr_block"}}});
    EXPECT_EQ(num(b.manifest, "version"), 1);

    const auto& s = b.sprite("spr_sheet");
    EXPECT_EQ(num(s, "width"), 20);
    EXPECT_EQ(num(s, "height"), 20);
    EXPECT_EQ(num(s, "xorigin"), 10);
    EXPECT_EQ(num(s, "yorigin"), 10);
    EXPECT_EQ(s.get("group").text(), "UI");
    EXPECT_EQ(s.get("mask").text(), "precise");
    // The box covers both frames: x 3..16, y 1..9.
    const auto& bb = items(s.get("bbox"));
    // The box is left, top, right, bottom, with the last two inclusive. Right is the larger of 3 +
    // 10 - 1 = 12 and 15 + 2 - 1 = 16; bottom is the larger of 4 + 6 - 1 = 9 and 1 + 2 - 1 = 2.
    ASSERT_EQ(bb.size(), 4u);
    EXPECT_EQ(int(bb[0].num()), 3);
    EXPECT_EQ(int(bb[1].num()), 1);
    EXPECT_EQ(int(bb[2].num()), 16);
    EXPECT_EQ(int(bb[3].num()), 9);

    const auto& frames = items(s.get("frames"));
    ASSERT_EQ(frames.size(), 2u);
    // Offsets count from the corner of the frame, not of the sheet: the green dot sits at sheet x
    // 35, and 35 - 20 = 15 in frame 1.
    struct { int w, h, xoff, yoff; } want[] = {{10, 6, 3, 4}, {2, 2, 15, 1}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(num(frames[i], "w"), want[i].w) << "frame " << i;
        EXPECT_EQ(num(frames[i], "h"), want[i].h) << "frame " << i;
        EXPECT_EQ(num(frames[i], "xoff"), want[i].xoff) << "frame " << i;
        EXPECT_EQ(num(frames[i], "yoff"), want[i].yoff) << "frame " << i;
    }

    const auto& blk = b.sprite("spr_block");
    EXPECT_EQ(num(blk, "xorigin"), 4);
    EXPECT_EQ(num(blk, "yorigin"), 5);
    EXPECT_EQ(blk.get("mask").text(), "rectangle");
    // A rectangle mask needs no bits, so its frame carries -1 where a precise one carries an
    // offset into masks.bin.
    EXPECT_EQ(num(items(blk.get("frames"))[0], "mask"), -1);
    EXPECT_EQ(num(items(blk.get("frames"))[0], "w"), 30);
}

TEST_F(SpritebakeTest, PreciseMasksAreBitsOverTheUntrimmedFrame) {
    add("spr_sheet", kSheet, R"({"group": "Default", "frames": 2, "mask": "precise"})");
    auto b = bake({{"Default", {"spr_sheet"}}});
    const auto& frames = items(b.sprite("spr_sheet").get("frames"));
    ASSERT_EQ(frames.size(), 2u);
    // One bit per pixel, rounded up to whole bytes: 400 bits take 50 bytes, so the two frames fill
    // exactly 100. Trimmed frames would need far less, which is what the size check rules out.
    const int bytes = (20 * 20 + 7) / 8;
    ASSERT_EQ(int(b.masks.size()), 2 * bytes);
    for (int f = 0; f < 2; ++f) {
        // The offset counts bytes from the start of masks.bin. Both ends of the range are checked
        // before the loop indexes the string with it.
        const int off = num(frames[f], "mask");
        ASSERT_GE(off, 0);
        ASSERT_LE(off + bytes, int(b.masks.size()));
        int set = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int i = y * 20 + x;
                // Bits run row by row with no padding between rows, lowest bit of each byte first.
                // Pixel (3, 4) is i = 83, which is byte 10, bit 3.
                const bool bit = (std::uint8_t(b.masks[off + i / 8]) >> (i % 8)) & 1;
                const bool want = f == 0 ? (x >= 3 && x < 13 && y >= 4 && y < 10)
                                         : (x >= 15 && x < 17 && y >= 1 && y < 3);
                EXPECT_EQ(bit, want) << "frame " << f << " at " << x << "," << y;
                set += bit;
            }
        // The areas of the shapes: 10 x 6 = 60 pixels and 2 x 2 = 4.
        EXPECT_EQ(set, f == 0 ? 60 : 4);
    }
}

TEST_F(SpritebakeTest, PagesHoldTheFramePixelsWithAGutter) {
    add("spr_sheet", kSheet, R"({"group": "UI", "frames": 2})");
    add("spr_block", kBlock, R"({"group": "UI"})");
    add("spr_other", kBlock, R"({"group": "cars"})");
    auto b = bake({{"UI", {"spr_sheet", "spr_block"}}, {"cars", {"spr_other"}}});
    const auto& pages = items(b.manifest.get("pages"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].get("file").text(), "pages/UI_0.png");
    EXPECT_EQ(pages[1].get("group").text(), "cars");
    // Pages of later groups are numbered after the earlier groups' pages.
    EXPECT_EQ(num(items(b.sprite("spr_other").get("frames"))[0], "page"), 1);

    struct Rect { int page, x, y, w, h; };
    // The order matters: the two sheet frames and then the block, matching the rows of the colour
    // table further down.
    std::vector<Rect> rects;
    for (const char* n : {"spr_sheet", "spr_block"})
        for (const auto& f : items(b.sprite(n).get("frames")))
            rects.push_back({num(f, "page"), num(f, "x"), num(f, "y"), num(f, "w"), num(f, "h")});
    int pw = 0, ph = 0, n = 0;
    // The last argument forces four channels, so the pixel loop can step by 4 and read alpha
    // whatever the PNG stores.
    unsigned char* px = stbi_load((dir / "out" / pages[0].get("file").text()).c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(pw, num(pages[0], "width"));
    EXPECT_EQ(ph, num(pages[0], "height"));
    // The page ends one gutter past its furthest frame on both axes.
    int right = 0, bottom = 0;
    for (const auto& r : rects) {
        right = std::max(right, r.x + r.w + 2);
        bottom = std::max(bottom, r.y + r.h + 2);
    }
    EXPECT_EQ(pw, right);
    EXPECT_EQ(ph, bottom);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& r = rects[i];
        EXPECT_LE(r.x + r.w, pw);
        EXPECT_LE(r.y + r.h, ph);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const auto& o = rects[j];
            // Two frames are apart if either axis alone leaves at least 2 px between them. A frame
            // at x 0 with width 10 needs its right neighbour at x 12 or later, unless they are
            // clear of each other vertically.
            const bool apart = r.x + r.w + 2 <= o.x || o.x + o.w + 2 <= r.x ||
                               r.y + r.h + 2 <= o.y || o.y + o.h + 2 <= r.y;
            EXPECT_TRUE(apart) << "frames " << i << " and " << j << " lack the 2-pixel gutter";
        }
    }
    // Every trimmed frame is opaque in its colour over its whole rectangle.
    const unsigned char colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (int y = rects[i].y; y < rects[i].y + rects[i].h; ++y)
            for (int x = rects[i].x; x < rects[i].x + rects[i].w; ++x) {
                const unsigned char* p = px + (std::size_t(y) * pw + x) * 4;
                ASSERT_EQ(p[3], 255) << "frame " << i;
                ASSERT_EQ(p[0], colours[i][0]);
                ASSERT_EQ(p[1], colours[i][1]);
                ASSERT_EQ(p[2], colours[i][2]);
            }
    stbi_image_free(px);
}

TEST_F(SpritebakeTest, AnEmptyFrameKeepsOnePixelAndAZeroBox) {
    add("spr_empty", kEmpty, R"({"group": "Particles"})");
    auto b = bake({{"Particles", {"spr_empty"}}});
    const auto& s = b.sprite("spr_empty");
    const auto& f = items(s.get("frames"))[0];
    EXPECT_EQ(num(f, "w"), 1);
    EXPECT_EQ(num(f, "h"), 1);
    // With no opaque pixel there are no edges to measure, so all the box values are zero.
    for (const auto& v : items(s.get("bbox"))) EXPECT_EQ(v.num(), 0);
}

TEST_F(SpritebakeTest, FramesTooLargeForOnePageGoToSeveralPages) {
    // Three frames of 1100 px: no two fit side by side or stacked on a 2048 page.
    add("spr_huge", R"(<svg xmlns="http://www.w3.org/2000/svg" width="3300" height="1100">
      <rect width="3300" height="1100" fill="#808080"/></svg>)",
        R"({"group": "BackgroundParalax", "frames": 3})");
    auto b = bake({{"BackgroundParalax", {"spr_huge"}}});
    const auto& frames = items(b.sprite("spr_huge").get("frames"));
    ASSERT_EQ(frames.size(), 3u);
    std::set<int> pages;
    for (const auto& f : frames) pages.insert(num(f, "page"));
    // The set drops repeated page numbers, so a size of 3 means that no two frames share a page.
    EXPECT_EQ(pages.size(), 3u);
    EXPECT_EQ(items(b.manifest.get("pages")).size(), 3u);
}

TEST_F(SpritebakeTest, TheFramesOfASpriteStayOnOnePageWhenTheGroupSpillsOver) {
    // The big frame leaves a strip 146 px high: the bar's small frame would fit there, its
    // large one would not; both go to the next page, so drawing the bar never changes page.
    add("spr_big", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2040" height="1900">
      <rect width="2040" height="1900" fill="#808080"/></svg>)",
        R"({"group": "UI"})");
    add("spr_bar", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">
      <rect width="40" height="100" fill="#ff0000"/><rect x="200" width="200" height="200" fill="#00ff00"/></svg>)",
        R"({"group": "UI", "frames": 2})");
    // The big sprite is listed first so that it takes the first page. The strip left is 2048 -
    // 1900 - 2 = 146 px high: enough for the trimmed 40x100 frame, too low for the 200x200 one.
    auto b = bake({{"UI", {"spr_big", "spr_bar"}}});
    const auto& bar = items(b.sprite("spr_bar").get("frames"));
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(num(bar[0], "w"), 40);
    EXPECT_EQ(num(bar[1], "w"), 200);
    EXPECT_EQ(num(bar[0], "page"), num(bar[1], "page"));
    EXPECT_NE(num(bar[0], "page"), num(items(b.sprite("spr_big").get("frames"))[0], "page"));
    EXPECT_EQ(items(b.manifest.get("pages")).size(), 2u);
}

TEST_F(SpritebakeTest, ASpriteWithItsOwnPageSharesItWithNoOther) {
    // These frames are tiny and would fit beside the other two sprites, so only the "own_page" key
    // can account for the second page.
    add("spr_logo", kSheet, R"({"group": "MainMenu", "frames": 2, "own_page": true})");
    add("spr_a", kBlock, R"({"group": "MainMenu"})");
    add("spr_b", kBlock, R"({"group": "MainMenu"})");
    auto b = bake({{"MainMenu", {"spr_logo", "spr_a", "spr_b"}}});
    std::set<int> logo, others;
    for (const auto& f : items(b.sprite("spr_logo").get("frames"))) logo.insert(num(f, "page"));
    for (const char* n : {"spr_a", "spr_b"})
        for (const auto& f : items(b.sprite(n).get("frames"))) others.insert(num(f, "page"));
    EXPECT_EQ(logo.size(), 1u);
    EXPECT_EQ(others.size(), 1u);
    EXPECT_NE(*logo.begin(), *others.begin());
    EXPECT_EQ(items(b.manifest.get("pages")).size(), 2u);
}

TEST_F(SpritebakeTest, SizeInTheEntryScalesTheSheet) {
    // The size is that of one frame, not of the sheet: two frames of 16x8 make the 30x12 drawing a
    // 32x8 sheet, so its proportions may change.
    add("spr_block", kBlock, R"({"group": "UI", "frames": 2, "size": [16, 8]})");
    auto b = bake({{"UI", {"spr_block"}}});
    EXPECT_EQ(num(b.sprite("spr_block"), "width"), 16);
    EXPECT_EQ(num(b.sprite("spr_block"), "height"), 8);
}

TEST_F(SpritebakeTest, BadEntriesAndSheetsFailWithTheReason) {
    // The reason is only a fragment of the message to look for. For 4 frames, the 30 px width
    // leaves a remainder of 2; in the last case the empty entry is valid and the cut-off SVG is
    // what fails.
    struct Case { const char* entry; const char* svg; const char* reason; } cases[] = {
        {R"({"group": "Nope"})", kBlock, "unknown texture group"},
        {R"({"frames": 0})", kBlock, "frames"},
        {R"({"frames": 4})", kBlock, "not a multiple of 4 frames"},
        {R"({"mask": "circle"})", kBlock, "mask"},
        {R"({"origin": "middle"})", kBlock, "origin"},
        {R"({"colour": 1})", kBlock, "unknown key"},
        {R"({"own_page": 1})", kBlock, "own_page"},
        {R"({"group": )", kBlock, "not a JSON object"},
        {R"({})", "<svg", "failed"},
    };
    for (const auto& c : cases) {
        add("spr_bad", c.svg, c.entry);
        auto r = raster("spr_bad");
        EXPECT_NE(r.status, 0) << c.entry;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.entry << ": " << r.output;
        // A refused sprite must leave no PNG behind. The cases share one name, so this holds only
        // while each of them fails.
        EXPECT_FALSE(fs::exists(dir / "work/spr_bad.png")) << c.entry;
    }
}

TEST_F(SpritebakeTest, PackAndMergeRefuseInconsistentGroups) {
    // One name in two folders, one in each group: the merge must refuse the second definition.
    fs::create_directories(dir / "work");
    std::vector<std::string> merge = {tool.string(), "merge", (dir / "out").string()};
    // The tool is called directly here, since add() and raster() use flat paths where the second
    // spr_dup would overwrite the first. The PNG names carry the group for the same reason.
    for (const char* g : {"UI", "cars"}) {
        const fs::path entry = dir / "art" / g / "spr_dup.json";
        write_bytes(dir / "art" / g / "spr_dup.svg", kBlock);
        write_bytes(entry, std::string(R"({"group": ")") + g + "\"}");
        const std::string png = (dir / "work" / (std::string(g) + "_spr_dup.png")).string();
        auto r = run({tool.string(), "raster", entry.string(),
                      (dir / "art" / g / "spr_dup.svg").string(), png});
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string frag = (dir / "work" / (std::string(g) + ".json")).string();
        const std::string bin = (dir / "work" / (std::string(g) + ".bin")).string();
        // An entry handed to the wrong group is refused.
        const char* other = std::string(g) == "UI" ? "cars" : "UI";
        r = run({tool.string(), "pack", other, (dir / "out").string(), frag, bin, entry.string(), png});
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(std::string("is not ") + other), std::string::npos) << r.output;
        r = run({tool.string(), "pack", g, (dir / "out").string(), frag, bin, entry.string(), png});
        ASSERT_EQ(r.status, 0) << r.output;
        merge.push_back(frag);
        merge.push_back(bin);
    }
    // Each pack run saw one group and one spr_dup, so both succeeded; the clash first shows when
    // the fragments meet.
    auto r = run(merge);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("\"spr_dup\" is defined twice"), std::string::npos) << r.output;
}
