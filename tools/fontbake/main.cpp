// fontbake: turns TTF files into the game's bitmap fonts. Reads the settings file
// (art/fonts/fonts.json), renders every code point of its ranges with FreeType, shelf-packs
// the glyphs onto one page per font and writes <name>.png and manifest.json.
//
//   fontbake SETTINGS.json OUT_DIR
#include "common/tool_files.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One rendered character. bake() fills in everything but x and y while rendering, and sets those,
// its place on the page, while packing.
struct Glyph {
    unsigned code = 0;
    // xoff runs from the pen position and yoff from the top of the text line, down to the bitmap's
    // first row.
    int w = 0, h = 0, xoff = 0, yoff = 0, advance = 0;
    int x = 0, y = 0;
    // One coverage byte per pixel, w * h of them with no padding between rows.
    std::vector<unsigned char> pixels;
};

// Works in three passes, since the page height is known only after packing: render every glyph,
// give each a place, then copy the pixels. The font joins manifest_fonts only once its PNG is
// written; false means the font did not open or the PNG could not be written.
bool bake(FT_Library lib, const nlohmann::json& font, const std::vector<std::pair<unsigned, unsigned>>& ranges,
          int page_width, int pad, const std::filesystem::path& out, nlohmann::json& manifest_fonts) {
    const std::string name = font.at("name").get<std::string>();
    const std::string file = font.at("file").get<std::string>();
    const int size = font.at("size").get<int>();
    const int line_height = font.value("line_height", size);
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &face)) {
        std::fprintf(stderr, "fontbake: %s: cannot open %s\n", name.c_str(), file.c_str());
        return false;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // FreeType metrics are in 64ths of a pixel, so 2400 is 37.5 and rounds to 38. The descender is
    // negative below the baseline, so subtracting it below adds its depth.
    const int ascent = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
    const int font_height = static_cast<int>(std::lround((face->size->metrics.ascender - face->size->metrics.descender) / 64.0));
    // The glyph box sits in the middle of the line height.
    const int top = (line_height - font_height) / 2;
    std::vector<Glyph> glyphs;
    int missing = 0;
    // Both ends of a range are included: 32 to 126 is 95 code points. Ranges should not overlap,
    // because a code in two of them is baked twice.
    for (const auto& [lo, hi] : ranges)
        for (unsigned c = lo; c <= hi; ++c) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            // Index 0 means the font has no such character. These are counted and reported at the
            // end but do not fail the bake.
            if (!index) {
                ++missing;
                continue;
            }
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER)) continue;
            // The slot belongs to the face and is overwritten by the next load, so the pixels are
            // copied out below.
            const FT_GlyphSlot g = face->glyph;
            Glyph gl;
            gl.code = c;
            gl.w = static_cast<int>(g->bitmap.width);
            gl.h = static_cast<int>(g->bitmap.rows);
            gl.xoff = g->bitmap_left;
            // bitmap_top is measured upwards from the baseline. With top 1, ascent 30 and
            // bitmap_top 22 the glyph starts 9 pixels below the top of the line.
            gl.yoff = top + ascent - g->bitmap_top;
            gl.advance = static_cast<int>(std::lround(g->advance.x / 64.0));
            gl.pixels.resize(static_cast<std::size_t>(gl.w) * gl.h);
            // FreeType rows are pitch bytes apart, which can be more than the width, so the copy
            // goes through each row separately.
            for (int y = 0; y < gl.h; ++y)
                for (int x = 0; x < gl.w; ++x)
                    gl.pixels[static_cast<std::size_t>(y) * gl.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
            glyphs.push_back(std::move(gl));
        }
    FT_Done_Face(face);
    // Shelves, tallest glyphs first.
    std::vector<Glyph*> order;
    // These point into glyphs, so that vector must not grow or be reordered until packing is done.
    for (Glyph& g : glyphs) order.push_back(&g);
    // Stable, so glyphs of equal height keep the order they were rendered in and the layout is
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
    int x = pad, y = pad, shelf = 0;
    for (Glyph* g : order) {
        // With a 1024 page and padding 2, a glyph 30 wide at x 1000 would need 1032, so it opens a
        // new shelf at x 2. The page has to be wide enough for the widest glyph plus a pad on each
        // side.
        if (x + g->w + pad > page_width) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->w + pad;
        shelf = std::max(shelf, g->h);
    }
    // The next power of two that holds the last shelf and its padding: y 300, shelf 40 and pad 2
    // need 342 and get 512.
    int height = 1;
    while (height < y + shelf + pad) height *= 2;
    std::vector<unsigned char> page(static_cast<std::size_t>(page_width) * height * 4, 0);
    // White everywhere with alpha 0. Only alpha is written afterwards, so smoothing at a glyph's
    // edge does not mix in black.
    for (std::size_t i = 0; i < page.size(); i += 4) page[i] = page[i + 1] = page[i + 2] = 255;
    nlohmann::json list = nlohmann::json::array();
    // Puts the manifest in code order. It moves the glyphs themselves, so the pointers in order no
    // longer match and must not be used from here on.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    for (const Glyph& g : glyphs) {
        for (int yy = 0; yy < g.h; ++yy)
            for (int xx = 0; xx < g.w; ++xx)
                page[(static_cast<std::size_t>(g.y + yy) * page_width + g.x + xx) * 4 + 3] =
                    g.pixels[static_cast<std::size_t>(yy) * g.w + xx];
        // The fields have no names in the manifest, so whatever reads it depends on this order.
        list.push_back({g.code, g.x, g.y, g.w, g.h, g.xoff, g.yoff, g.advance});
    }
    const std::string png = name + ".png";
    if (!stbi_write_png((out / png).string().c_str(), page_width, height, 4, page.data(), page_width * 4)) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", (out / png).string().c_str());
        return false;
    }
    manifest_fonts.push_back({{"name", name}, {"file", png}, {"size", size}, {"line_height", line_height},
                              {"glyphs", list}});
    if (missing) std::printf("fontbake: %s lacks %d code points of its ranges\n", name.c_str(), missing);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontbake SETTINGS.json OUT_DIR\n");
        return 2;
    }
    const std::optional<std::string> text = tool_files::read(argv[1]);
    if (!text) {
        std::fprintf(stderr, "fontbake: %s: cannot read\n", argv[1]);
        return 1;
    }
    // With exceptions off, bad syntax gives a discarded value. Missing keys and wrong types still
    // throw later and are caught below.
    nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded()) {
        std::fprintf(stderr, "fontbake: %s is not valid JSON\n", argv[1]);
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "fontbake: FreeType does not start\n");
        return 1;
    }
    int status = 0;
    try {
        std::vector<std::pair<unsigned, unsigned>> ranges;
        for (const auto& r : settings.at("ranges")) ranges.emplace_back(r.at(0).get<unsigned>(), r.at(1).get<unsigned>());
        const int page_width = settings.value("page_width", 1024);
        const int pad = settings.value("padding", 2);
        nlohmann::json fonts = nlohmann::json::array();
        // A failed font does not stop the others, so one run reports them all. The manifest is
        // written only if every font succeeded.
        for (const auto& f : settings.at("fonts"))
            if (!bake(lib, f, ranges, page_width, pad, out, fonts)) status = 1;
        std::string error;
        if (status == 0 &&
            !tool_files::write(out / "manifest.json", nlohmann::json{{"version", 1}, {"fonts", fonts}}.dump() + "\n", error)) {
            std::fprintf(stderr, "fontbake: %s\n", error.c_str());
            status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontbake: %s: %s\n", argv[1], e.what());
        status = 1;
    }
    FT_Done_FreeType(lib);
    return status;
}
