/*
 * Turns UTF-8 text into an image using fonts installed on the system, for scripts that need
 * joining, marks or right-to-left order. Text is decoded, split into lines by wrap(), and each
 * line goes through shape(), which picks a face per character, orders the runs with FriBidi and
 * places glyphs with HarfBuzz; render() then draws them with FreeType. Measuring takes the same
 * path, so widths agree with what is drawn at the same pixel size. That size is state shared by
 * all faces, so set_size() has to come before wrap() or shape().
 */
#include "runtime/gfx/system_text.h"

#include "runtime/gfx/fonts.h"
#include "runtime/kernel/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

// Tried in order for each character; the first face that has it draws it.
const char* const font_files[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

// Arabic-Indic digits lie in the first range, so they go to an Arabic face, while the ASCII digits
// are neutral.
bool is_arabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Characters that take the font of their neighbours rather than choosing one.
bool is_neutral(char32_t c) {
    // Setting bit 0x20 folds ASCII capitals onto small letters ('A' 0x41 becomes 0x61), so the
    // last test takes in all ASCII except letters. The four codes from 0x200C are the zero-width
    // joiners and the direction marks.
    return c == U' ' || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || (c >= U'0' && c <= U'9') ||
           (c < 0x80 && !((c | 0x20) >= U'a' && (c | 0x20) <= U'z'));
}

// The unit handed to HarfBuzz, which shapes with one font and one direction at a time. An odd
// level means right to left.
struct Run {
    std::size_t start = 0, len = 0;  // in the line, logical order
    int level = 0;
    int face = 0;
};

// The index is a glyph number within its own face, not a character, so it means nothing without
// `face`.
struct ShapedGlyph {
    int face = 0;
    unsigned index = 0;
    double x = 0, y = 0;  // pen position in pixels, y up from the baseline
    std::size_t cluster = 0;  // logical index in the line
};

// Glyphs and `visual` both run from left to right on screen, but they need not match one to one,
// as shaping can merge or split characters.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    std::u32string visual;
    double width = 0;
};

}  // namespace

// Owns the FreeType library and the faces. Face numbers in runs and glyphs are positions in
// `faces`.
struct SystemText::Impl {
    Log* log = nullptr;
    FT_Library lib = nullptr;
    std::vector<FT_Face> faces;
    int size = -1;

    Impl(Log* l) : log(l) {
        if (FT_Init_FreeType(&lib)) {
            lib = nullptr;
            if (log) log->error("system text: FreeType does not start");
            return;
        }
        for (const char* file : font_files) {
            FT_Face f = nullptr;
            // A missing font is skipped, so positions in `faces` can differ from those in
            // font_files; if the first file is absent, the second one becomes the primary face 0.
            if (FT_New_Face(lib, file, 0, &f) == 0) faces.push_back(f);
            else if (log) log->once(std::string("sysfont:") + file, Log::Level::warning,
                                   std::string("system text: font missing: ") + file);
        }
        if (faces.empty() && log) log->error("system text: no font could be loaded");
    }
    ~Impl() {
        // Faces go before the library, because closing the library also frees the faces that are
        // still open.
        for (FT_Face f : faces) FT_Done_Face(f);
        if (lib) FT_Done_FreeType(lib);
    }

    void set_size(int px) {
        if (px == size) return;
        size = px;
        for (FT_Face f : faces) {
            // A width of 0 tells FreeType to use the height for both. Faces with fixed bitmaps
            // only are left as they are.
            if (FT_IS_SCALABLE(f)) FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
        }
    }

    // FreeType answers 0 for a character the face lacks. If no face has it, the primary one is
    // used and shows its missing-glyph shape.
    int face_for(char32_t c) const {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (FT_Get_Char_Index(faces[i], c)) return static_cast<int>(i);
        return 0;
    }

    int arabic_face_for(char32_t c) const {
        // Starts at 1 to pass over the primary face, which is used only if no other face has the
        // character.
        for (std::size_t i = 1; i < faces.size(); ++i)
            if (FT_Get_Char_Index(faces[i], c)) return static_cast<int>(i);
        return face_for(c);
    }

