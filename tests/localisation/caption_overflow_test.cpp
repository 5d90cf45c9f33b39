// Every caption of the game in every selectable language, rendered by the caption component at
// the size its owner gives it, against the box it sits in (caption_boxes.json beside this file).
// A translation that needs more room than the fitting rules give it fails here, and so does a
// character the bitmap fonts do not have.
#include "core/caption_fixture.h"

#include "core/text_drawer.h"
#include "garage/frame_upgrade.h"
#include "garage/upgrade_window.h"
#include "runtime/data/json.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/system_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

using caption_test::CaptionGame;

// A file that does not parse is recorded as a failure without stopping, and an empty map stands in
// for it so that callers still get a value to query.
rt::Value read_boxes() {
    std::ifstream f(std::string(GAME_SOURCE_DIR) + "/tests/localisation/caption_boxes.json", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    auto j = rt::json_read(ss.str());
    EXPECT_TRUE(j.value) << "caption_boxes.json does not read";
    return j.value ? *j.value : rt::Value::map();
}

double num(const rt::Value& m, std::string_view k, double fallback) { return m.get(k).num(fallback); }

// rfind with position 0 can only match at the start, so this is a prefix test. That is why
// "young_racer_" needs its own entry: "racer_" does not match in the middle of a key.
bool is_story_key(const std::string& k) {
    for (const char* p : {"story_", "robot_", "racer_", "young_racer_"})
        if (k.rfind(p, 0) == 0) return true;
    return false;
}

// The measurements of one caption in one language. problem collects every complaint, each ending
// in "; ", and an empty one means the caption fits. fit stays at 1 for system text, which is not
// measured that way.
struct Result {
    std::string caption, key, lang, text;
    bool system = false;
    double width = 0;  // drawn, before the owner's own scale
    int lines = 0;
    double fit = 1;    // how far a width cap shrank the text (1: not at all)
    double glyph = 0;  // drawn glyph height in pixels
    std::string problem;
};

class CaptionOverflow : public ::testing::Test {
protected:
    CaptionGame cg;
    rt::SystemText system;

    // `inspect` sees the rendered caption before it goes.
    Result render(const rt::Value& box, const std::string& key, const std::string& lang,
                  const std::function<void(const text_drawer&)>& inspect = {}) {
        Result r;
        r.caption = box.get("caption").text();
        r.key = key;
        r.lang = lang;
        // The game's language is switched as well, because the caption calls below take the game
        // and a text but no language.
        cg.set_local(lang);
        std::string text = get_text(cg.g(), key, lang);
        // Puts the box's sample number in place of the first underscore: with "30", "+_ SEC."
        // becomes "+30 SEC.". Texts without an underscore and boxes without a number pass through
        // unchanged.
        if (const auto u = text.find('_'); u != std::string::npos && box.get("number").is_text())
            text.replace(u, 1, box.get("number").text());
        text = box.get("prefix").text() + text + box.get("suffix").text();
        const bool description = box.get("description").truthy();
        if (description) {
            // Break marks become line breaks, except in Arabic and Persian, where they end up as
            // spaces and the text wraps by width alone.
            std::replace(text.begin(), text.end(), '#', '\n');
            if (lang == "ar" || lang == "fa") std::replace(text.begin(), text.end(), '\n', ' ');
        }
        r.text = text;

        // The window makes its description itself; every other caption is styled by the table.
        text_drawer* t = description ? upgrade_description_caption(cg.g(), text, key == "nitro_upgrade", 0, 0, 0)
                                     : cg.caption(text);
        r.system = t->is_text_render == 1;
        if (!description) {
            t->outline_width = num(box, "outline", 0);
            t->halign = num(box, "halign", 1);
            t->scale_w = num(box, "scale_w", 1);
            t->is_underscore = box.get("underline").truthy() ? 1 : 0;
            t->symbol_height = num(box, "symbol_height", 35);
            t->max_width = num(box, "max_width", 600);
            t->max_width_value = num(box, "fit_width", -1);
            const double longer = num(box, "fit_if_longer_than", -1);
            // Drops the width cap for short texts. The length is in characters, not bytes, and the
            // limit itself still counts as short: with a limit of 10, a ten-character text is not
            // capped.
            if (longer >= 0 && rt::utf8_decode(text).size() <= longer) t->max_width_value = -1;
            if (r.system) {
                // The system overrides fall back to the values just set, so a box names them only
                // where they differ. They must follow the general styling and precede init_text.
                t->symbol_height = num(box, "system_symbol_height", t->symbol_height);
                t->outline_width = num(box, "system_outline", t->outline_width);
            }
            if (box.get("upscale").truthy()) t->upscale_text();
            t->init_text();
        }

        const double extra = t->scale;
        if (r.system) {
            r.lines = static_cast<int>(system
                                           .visual_lines({.text = text,
                                                          .symbol_height = t->symbol_height,
                                                          .underline = t->is_underscore != 0,
                                                          .max_width = t->max_width})
                                           .size());
            r.glyph = t->symbol_height * t->draw_scale * extra;
        } else {
            const int font = bitmap_font(cg.g(), t->only_draw_text != 0 ? 2 : static_cast<int>(t->font));
            // Converts the pixel width into the font's own units by dividing by the drawing scale.
            // With a symbol height of 35 and a separation of 70 the scale is 0.5, so 600 pixels
            // allow 1200 units per line.
            const double wrap = t->set_manual_params != 0 ? t->max_width : t->max_width / (t->symbol_height / t->separation);
            r.lines = static_cast<int>(cg.rr->fonts().wrap(font, text, wrap).size());
            // The scale actually used over the scale without a cap: 0.4 where 0.5 was due gives a
            // fit of 0.8.
            if (t->set_manual_params == 0) r.fit = t->scale_draw_text / (t->symbol_height / t->separation);
            r.glyph = cg.rr->fonts().get(font)->size * t->scale_draw_text * t->draw_scale;
            // Line breaks are skipped since they are never drawn; any other character without a
            // glyph is reported by its code point.
            for (char32_t c : rt::utf8_decode(text))
                if (c != U'\n' && !cg.rr->fonts().get(font)->glyphs.count(c)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
                    r.problem += std::string("the bitmap font has no ") + buf + "; ";
                }
        }
        // The border is part of the surface but not of the text, so it comes off before the scales
        // are applied.
        r.width = (t->surface_width - t->surface_border) * t->draw_scale * t->scale_w * extra;

        const double box_w = num(box, "box_width", 0);
        const int max_lines = static_cast<int>(num(box, "max_lines", 1));
        // A max_lines of 0 or less switches the line check off.
        if (max_lines > 0 && r.lines > max_lines)
            r.problem += std::to_string(r.lines) + " lines where " + std::to_string(max_lines) + " fit; ";
        if (r.width > box_w + 0.5) r.problem += "wider than its box; ";
        // min_fit sits at the top level of the box file and applies to all captions alike. The
        // tiny margin keeps rounding from failing a text exactly at the limit.
        if (!description && r.fit < num(read_boxes_cache(), "min_fit", 0.6) - 1e-9)
            r.problem += "shrunk below the smallest fit; ";
        if (description) {
            const double drawn_h = (t->surface_height - t->surface_border) * t->draw_scale * extra;
            if (drawn_h > num(box, "room_height", 0) + 0.5) r.problem += "taller than the room it is drawn in; ";
            // Readability is judged by glyph height for system text but by the drawing scale for
            // bitmap text, so each has its own minimum in the box file.
            if (r.system ? r.glyph < num(box, "system_min_symbol_height", 0) : t->scale_draw_text < num(box, "min_scale", 0))
                r.problem += "shrunk too small to read; ";
        }
        // Must run before destroy, while the caption still holds its measurements.
        if (inspect) inspect(*t);
        t->destroy();
        return r;
    }

    // Reads the file on first use and keeps it in the fixture, so render can ask for min_fit each
    // time without parsing again, and references into the list stay usable throughout a test.
    const rt::Value& read_boxes_cache() {
        if (boxes_.is_none()) boxes_ = read_boxes();
        return boxes_;
    }

private:
    rt::Value boxes_;
};

// Renders each box's keys in each selectable language, then reports all misfits together instead
// of stopping at the first. The minimum counts guard against passing with next to nothing
// rendered.
TEST_F(CaptionOverflow, EveryCaptionFitsItsBoxInEverySelectableLanguage) {
    const rt::Value& boxes = read_boxes_cache();
    const rt::Value& list = boxes.get("captions");
    ASSERT_TRUE(list.is_list());
    ASSERT_GT(list.size(), 10u);
    std::vector<Result> results;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const rt::Value& box = list.at(i);
        std::vector<std::string> keys;
        // Story boxes take their keys from the text table by prefix, so new story lines are
        // covered without touching the box file.
        if (box.get("story_lines").truthy()) {
            for (const std::string& k : game_text_table(cg.g()).keys())
                if (is_story_key(k)) keys.push_back(k);
            ASSERT_GT(keys.size(), 80u);
        } else {
            const rt::Value& ks = box.get("keys");
            for (std::size_t k = 0; k < ks.size(); ++k) keys.push_back(ks.at(k).text());
        }
        for (const std::string& key : keys) {
            ASSERT_NE(game_text_table(cg.g()).find(key), nullptr) << key;
            // Each language button names its own language, in that language.
            for (const std::string& lang : selectable_languages()) results.push_back(render(box, key, lang));
        }
    }
    // With CAPTION_REPORT set, prints every measurement, tightest fit first. It only reorders the
    // results and does not change the outcome.
    if (std::getenv("CAPTION_REPORT")) {
        std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.fit < b.fit; });
        for (const Result& r : results)
            std::printf("%-32s %-22s %s %s w=%6.1f lines=%d fit=%.2f glyph=%4.1f %s| %s\n", r.caption.c_str(),
                        r.key.c_str(), r.lang.c_str(), r.system ? "sys" : "bmp", r.width, r.lines, r.fit, r.glyph,
                        r.problem.c_str(), r.text.c_str());
    }
    int failures = 0;
    for (const Result& r : results) {
        if (r.problem.empty()) continue;
        ++failures;
        ADD_FAILURE() << r.caption << ", " << r.key << " in " << r.lang << ": " << r.problem << "\"" << r.text
                      << "\" (" << r.width << " px wide, " << r.lines << " lines, fit " << r.fit << ")";
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(results.size(), 1500u);
}

