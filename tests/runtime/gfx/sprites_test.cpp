#include "fixture.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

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
