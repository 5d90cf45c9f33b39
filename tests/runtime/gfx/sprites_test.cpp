#include "fixture.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

struct Logged {
    rt::Log log;
    std::vector<std::string> lines;
    Logged() {
        log.set_sink([this](rt::Log::Level, std::string_view l) { lines.emplace_back(l); });
    }
};

TEST(Sprites, LoadsManifestFramesAndTextureRects) {
    const auto dir = gfxtest::write_bundle("load");
    rt::Sprites s;
    ASSERT_EQ(s.load_manifest(dir.string()), "");
    const int two = s.find("spr_two");
    ASSERT_GE(two, 0);
    EXPECT_EQ(s.frame_count(two), 2);
    EXPECT_EQ(s.frame_of(two, 1.7), 1);
    EXPECT_EQ(s.frame_of(two, 2.2), 0);   // wraps
    EXPECT_EQ(s.frame_of(two, -0.5), 1);  // negative wraps from the end
    const rt::TextureRect r = s.texture_rect(two, 1);
    EXPECT_DOUBLE_EQ(r.u0, 0.25);
    EXPECT_DOUBLE_EQ(r.u1, 0.5);
    EXPECT_DOUBLE_EQ(r.v1, 0.25);
    ASSERT_EQ(s.load_page_image(r.page), "");
    EXPECT_EQ(s.page(r.page).image.at(20, 3)[1], 255);
    const rt::Sprite* trim = s.get(s.find("spr_trim"));
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->frames[0].xoff, 8);
    EXPECT_EQ(s.pages_of_group("Default").size(), 1u);
}

TEST(Sprites, MissingNameGetsOnePlaceholderAndOneLogLine) {
    Logged l;
    rt::Sprites s(&l.log);
    const int a = s.find("spr_missing");
    const int b = s.find("spr_missing");
    EXPECT_EQ(a, b);
    ASSERT_TRUE(s.get(a)->placeholder);
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_NE(l.lines[0].find("spr_missing"), std::string::npos);
    EXPECT_EQ(s.lookup("spr_other"), -1);
    // The placeholder page is real pixels, so the backends can draw it.
    const rt::TexturePage& p = s.page(s.get(a)->frames[0].page);
    EXPECT_EQ(p.image.width, 32);
}

TEST(Sprites, BadManifestsAreReportedNotFatal) {
    const auto dir = gfxtest::temp_dir("bad");
    rt::Sprites s;
    EXPECT_NE(s.load_manifest(dir.string()), "");  // no file
    gfxtest::write_file(dir / "manifest.json", "{not json");
    EXPECT_NE(s.load_manifest(dir.string()), "");
    for (const char* version : {R"("1")", "[1]", "null", "2"}) {
        gfxtest::write_file(dir / "manifest.json", std::string(R"({"version":)") + version + R"(,"pages":[],"sprites":[]})");
        EXPECT_NE(s.load_manifest(dir.string()).find("\"version\" must be 1"), std::string::npos) << version;
    }
    gfxtest::write_file(dir / "manifest.json", R"({"version":1,"pages":[{"file":"../../etc/x.png","width":4,"height":4}],
      "sprites":[{"name":"spr_a","width":4,"height":4,"frames":[{"page":3,"x":0,"y":0,"w":4,"h":4}]},
                 {"name":"spr_b","width":4,"height":4,"frames":[{"page":0,"x":0,"y":0,"w":4,"h":4,"mask":99}]},
                 {"name":"spr_bad","width":"four","height":4,"frames":[]},
                 {"name":"spr_huge","width":4,"height":4,"frames":[{"page":0,"x":2.5e19,"y":0,"w":4,"h":4}]},
                 {"name":"spr_c","width":4,"height":4,"frames":[{"page":0,"x":0,"y":0,"w":4,"h":4}]}]})");
    Logged l;
    rt::Sprites t(&l.log);
    EXPECT_EQ(t.load_manifest(dir.string()), "");
    EXPECT_EQ(t.lookup("spr_a"), -1);              // frame on a page that does not exist
    ASSERT_GE(t.lookup("spr_b"), 0);
    EXPECT_EQ(t.get(t.lookup("spr_b"))->frames[0].mask, -1);  // mask past the end of masks.bin
    EXPECT_TRUE(t.page(0).file.empty());           // a path out of the folder is refused
    EXPECT_EQ(t.lookup("spr_bad"), -1);            // a field of the wrong type: that sprite only
    EXPECT_EQ(t.lookup("spr_huge"), -1);           // a number no int holds: that sprite only
    EXPECT_GE(t.lookup("spr_c"), 0);
    EXPECT_FALSE(l.lines.empty());
}

