// Baked fonts, written by tools/fontbake to build/bundle/fonts/:
//   manifest.json = {"version":1,"fonts":[{"name":"font_1","file":"font_1.png","size":45,
//                     "line_height":53,"glyphs":[[codepoint,x,y,w,h,xoff,yoff,advance],...]}]}
// Glyph offsets are from the pen position on the top of the line.
#include "runtime/gfx/fonts.h"

#include "runtime/data/paths.h"
#include "runtime/data/safe_file.h"
#include "runtime/kernel/log.h"

#include "runtime/gfx/manifest_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <tuple>
#include <utility>

namespace rt {

// The alpha is clamped and rounded into the top byte, so colour 255 (red) at alpha 0.5 gives
// 127.5, rounded to 128, and packs to 0x800000FF. Bits of the colour above the low 24 are dropped,
// or they would leak into the alpha.
std::uint32_t Vertex::pack(int colour, double alpha) {
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    // 0xBBGGRR already puts red in the low byte, as the vertex wants it in memory.
    return (static_cast<std::uint32_t>(colour) & 0xFFFFFFu) | (a << 24);
}

const Glyph* Font::glyph(char32_t c) const {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(U'?');
    return it == glyphs.end() ? nullptr : &it->second;
}

std::u32string utf8_decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // invalid lead. For the bytes C3 A9 the length is 2, the lead keeps 3, and 3 << 6 | 0x29
        // gives U+00E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is consumed, so the byte that broke the sequence is tried again
            // as a lead: C3 41 comes out as U+FFFD and then 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string utf8_encode(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Answers the errors joined with "; ", or an empty string when nothing was reported. A fault in
// the manifest itself returns before any font is added; a fault in one font does not stop the
// rest.
std::string Fonts::load_dir(const std::string& dir) {
    const std::string path = dir + "/manifest.json";
    std::string why;
    const std::optional<std::string> text = read_file(path, max_data_file_bytes, &why);
    if (!text) return "cannot read the font manifest " + path + " (" + why + ")";
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.find("version") == j.end() || j["version"] != 1)
        return "the font manifest " + path + " is not a version 1 manifest";
    const auto list = j.find("fonts");
    if (list == j.end() || !list->is_array()) return "the font manifest " + path + " lists no fonts";
    // One bad font is reported and keeps its place empty (fonts are chosen by number), so the
    // others still load where the game expects them.
    std::string errors;
    auto fail = [&](const std::string& e) { errors += (errors.empty() ? "" : "; ") + e; };
    // The placeholder has no glyphs, so text in it has no width and draws nothing. A name that is
    // already taken adds no second entry.
    auto keep_place = [&](const std::string& name) {
        if (!name.empty() && find(name) >= 0) return;
        Font empty;
        empty.name = name;
        empty.image = Image(1, 1);
        add(std::move(empty));
    };
    // The pages decode side by side: one after another they were a good share of start-up.
    std::vector<std::future<std::pair<std::string, Image>>> pages;
    // One entry is pushed for each font of the list, an invalid future for a bad file name,
    // because the loop below finds a font's page by the same index.
    for (const auto& jf : *list) {
        std::optional<std::string> rel;
        if (jf.is_object())
            if (const auto f = jf.find("file"); f != jf.end() && f->is_string()) rel = safe_relative(f->get<std::string>());
        if (!rel || rel->find('/') != std::string::npos) {
            pages.emplace_back();
            continue;
        }
        pages.push_back(load_png_async(dir + "/" + *rel));
    }
    int index = -1;
    for (const auto& jf : *list) {
        ++index;
        Font font;
        try {
            font.name = jf.at("name").get<std::string>();
            font.size = manifest::whole_int_or(jf, "size", 0);
            font.line_height = manifest::whole_int_or(jf, "line_height", font.size);
            const std::string file = jf.at("file").get<std::string>();
            const std::optional<std::string> rel = safe_relative(file);
            if (!rel || rel->find('/') != std::string::npos) {
                fail("font " + font.name + ": the page file must sit beside the manifest");
                keep_place(font.name);
                continue;
            }
            std::future<std::pair<std::string, Image>>& page = pages[static_cast<std::size_t>(index)];
            // Stands as the error unless a read was started; page.get() then replaces it, with an
            // empty string on success, and hands over the pixels.
            std::string err = "cannot read " + dir + "/" + *rel;
            if (page.valid()) std::tie(err, font.image) = page.get();
            if (!err.empty()) {
                fail("font " + font.name + ": " + err);
                keep_place(font.name);
                continue;
            }
            for (const auto& g : jf.at("glyphs")) {
                if (g.size() != 8) continue;
                using manifest::whole_int;
                Glyph gl{whole_int(g[1]), whole_int(g[2]), whole_int(g[3]), whole_int(g[4]),
                         whole_int(g[5]), whole_int(g[6]), whole_int(g[7])};
                // A glyph box that leaves the page is dropped without a report, and glyph() then
                // falls back to '?' for its character.
                if (gl.x < 0 || gl.y < 0 || gl.x + gl.w > font.image.width || gl.y + gl.h > font.image.height)
                    continue;
                font.glyphs[static_cast<char32_t>(manifest::whole(g[0], 0, 0x10FFFF))] = gl;
            }
        } catch (const std::exception& e) {
            // A missing key or a wrong type throws from the JSON calls above and ends up here.
            // What was read of this font is discarded, and its index names it when the name was
            // not read yet.
            fail("font " + (font.name.empty() ? "#" + std::to_string(index) : font.name) + " in " + path +
                 " is malformed: " + e.what());
            keep_place(font.name);
            continue;
        }
        if (find(font.name) >= 0) continue;
        add(std::move(font));
    }
    return errors;
}

