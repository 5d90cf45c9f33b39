/*
 * Turns a sprite's JSON entry and its sheet into trimmed frames ready for packing. read_entry
 * checks the settings and fills a SpriteEntry; cut_sheet then relies on those checks, dividing the
 * sheet's width by the frame count to find the frames. For each frame it keeps the smallest
 * rectangle with visible pixels and the offset needed to put it back, and on request a bit mask of
 * the untrimmed frame. Failures return false with a message naming the entry or its path.
 */
#include "sheet.h"

#include "common/tool_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace bake {

const std::vector<std::string>& texture_groups() {
    // The build gives the list (tools/spritebake/CMakeLists.txt), so the baker and the packing
    // steps know the same groups.
    static const std::vector<std::string> groups = [] {
        std::vector<std::string> out;
        const std::string all = SPRITE_GROUPS;
        std::size_t start = 0;
        // Splits at commas and drops empty pieces, so "a,,b" gives a and b. When no comma is left,
        // end is clamped to the text's length and the next start lies past it, which ends the
        // loop.
        while (start <= all.size()) {
            const std::size_t end = std::min(all.find(',', start), all.size());
            if (end > start) out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }();
    return groups;
}

bool read_entry(const std::string& path, SpriteEntry& out, std::string& error) {
    const std::optional<std::string> text = tool_files::read(path);
    if (!text) {
        error = path + ": cannot open";
        return false;
    }
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    // Starting from a fresh entry gives absent keys their defaults. The sprite's name comes from
    // the file name: "ui/spr_box.json" gives "spr_box".
    out = SpriteEntry{};
    out.name = std::filesystem::path(path).stem().string();
    auto fail = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    // Unknown keys are refused, so a misspelt optional key can't silently leave its default in
    // force. A new key must be added here as well as read below.
    static const char* known[] = {"group", "frames", "size", "origin", "mask", "own_page"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(known), std::end(known),
                         [&](const char* k) { return it.key() == k; }) == std::end(known))
            return fail("unknown key \"" + it.key() + "\"");
    if (j.contains("group")) {
        if (!j["group"].is_string()) return fail("\"group\" must be text");
        out.group = j["group"];
    }
    // Checked even when the key is absent, so the default group must be in the list too, or the
    // entry has to name one.
    const auto& groups = texture_groups();
    if (std::find(groups.begin(), groups.end(), out.group) == groups.end())
        return fail("unknown texture group \"" + out.group + "\"");
    if (j.contains("frames")) {
        if (!j["frames"].is_number_integer() || j["frames"].get<int>() < 1)
            return fail("\"frames\" must be a whole number of at least 1");
        out.frames = j["frames"];
    }
    if (j.contains("size")) {
        const auto& s = j["size"];
        // The order matters: the elements may be read only once this is known to be an array of
        // two, and converted only once they are whole numbers.
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() ||
            !s[1].is_number_integer() || s[0].get<int>() < 1 || s[1].get<int>() < 1 ||
            s[0].get<int>() > 4096 || s[1].get<int>() > 4096)
            return fail("\"size\" must be [width, height] in pixels, 1 to 4096");
        out.width = s[0];
        out.height = s[1];
    }
    if (j.contains("origin")) {
        const auto& o = j["origin"];
        if (o.is_string() && o == "center") {
            out.origin_center = true;
        } else if (o.is_array() && o.size() == 2 && o[0].is_number() && o[1].is_number()) {
            // Rounds halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
            out.xorigin = int(std::lround(o[0].get<double>()));
            out.yorigin = int(std::lround(o[1].get<double>()));
        } else {
            return fail("\"origin\" must be \"center\" or [x, y]");
        }
    }
    if (j.contains("mask")) {
        static const char* kinds[] = {"precise", "rectangle", "ellipse", "diamond"};
        if (!j["mask"].is_string() ||
            std::find_if(std::begin(kinds), std::end(kinds), [&](const char* k) {
                return j["mask"] == k;
            }) == std::end(kinds))
            return fail("\"mask\" must be precise, rectangle, ellipse or diamond");
        out.mask = j["mask"];
    }
    if (j.contains("own_page")) {
        if (!j["own_page"].is_boolean()) return fail("\"own_page\" must be true or false");
        out.own_page = j["own_page"];
    }
    return true;
}