// Precise masks that masks.bin cannot give are said in one line; the sprites collide by
// their rectangles instead.
TEST(Sprites, AMissingOrShortMasksFileIsReported) {
    const auto dir = gfxtest::temp_dir("masks");
    gfxtest::write_file(dir / "manifest.json", R"({"version":1,"pages":[{"file":"p.png","width":8,"height":8}],
      "sprites":[{"name":"spr_m","width":8,"height":8,"mask":"precise","frames":[{"page":0,"x":0,"y":0,"w":8,"h":8,"mask":0}]}]})");
    for (const char* masks : {"", "\x01"}) {
        SCOPED_TRACE(masks[0] ? "one byte" : "no file");
        if (masks[0]) gfxtest::write_file(dir / "masks.bin", masks);
        Logged l;
        rt::Sprites t(&l.log);
        EXPECT_EQ(t.load_manifest(dir.string()), "");
        ASSERT_GE(t.lookup("spr_m"), 0);
        EXPECT_EQ(t.get(t.lookup("spr_m"))->mask, rt::MaskKind::rectangle);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NE(l.lines[0].find(masks[0] ? "masks.bin (1 bytes)" : "masks.bin (unreadable)"), std::string::npos)
            << l.lines[0];
    }
}

TEST(Sprites, PreciseAndShapedMasksAtScaleAndAngle) {
    const auto dir = gfxtest::write_bundle("mask");
    rt::Sprites s;
    ASSERT_EQ(s.load_manifest(dir.string()), "");
    const int tri = s.find("spr_tri");
    // Lower-left half is solid: (2, 12) yes, (12, 2) no.
    EXPECT_TRUE(s.pixel_solid(tri, 0, 2, 12));
    EXPECT_FALSE(s.pixel_solid(tri, 0, 12, 2));
    struct Case { double xs, ys, angle, px, py; bool precise, bbox; };
    const Case cases[] = {
        {1, 1, 0, 102, 112, true, true},
        {1, 1, 0, 112, 102, false, true},
        {2, 2, 0, 104, 124, true, true},      // doubled: (2, 12) lands at (4, 24)
        {2, 2, 0, 124, 104, false, true},
        {-1, 1, 0, 98, 112, true, true},      // mirrored to the left of x
        {1, 1, 90, 112, 98, true, true},      // turned a quarter counter-clockwise: (2,12) -> (12,-2)
        {1, 1, 90, 98, 112, false, false},
        {1, 1, 0, 130, 130, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xs << " " << c.ys << " " << c.angle << " " << c.px << "," << c.py);
        EXPECT_EQ(s.point_hits(tri, 0, 100, 100, c.xs, c.ys, c.angle, c.px, c.py, false), c.precise);
        EXPECT_EQ(s.point_hits(tri, 0, 100, 100, c.xs, c.ys, c.angle, c.px, c.py, true), c.bbox);
    }
    // The ellipse of a trimmed sprite lies in its bbox: centre hits, bbox corner does not.
    const int trim = s.find("spr_trim");
    EXPECT_TRUE(s.pixel_solid(trim, 0, 16, 16));
    EXPECT_FALSE(s.pixel_solid(trim, 0, 8, 8));
    EXPECT_FALSE(s.pixel_solid(trim, 0, 2, 16));
}

TEST(Sprites, RuntimeSpritesFromImagesCopiesAndDeletes) {
    rt::Sprites s;
    rt::Image img(8, 4);  // two 4 x 4 frames; one opaque pixel in frame 1 at (1, 2)
    img.at(5, 2)[3] = 255;
    rt::SpriteImageDef def;
    def.frames = 2;
    def.precise_mask = true;
    def.xorigin = 2;
    const int sp = s.add_image(img, def);
    ASSERT_GE(sp, 0);
    EXPECT_EQ(s.get(sp)->width, 4);
    EXPECT_EQ(s.get(sp)->bbox_left, 1);
    EXPECT_EQ(s.get(sp)->bbox_bottom, 2);
    EXPECT_TRUE(s.pixel_solid(sp, 1, 1, 2));
    EXPECT_FALSE(s.pixel_solid(sp, 0, 1, 2));
    const int copy = s.duplicate(sp);
    ASSERT_GE(copy, 0);
    EXPECT_TRUE(s.remove(sp));
    EXPECT_FALSE(s.exists(sp));
    ASSERT_TRUE(s.exists(copy));
    EXPECT_TRUE(s.page(s.get(copy)->frames[0].page).alive);  // the copy kept its own page
    EXPECT_FALSE(s.remove(-1));
    EXPECT_EQ(s.add_image(rt::Image(), def), -1);
}