    // Bidi levels of a line, with the paragraph direction taken from its first strong letter.
    std::vector<int> levels(const std::u32string& line) const {
        // Level 0 throughout is also the answer if FriBidi fails, so the line is then laid out
        // left to right.
        std::vector<int> out(line.size(), 0);
        if (line.empty()) return out;
        std::vector<FriBidiCharType> types(line.size());
        std::vector<FriBidiBracketType> brackets(line.size());
        std::vector<FriBidiLevel> lv(line.size());
        std::vector<FriBidiChar> chars(line.begin(), line.end());
        fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(chars.size()), types.data());
        fribidi_get_bracket_types(chars.data(), static_cast<FriBidiStrIndex>(chars.size()), types.data(),
                                  brackets.data());
        FriBidiParType dir = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                 static_cast<FriBidiStrIndex>(chars.size()), &dir, lv.data()))
            return out;
        for (std::size_t i = 0; i < line.size(); ++i) out[i] = lv[i];
        return out;
    }

    // The width and the positions hold for the size last given to set_size(). An empty line, or no
    // loaded face, gives no glyphs and width 0.
    ShapedLine shape(const std::u32string& line) {
        ShapedLine sl;
        if (line.empty() || faces.empty()) return sl;
        const std::vector<int> lv = levels(line);
        // Runs of one level and one face, in logical order.
        std::vector<int> face_of(line.size());
        int prev = -1;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char32_t c = line[i];
            // A space or digit stays with the face before it, provided that face has it, so a
            // sentence in one script is not cut into a run per word.
            if (is_neutral(c) && prev >= 0 && FT_Get_Char_Index(faces[static_cast<std::size_t>(prev)], c)) {
                face_of[i] = prev;
                continue;
            }
            int f = face_for(c);
            // Arabic script comes from the Arabic faces (the primary one's few Arabic glyphs
            // lack the marks), all from one face so joining is not broken.
            if (is_arabic(c)) f = arabic_face_for(c);
            face_of[i] = f;
            prev = f;
        }
        // Leading neutrals follow the first face that is chosen after them.
        for (std::size_t i = line.size(); i-- > 1;)
            if (is_neutral(line[i - 1]) && face_of[i - 1] == 0 && FT_Get_Char_Index(faces[static_cast<std::size_t>(face_of[i])], line[i - 1]))
                face_of[i - 1] = face_of[i];
        std::vector<Run> runs;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (!runs.empty() && runs.back().level == lv[i] && runs.back().face == face_of[i]) {
                ++runs.back().len;
            } else {
                runs.push_back(Run{i, 1, lv[i], face_of[i]});
            }
        }
        // Visual order of runs (rule L2): reverse every stretch at or above each level.
        int max_level = 0, min_odd = 1000;
        for (const Run& r : runs) {
            max_level = std::max(max_level, r.level);
            if (r.level % 2) min_odd = std::min(min_odd, r.level);
        }
        // Runs A B C D E with levels 0 1 2 1 0: level 2 turns C alone, level 1 turns B C D, and
        // the result is A D C B E.
        for (int level = max_level; level >= min_odd && level > 0; --level) {
            for (std::size_t i = 0; i < runs.size();) {
                if (runs[i].level < level) { ++i; continue; }
                std::size_t j = i;
                while (j < runs.size() && runs[j].level >= level) ++j;
                std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
                i = j;
            }
        }
        double pen = 0;
        for (const Run& r : runs) {
            FT_Face face = faces[static_cast<std::size_t>(r.face)];
            hb_font_t* font = hb_ft_font_create_referenced(face);
            hb_buffer_t* buf = hb_buffer_create();
            // The whole line is passed with the run marked inside it, so letters at the run's ends
            // can still see their neighbours, and clusters count from the start of the line.
            hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(line.data()), static_cast<int>(line.size()),
                                static_cast<unsigned>(r.start), static_cast<int>(r.len));
            hb_buffer_set_direction(buf, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            // Fills in the script and language; the direction set above is kept.
            hb_buffer_guess_segment_properties(buf);
            hb_shape(font, buf, nullptr, 0);
            unsigned n = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            for (unsigned k = 0; k < n; ++k) {
                // HarfBuzz counts in 64ths of a pixel here, so an advance of 640 is 10 pixels.
                // Offsets move only this glyph, while the pen follows the advances. Right-to-left
                // runs also come out in left-to-right screen order, so one pen serves both.
                sl.glyphs.push_back(ShapedGlyph{r.face, info[k].codepoint, pen + pos[k].x_offset / 64.0,
                                                pos[k].y_offset / 64.0, info[k].cluster});
                pen += pos[k].x_advance / 64.0;
            }
            // Visual code points of the run: right-to-left runs read backwards.
            std::u32string part = line.substr(r.start, r.len);
            if (r.level % 2) std::reverse(part.begin(), part.end());
            sl.visual += part;
            hb_buffer_destroy(buf);
            hb_font_destroy(font);
        }
        sl.width = pen;
        return sl;
    }

    std::vector<std::u32string> wrap(const std::u32string& text, double max_width) {
        std::vector<std::u32string> lines;
        std::size_t start = 0;
        // The test includes the end of the text, so an empty text gives one empty line and "a"
        // with a newline after it gives two lines.
        while (start <= text.size()) {
            std::size_t end = text.find(U'\n', start);
            if (end == std::u32string::npos) end = text.size();
            std::u32string para = text.substr(start, end - start);
            // Drops the carriage return of a CR LF line end.
            if (!para.empty() && para.back() == U'\r') para.pop_back();
            // Zero or a negative width means no wrapping; only newlines split the text.
            if (max_width <= 0) {
                lines.push_back(para);
            } else {
                std::u32string line;
                std::size_t i = 0;
                while (i <= para.size()) {
                    std::size_t j = para.find(U' ', i);
                    if (j == std::u32string::npos) j = para.size();
                    const std::u32string word = para.substr(i, j - i);
                    const std::u32string candidate = line.empty() ? word : line + U' ' + word;
                    // The whole candidate is shaped again, because its width need not be the sum
                    // of its words. With a limit of 100, if "one two" is 80 wide and "one two six"
                    // 120, "one two" is stored and "six" begins the next line. A single word that
                    // is too wide gets a line to itself, uncut.
                    if (!line.empty() && shape(candidate).width > max_width) {
                        lines.push_back(line);
                        line = word;
                    } else {
                        line = candidate;
                    }
                    i = j + 1;
                }
                lines.push_back(line);
            }
            start = end + 1;
        }
        return lines;
    }
};