// One bit per pixel, lowest bit first, with no padding between rows. At a width of 10, pixel (3,
// 1) is number 13: bit 5 of byte 1. Any alpha above zero sets the bit.
std::vector<std::uint8_t> precise_mask(const Image& img, int x0, int y0, int w, int h) {
    std::vector<std::uint8_t> bits((std::size_t(w) * h + 7) / 8, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.alpha(x0 + x, y0 + y) > 0) {
                std::size_t i = std::size_t(y) * w + x;
                bits[i >> 3] |= std::uint8_t(1u << (i & 7));
            }
    return bits;
}

bool cut_sheet(const SpriteEntry& entry, const Image& sheet, Sprite& out, std::string& error) {
    // entry.frames must be at least 1, which read_entry ensures; zero would divide by zero here.
    if (sheet.w % entry.frames != 0) {
        error = entry.name + ": sheet width " + std::to_string(sheet.w) +
                " is not a multiple of " + std::to_string(entry.frames) + " frames";
        return false;
    }
    out = Sprite{};
    out.entry = entry;
    out.width = sheet.w / entry.frames;
    out.height = sheet.h;
    // A width of 0 means the entry gave no size, and the sheet's own is accepted.
    if (entry.width && (entry.width != out.width || entry.height != out.height)) {
        error = entry.name + ": sheet is " + std::to_string(sheet.w) + "x" +
                std::to_string(sheet.h) + ", expected frames of " + std::to_string(entry.width) +
                "x" + std::to_string(entry.height);
        return false;
    }
    // Integer division: a frame 25 wide gets its centre at 12.
    out.xorigin = entry.origin_center ? out.width / 2 : entry.xorigin;
    out.yorigin = entry.origin_center ? out.height / 2 : entry.yorigin;

    // The box over all frames starts inside out, so the first visible pixels set it. Edges are
    // inclusive, and br stays -1 if nothing is visible.
    int bl = out.width, bt = out.height, br = -1, bb = -1;
    for (int f = 0; f < entry.frames; ++f) {
        const int fx = f * out.width;
        int l = out.width, t = out.height, r = -1, b = -1;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (sheet.alpha(fx + x, y) > 0) {
                    l = std::min(l, x);
                    r = std::max(r, x);
                    t = std::min(t, y);
                    b = std::max(b, y);
                }
        Frame fr;
        if (r < 0) {  // an empty frame keeps one transparent pixel so it still has a place
            l = t = r = b = 0;
        } else {
            // Only frames with visible pixels widen the box; an empty frame's substitute pixel
            // would drag it to (0, 0).
            bl = std::min(bl, l);
            bt = std::min(bt, t);
            br = std::max(br, r);
            bb = std::max(bb, b);
        }
        fr.xoff = l;
        fr.yoff = t;
        // Inclusive edges need the + 1: l = 3 and r = 7 make 5 columns.
        fr.pixels = Image(r - l + 1, b - t + 1);
        blit(sheet, fx + l, t, fr.pixels.w, fr.pixels.h, fr.pixels, 0, 0);
        // The mask covers the whole frame rather than the trimmed part, so it is indexed by sprite
        // coordinates without xoff and yoff. For other kinds it stays empty, which cmd_pack
        // records as -1.
        if (entry.mask == "precise") fr.mask = precise_mask(sheet, fx, 0, out.width, out.height);
        out.frames.push_back(std::move(fr));
    }
    if (br >= 0) out.bbox = {bl, bt, br, bb};
    return true;
}

}  // namespace bake