// A panel's info icon stands beside its caption: its left edge clear of the caption's outline,
// in the bitmap fonts and in the system text renderer's pictures alike. The system renderer's
// outline shows at least its full width beyond the ink (seen in the garage's Arabic pictures).
TEST_F(CaptionOverflow, PanelInfoIconsStandClearOfTheirCaptions) {
    const rt::Value& list = read_boxes_cache().get("captions");
    const rt::Value* panel = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.at(i).get("caption").text() == "upgrade panel name") panel = &list.at(i);
    ASSERT_NE(panel, nullptr);
    // 24 * 1.05 / 2 is 12.6 pixels from the icon's middle to its left edge.
    const double icon_half = 24 * 1.05 / 2;  // spr_info_icon at the panel's 1.05
    const rt::Value& keys = panel->get("keys");
    for (const std::string& lang : selectable_languages())
        for (std::size_t k = 0; k < keys.size(); ++k)
            render(*panel, keys.at(k).text(), lang, [&](const text_drawer& t) {
                // A bitmap outline shrinks with the text, so a width of 4 at scale 0.5 counts as 2
                // pixels; a system outline counts in full.
                const double outline = t.outline_width * (t.is_text_render == 1 ? 1 : t.scale_draw_text);
                // The caption's right edge, taking t.x as its middle: half the width without the
                // border, plus the outline.
                const double edge = t.x + (t.surface_width - t.surface_border) / 2 + outline;
                // Moves from the icon's middle to its left edge and asks for at least 3 pixels of
                // clear space.
                EXPECT_GE(info_icon_x(t, 1) - icon_half, edge + 3) << keys.at(k).text() << " in " << lang;
            });
}

}  // namespace
