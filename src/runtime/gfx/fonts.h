// Fonts: bitmap fonts baked at build time (tools/fontbake) and the layout of text drawn with
// them: wrapping at spaces, line separation, alignment and measurement. Backends turn the
// laid-out glyphs into textured quads.
#pragma once

#include "runtime/gfx/image.h"
#include "runtime/gfx/renderer.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Log;

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // on the font's page
    int xoff = 0, yoff = 0;          // from the pen position on the line's top
    int advance = 0;
};

struct Font {
    std::string name;
    int size = 0;         // pixel size it was baked at
    int line_height = 0;  // the separation used when a caller gives none
    Image image;          // the glyph page (white glyphs, coverage in alpha)
    std::uint64_t version = 1;
    std::unordered_map<char32_t, Glyph> glyphs;
    const Glyph* glyph(char32_t c) const;  // '?' for a missing glyph, or null
};

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    double x = 0, y = 0;  // top-left of the glyph box in text units, before scale and angle
};

// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::u32string utf8_decode(std::string_view s);
std::string utf8_encode(std::u32string_view s);

class Fonts {
public:
    explicit Fonts(Log* log = nullptr) : log_(log) {}
    // Reads manifest.json and every font it lists from `dir` (build/bundle/fonts).
    std::string load_dir(const std::string& dir);
    // Adds a font made in memory (tests).
    int add(Font font);
    int find(std::string_view name) const;
    const Font* get(int font) const;
    // Frees a font's page pixels once a renderer holds them; its size stays for the layout.
    void release_pixels(int font);
    int count() const { return static_cast<int>(fonts_.size()); }

    // Lines of the text after wrapping at spaces to `wrap_width` (-1: only at newlines).
    std::vector<std::u32string> wrap(int font, std::string_view text, double wrap_width) const;
    double line_width(int font, std::u32string_view line) const;
    TextSize measure(int font, std::string_view text, double separation = -1,
                     double wrap_width = -1) const;
    // Glyph boxes relative to the anchor (x, y) with the alignments applied.
    std::vector<PlacedGlyph> layout(const TextDraw& d) const;

private:
    Log* log_;
    std::vector<Font> fonts_;
};

}  // namespace rt