SystemText::SystemText(Log* log) : impl_(std::make_unique<Impl>(log)) {}
SystemText::~SystemText() = default;
bool SystemText::ok() const { return !impl_->faces.empty(); }

// Takes the text as one line: nothing is wrapped or split at newlines.
double SystemText::line_width(std::string_view text, double symbol_height) {
    impl_->set_size(std::max(1, static_cast<int>(std::lround(symbol_height))));
    return impl_->shape(utf8_decode(text)).width;
}

std::vector<std::u32string> SystemText::visual_lines(const SystemTextDef& def) {
    impl_->set_size(std::max(1, static_cast<int>(std::lround(def.symbol_height))));
    std::vector<std::u32string> out;
    for (const auto& line : impl_->wrap(utf8_decode(def.text), def.max_width)) out.push_back(impl_->shape(line).visual);
    return out;
}

// Makes two passes over the glyphs: the first finds how high and low they reach, which fixes the
// image size, and the second draws them.
SystemTextResult SystemText::render(const SystemTextDef& def) {
    SystemTextResult r;
    const int px = std::clamp(static_cast<int>(std::lround(def.symbol_height)), 1, 512);
    if (impl_->faces.empty()) {
        r.image = Image(1, 1);
        return r;
    }
    impl_->set_size(px);
    FT_Face primary = impl_->faces[0];
    std::vector<ShapedLine> lines;
    double width = 0;
    for (const auto& line : impl_->wrap(utf8_decode(def.text), def.max_width)) {
        lines.push_back(impl_->shape(line));
        width = std::max(width, lines.back().width);
    }
    // The line box holds the tallest face the text uses: Arabic marks and the tops of its
    // letters reach higher than the primary face's ascent and would be cut off.
    double ascent = primary->size->metrics.ascender / 64.0;
    // FreeType gives the descender as a negative number below the baseline; here it becomes a
    // positive depth.
    double descent = -primary->size->metrics.descender / 64.0;
    double line_h = primary->size->metrics.height / 64.0;
    for (const ShapedLine& sl : lines)
        for (const ShapedGlyph& g : sl.glyphs) {
            FT_Face face = impl_->faces[static_cast<std::size_t>(g.face)];
            if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT)) continue;
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            // Marks sit above or below their letter by the shaper's offset.
            ascent = std::max(ascent, std::ceil(box.yMax / 64.0 + g.y));
            // Depth below the baseline, so the sign is turned: yMin = -200 is 3.125 pixels down
            // and gives a descent of 4.
            descent = std::max(descent, std::ceil(-box.yMin / 64.0 - g.y));
        }
    // A whole number keeps the lines evenly spaced: an ascent of 12 and a descent of 4 outgrow a
    // height of 15, giving 16 per line and 48 for three lines.
    line_h = std::ceil(std::max(line_h, ascent + descent));
    const int w = std::max(1, static_cast<int>(std::ceil(width)));
    const int h = std::max(1, static_cast<int>(line_h * static_cast<double>(lines.size())));
    r.image = Image(w, h);
    r.text_width = w;
    r.text_height = h;
    // All pixels are white, even the clear ones; the shape of the text is in the alpha alone.
    for (std::size_t i = 0; i < r.image.pixels.size(); i += 4) r.image.pixels[i] = r.image.pixels[i + 1] = r.image.pixels[i + 2] = 255;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const ShapedLine& sl = lines[li];
        // In an image 100 wide, a line of 61 starts at 39 when aligned right and at 19 when
        // centred.
        const double left = def.align == HAlign::left ? 0 : def.align == HAlign::right ? w - sl.width : std::floor((w - sl.width) / 2);
        // With a line height of 16 and an ascent of 12, the second line's baseline is at row 28.
        const double base = std::round(static_cast<double>(li) * line_h + ascent);
        for (const ShapedGlyph& g : sl.glyphs) {
            FT_Face face = impl_->faces[static_cast<std::size_t>(g.face)];
            // Loaded again because a face holds one glyph at a time and the measuring pass has
            // overwritten it.
            if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
                continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int gx = static_cast<int>(std::lround(left + g.x)) + face->glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline while image rows count downwards, so it
            // is subtracted: baseline 28 and a top of 10 start at row 18.
            const int gy = static_cast<int>(std::lround(base - g.y)) - face->glyph->bitmap_top;
            for (unsigned yy = 0; yy < bm.rows; ++yy)
                for (unsigned xx = 0; xx < bm.width; ++xx) {
                    const int X = gx + static_cast<int>(xx), Y = gy + static_cast<int>(yy);
                    if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
                    // Rows are stepped by the pitch, since a bitmap row can take more bytes than
                    // its width.
                    const std::uint8_t a = bm.buffer[static_cast<long>(yy) * bm.pitch + xx];
                    std::uint8_t* p = r.image.at(X, Y);
                    // The larger value is kept, so a glyph's empty corner does not erase a
                    // neighbour or mark that it overlaps.
                    p[3] = std::max(p[3], a);
                }
        }
        if (def.underline && sl.width > 0) {
            const int thick = std::max(1, px / 15);
            // At 32 pixels the line is 2 thick and starts 3 below the baseline; the minimum pulls
            // it up if it would leave the image at the bottom.
            const int uy = std::min(h - thick, static_cast<int>(base) + std::max(1, px / 10));
            for (int t = 0; t < thick; ++t)
                for (int X = static_cast<int>(left); X < static_cast<int>(left + sl.width) && X < w; ++X)
                    if (X >= 0 && uy + t >= 0 && uy + t < h) r.image.at(X, uy + t)[3] = 255;
        }
    }
    return r;
}

}  // namespace rt