TEST(Sprites, FromPngFilesWithFramesAndAMissingFile) {
    const auto dir = gfxtest::write_bundle("file");
    Logged l;
    rt::Sprites s(&l.log);
    rt::SpriteImageDef def;
    def.frames = 4;  // the 64 x 64 page as four 16 x 64 frames
    const int sp = s.add_file((dir / "pages/Default_0.png").string(), def);
    ASSERT_GE(sp, 0);
    EXPECT_EQ(s.frame_count(sp), 4);
    EXPECT_EQ(s.get(sp)->width, 16);
    EXPECT_EQ(s.page(s.get(sp)->frames[2].page).image.at(2 * 16 + 1, 1)[2], 255);  // the blue shape
    EXPECT_EQ(s.add_file((dir / "no_such.png").string(), def), -1);
    EXPECT_EQ(l.lines.size(), 1u);
}

}  // namespace

// Once a page's pixels are read, each frame knows the row it is opaque from to its bottom.
TEST(Sprites, FramesKnowTheRowTheyAreOpaqueFromOnceTheirPageIsRead) {
    const auto dir = gfxtest::write_bundle("opaque");
    rt::Sprites s;
    ASSERT_EQ(s.load_manifest(dir.string()), "");
    const int red = s.find("spr_red"), tri = s.find("spr_tri"), two = s.find("spr_two");
    EXPECT_EQ(s.frame(red, 0)->opaque_top, -1);  // not read yet
    ASSERT_EQ(s.load_page_image(0), "");
    struct want {
        int sprite;
        int frame, opaque_top;
    };
    // Whole squares from their top; the lower-left half only in its last row.
    for (const want& w : {want{red, 0, 0}, want{two, 1, 0}, want{tri, 0, 15}})
        EXPECT_EQ(s.frame(w.sprite, w.frame)->opaque_top, w.opaque_top) << w.sprite;
}

namespace {

// A picture whose every pixel differs from its neighbours, with alpha varying too.
rt::Image pattern(int w, int h) {
    rt::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = static_cast<std::uint8_t>((x + y) % 5 == 0 ? 0 : 255);
        }
    return img;
}

}  // namespace