// The answer is the font's number, which stays good because fonts_ only grows. A pointer from
// get() does not: growing the vector can move the fonts.
int Fonts::add(Font font) {
    fonts_.push_back(std::move(font));
    return count() - 1;
}

int Fonts::find(std::string_view name) const {
    for (int i = 0; i < count(); ++i)
        if (fonts_[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

const Font* Fonts::get(int font) const {
    return font >= 0 && font < count() ? &fonts_[static_cast<std::size_t>(font)] : nullptr;
}

double Fonts::line_width(int font, std::u32string_view line) const {
    const Font* f = get(font);
    if (!f) return 0;
    double w = 0;
    for (char32_t c : line)
        if (const Glyph* g = f->glyph(c)) w += g->advance;
    return w;
}

// The text is cut at newlines first, then each paragraph at spaces. There is at least one line,
// even for an empty text, and a trailing newline gives an empty last line, because the loop still
// runs when start equals the size.
std::vector<std::u32string> Fonts::wrap(int font, std::string_view text, double wrap_width) const {
    std::vector<std::u32string> lines;
    const std::u32string all = utf8_decode(text);
    const Font* f = get(font);
    const double space = f && f->glyph(U' ') ? f->glyph(U' ')->advance : 0;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string para = all.substr(start, end - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (wrap_width < 0) {
            lines.push_back(std::move(para));
        } else {
            // Greedy: words go on the line while they fit; a word wider than the width
            // stands alone on its line.
            std::u32string line;
            double lw = 0;
            std::size_t i = 0;
            bool first = true;
            while (i <= para.size()) {
                std::size_t j = para.find(U' ', i);
                if (j == std::u32string::npos) j = para.size();
                const std::u32string word = para.substr(i, j - i);
                const double ww = line_width(font, word);
                if (first) {
                    line = word;
                    lw = ww;
                    first = false;
                } else if (lw + space + ww > wrap_width && !line.empty()) {
                    // With a width of 100, a space of 5 and words of 40, 50 and 30, the first two
                    // make 95 and stay together; the third would make 130 and starts a new line.
                    // The space at the break is dropped. An empty line, left by a leading space,
                    // is not pushed: the word joins it even when too wide.
                    lines.push_back(std::move(line));
                    line = word;
                    lw = ww;
                } else {
                    line += U' ';
                    line += word;
                    lw += space + ww;
                }
                i = j + 1;
            }
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

TextSize Fonts::measure(int font, std::string_view text, double separation, double wrap_width) const {
    const Font* f = get(font);
    if (!f) return {};
    // Zero is a real separation; only a negative one asks for the font's own.
    const double sep = separation < 0 ? f->line_height : separation;
    const auto lines = wrap(font, text, wrap_width);
    TextSize s;
    for (const auto& l : lines) s.width = std::max(s.width, line_width(font, l));
    s.height = sep * static_cast<double>(lines.size());
    return s;
}

std::vector<PlacedGlyph> Fonts::layout(const TextDraw& d) const {
    std::vector<PlacedGlyph> out;
    const Font* f = get(d.font);
    if (!f) return out;
    const double sep = d.separation < 0 ? f->line_height : d.separation;
    const auto lines = wrap(d.font, d.text, d.wrap_width);
    const double total = sep * static_cast<double>(lines.size());
    // y is the top of the first line. Three lines of 53 centred on the anchor start at -79, as the
    // half of 159 is floored to keep whole units.
    double y = d.valign == VAlign::top ? 0 : d.valign == VAlign::middle ? -std::floor(total / 2) : -total;
    for (const auto& line : lines) {
        const double w = line_width(d.font, line);
        double x = d.halign == HAlign::left ? 0 : d.halign == HAlign::center ? -std::floor(w / 2) : -w;
        for (char32_t c : line) {
            const Glyph* g = f->glyph(c);
            if (!g) continue;
            // A glyph without a box, as a space may be, still moves the pen below.
            if (g->w > 0 && g->h > 0) out.push_back(PlacedGlyph{g, x + g->xoff, y + g->yoff});
            x += g->advance;
        }
        y += sep;
    }
    return out;
}

void Fonts::release_pixels(int font) {
    if (font < 0 || font >= count()) return;
    // Swapping with an empty vector gives the memory back, which clear() would not; the image
    // keeps its width and height.
    std::vector<std::uint8_t>().swap(fonts_[static_cast<std::size_t>(font)].image.pixels);
}

}  // namespace rt