// Band by band, every kind of PNG the stb writer makes comes out as the whole read gives it.
TEST(Image, ReadInBandsGivesTheWholeReadsPixelsInOrder) {
    const auto dir = gfxtest::temp_dir("bands");
    const rt::Image src = pattern(37, 150);
    for (int comp = 1; comp <= 4; ++comp) {
        std::vector<std::uint8_t> packed;
        for (std::size_t i = 0; i < src.pixels.size(); i += 4)
            for (int c = 0; c < comp; ++c) packed.push_back(src.pixels[i + static_cast<std::size_t>(comp < 3 && c == 1 ? 3 : c)]);
        const std::string file = (dir / ("c" + std::to_string(comp) + ".png")).string();
        ASSERT_TRUE(stbi_write_png(file.c_str(), src.width, src.height, comp, packed.data(), src.width * comp));
        rt::Image whole;
        ASSERT_EQ(rt::load_png(file, whole), "");
        for (int band_rows : {1, 64, 1000}) {
            rt::Image got;
            int next = 0;
            const std::string err = rt::read_png_bands(
                file, band_rows, [&](int w, int h) { got = rt::Image(w, h); },
                [&](int y, int rows, const std::uint8_t* rgba) {
                    EXPECT_EQ(y, next);
                    EXPECT_LE(rows, band_rows);
                    std::copy(rgba, rgba + static_cast<std::size_t>(rows) * got.width * 4, got.at(0, y));
                    next = y + rows;
                });
            ASSERT_EQ(err, "") << comp;
            EXPECT_EQ(next, whole.height);
            EXPECT_EQ(got.pixels, whole.pixels) << comp << " channels, bands of " << band_rows;
        }
    }
    // A file cut short stops with an error after the bands it had; a non-PNG gives none.
    const std::string cut = (dir / "cut.png").string(), junk = (dir / "junk.png").string();
    {
        std::ifstream in(dir / "c4.png", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        gfxtest::write_file(cut, bytes.substr(0, bytes.size() / 2));
        gfxtest::write_file(junk, "not a picture");
    }
    for (const std::string& bad : {cut, junk, (dir / "missing.png").string()}) {
        int rows_seen = 0;
        const std::string err = rt::read_png_bands(bad, 16, [](int, int) {}, [&](int, int rows, const std::uint8_t*) {
            rows_seen += rows;
        });
        EXPECT_NE(err.find("cannot read image"), std::string::npos) << bad;
        EXPECT_LT(rows_seen, src.height) << bad;
    }
}

// A page read in bands for upload measures the same opaque rows as a whole read, with frames
// that cross band edges, see-through pixels on either side of an edge, and a frame off the page.
TEST(Sprites, APageReadInBandsMeasuresTheOpaqueRowsAWholeReadDoes) {
    const auto dir = gfxtest::temp_dir("band_page");
    rt::Image page(32, 300);
    for (std::size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = 255;
    page.at(3, 63)[3] = 0;    // last row of the first band
    page.at(20, 64)[3] = 10;  // first row of the second
    page.at(9, 130)[3] = 0;
    page.at(2, 0)[3] = 0;     // a frame's top row
    ASSERT_EQ(rt::save_png((dir / "pages/P_0.png").string(), page), "");
    struct frame {
        int x, y, w, h;
    };
    const frame frames[] = {{0, 40, 16, 40}, {16, 40, 16, 40}, {0, 100, 32, 100}, {0, 200, 32, 90},
                            {0, 0, 8, 8}, {0, 290, 8, 20}};
    std::string list;
    for (const frame& f : frames)
        list += std::string(list.empty() ? "" : ",") + R"({"page":0,"x":)" + std::to_string(f.x) + R"(,"y":)" +
                std::to_string(f.y) + R"(,"w":)" + std::to_string(f.w) + R"(,"h":)" + std::to_string(f.h) +
                R"(,"xoff":0,"yoff":0,"mask":-1})";
    gfxtest::write_file(dir / "manifest.json", R"({"version":1,
 "pages":[{"file":"pages/P_0.png","group":"P","width":32,"height":300}],
 "sprites":[{"name":"spr_f","width":32,"height":100,"xorigin":0,"yorigin":0,"group":"P","mask":"rectangle",
   "bbox":[0,0,31,99],"frames":[)" + list + "]}]}");
    rt::Sprites whole, banded;
    ASSERT_EQ(whole.load_manifest(dir.string()), "");
    ASSERT_EQ(banded.load_manifest(dir.string()), "");
    ASSERT_EQ(whole.load_page_image(0), "");
    rt::Image got;
    ASSERT_EQ(banded.stream_page_image(
                  0, [&](int w, int h) { got = rt::Image(w, h); },
                  [&](int y, int rows, const std::uint8_t* rgba) {
                      std::copy(rgba, rgba + static_cast<std::size_t>(rows) * got.width * 4, got.at(0, y));
                  }),
              "");
    EXPECT_EQ(got.pixels, whole.page(0).image.pixels);
    EXPECT_TRUE(banded.page(0).image.empty());  // the caller held the only copy
    const int sp = whole.find("spr_f");
    const int want[] = {24, 25, 31, 0, 1, 20};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(whole.frame(sp, i)->opaque_top, want[i]) << i;
        EXPECT_EQ(banded.frame(sp, i)->opaque_top, want[i]) << i;
    }
    // Not for pages already in memory, nor for a file that cannot be read.
    EXPECT_NE(whole.stream_page_image(0, [](int, int) {}, [](int, int, const std::uint8_t*) {}), "");
    gfxtest::write_file(dir / "pages/P_0.png", "broken");
    rt::Sprites broken;
    ASSERT_EQ(broken.load_manifest(dir.string()), "");
    EXPECT_NE(broken.stream_page_image(0, [](int, int) {}, [](int, int, const std::uint8_t*) {}), "");
    EXPECT_EQ(broken.frame(broken.find("spr_f"), 0)->opaque_top, -1);
}

namespace {

// Each kind of file the bundle tools may write reads back as the same RGBA pixels.
TEST(Image, EveryChannelCountReadsBackAsRgba) {
    const auto dir = gfxtest::temp_dir("png_kinds");
    struct Case {
        int channels;
        std::vector<std::uint8_t> in;   // two pixels
        std::vector<std::uint8_t> out;  // the same two as RGBA
    };
    const Case cases[] = {
        {1, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {2, {10, 0, 200, 128}, {10, 10, 10, 0, 200, 200, 200, 128}},
        {3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {4, {1, 2, 3, 0, 4, 5, 6, 77}, {1, 2, 3, 0, 4, 5, 6, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        const std::string png = (dir / ("c" + std::to_string(c.channels) + ".png")).string();
        ASSERT_TRUE(stbi_write_png(png.c_str(), 2, 1, c.channels, c.in.data(), 2 * c.channels));
        rt::Image img;
        ASSERT_EQ(rt::load_png(png, img), "");
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 1);
        EXPECT_EQ(img.pixels, c.out);
    }
    // A picture in another format still reads; a broken one says which file.
    const std::string bmp = (dir / "pic.bmp").string();
    const std::uint8_t rgb[] = {9, 8, 7};
    ASSERT_TRUE(stbi_write_bmp(bmp.c_str(), 1, 1, 3, rgb));
    rt::Image img;
    ASSERT_EQ(rt::load_png(bmp, img), "");
    EXPECT_EQ(img.pixels, (std::vector<std::uint8_t>{9, 8, 7, 255}));
    const std::string bad = (dir / "bad.png").string();
    std::ofstream(bad, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    rt::Image none;
    EXPECT_NE(rt::load_png(bad, none).find("bad.png"), std::string::npos);
}

}  // namespace
