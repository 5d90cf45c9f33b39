/*
 * Drives captions through a recording renderer and checks the numbers they leave behind. A test
 * makes a caption with the fixture, sets its fields and calls init_text, which measures the text,
 * reserves a slot on a shared page surface and paints it there. Later draws copy that slot to the
 * screen as "surface" commands. The expectations therefore fall in two groups: commands aimed at
 * the page while text is made, and commands aimed at the screen afterwards. Clearing the command
 * list, or reading the last frame, keeps the two apart.
 */
#include "caption_fixture.h"

#include "core/text_drawer.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/sprites.h"
#include "runtime/gfx/system_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using caption_test::CaptionGame;

// The result points into the renderer's own command list, so use it before more drawing or
// clear_commands changes that list.
std::vector<const rt::DrawCommand*> commands(const rt::RecordingRenderer& rr, std::string_view op) {
    std::vector<const rt::DrawCommand*> out;
    for (const rt::DrawCommand& c : rr.commands())
        if (c.op == op) out.push_back(&c);
    return out;
}

// Call this after the caption has its slot: neither struct_info_draw nor the locked parent page is
// checked for null.
int page_surface(const text_drawer& t) { return t.struct_info_draw->parent_id.lock()->surface_id; }

TEST(TextDrawer, BitmapCaptionIsMeasuredPlacedAndDrawnWithAFilledOutlineRing) {
    CaptionGame cg;
    text_drawer* t = cg.caption("Start", 400, 300);
    t->symbol_height = 50;
    t->outline_width = 7;
    t->color_outline = 0x481B18;
    t->init_text();
    const int font1 = cg.rr->fonts().find("font_1");
    ASSERT_GE(font1, 0);
    // Symbol height 50 over the font's 53 gives about 0.943. Measuring happens in unscaled font
    // units, so the 600 wrap width is divided by this scale before measure and the resulting size
    // is multiplied by it afterwards.
    const double scale = 50.0 / 53.0;
    EXPECT_DOUBLE_EQ(t->scale_draw_text, scale);
    const rt::TextSize size = cg.rr->fonts().measure(font1, "Start", 53, 600 / scale);
    // The extra 20 is a 10 px margin at both ends, which is also why the text anchor below starts
    // at y = 10.
    EXPECT_DOUBLE_EQ(t->surface_width, size.width * scale + 20);
    EXPECT_DOUBLE_EQ(t->surface_height, size.height * scale + 20);
    EXPECT_EQ(t->struct_info_draw->x_shift, 0);
    EXPECT_TRUE(cg.logged("surface_text"));
    // Eight copies in the outline colour around the anchor for every pixel out to the outline
    // width (6.6 px: seven rings, the last at the full width; fewer would leave holes where the
    // width passes a stroke and its gap), then the text itself, all on the page.
    const auto texts = commands(*cg.rr, "text");
    const double d = 7 * scale, ax = t->surface_width / 2, ay = 10;
    const int rings = 7;
    ASSERT_EQ(texts.size(), 8u * rings + 1);
    for (int i = 0; i < 8 * rings + 1; ++i) {
        // Integer division picks the ring and the remainder picks the direction. For i = 0 the
        // offset e is 6.6 / 7, about 0.94; for i = 55 it is the full 6.6. At i = 56 the value is
        // ignored, because that entry is the text itself.
        const double e = d * (i / 8 + 1) / rings;
        // The order matters, as commands are compared by index: clockwise from the upper left,
        // with y growing downwards.
        const double ox[8] = {-e, 0, e, e, e, 0, -e, -e}, oy[8] = {-e, -e, -e, 0, e, e, e, 0};
        const bool copy = i < 8 * rings;
        const rt::DrawCommand& c = *texts[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.target, page_surface(*t));
        EXPECT_EQ(c.id, font1);
        EXPECT_EQ(c.name, "Start");
        EXPECT_DOUBLE_EQ(c.xscale, scale);
        EXPECT_DOUBLE_EQ(c.h, 53);
        // Ring offsets come from divisions, so positions get a small tolerance where the scale
        // must match exactly.
        EXPECT_NEAR(c.x, ax + (copy ? ox[i % 8] : 0), 1e-9);
        EXPECT_NEAR(c.y, ay + (copy ? oy[i % 8] : 0), 1e-9);
        // The outline has to be recorded before the white text, or it would cover the strokes.
        EXPECT_EQ(c.colour, copy ? 0x481B18 : 0xFFFFFF);
    }
    // The slot is cleared first: white taken away.
    const rt::DrawCommand* clear = cg.rr->find("rectangle");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->blend, rt::BlendMode::subtractive);
    EXPECT_DOUBLE_EQ(clear->w, t->surface_width);
}

// A width of zero still counts as one ring, so eight copies plus the text make nine commands, and
// the count does not drop to one.
TEST(TextDrawer, ZeroOutlineStillDrawsTheCopiesAtTheAnchorAndUnderlineIsALine) {
    CaptionGame cg;
    text_drawer* t = cg.caption("SKIP");
    t->is_underscore = 1;
    t->init_text();
    const auto texts = commands(*cg.rr, "text");
    ASSERT_EQ(texts.size(), 9u);
    // The last command is the text itself, so equal x values mean that the copies have no sideways
    // offset.
    for (const auto* c : texts) EXPECT_DOUBLE_EQ(c->x, texts.back()->x);
    const rt::DrawCommand* line = cg.rr->find("line");
    ASSERT_NE(line, nullptr);
    // The line's place is counted up from the slot's bottom edge, not down from the text's top.
    EXPECT_DOUBLE_EQ(line->y, t->surface_height - 13);
    EXPECT_DOUBLE_EQ(line->xscale, 3);
}

// Two limits are at work: max_width is where lines wrap, while max_width_value shrinks the
// finished text when it is still too wide.
TEST(TextDrawer, WidthCapScalesTheTextDownToExactlyTheCap) {
    CaptionGame cg;
    text_drawer* t = cg.caption("ROUNDS IN MAGAZINE");
    t->symbol_height = 40;
    t->max_width = 800;
    t->max_width_value = 150;
    t->init_text();
    // The cap applies to the text without its margin, so the border is taken off before comparing.
    EXPECT_NEAR(t->surface_width - t->surface_border, 150, 1e-9);
    EXPECT_LT(t->scale_draw_text, 40.0 / 53.0);
    // A text already narrower than the cap keeps its scale.
    text_drawer* s = cg.caption("GO");
    s->max_width_value = 150;
    s->init_text();
    // No symbol height was set here, so the expected scale also pins the default of 35.
    EXPECT_DOUBLE_EQ(s->scale_draw_text, 35.0 / 53.0);
    EXPECT_LT(s->surface_width - s->surface_border, 150);
}

// One row of the language table: the inputs that select a path, and the path expected from them.
struct PathCase {
    const char* local;
    const char* locale_check;  // "" keeps the one taken at creation
    // 1 forces the bitmap fonts even for a language that would otherwise use system text.
    double only_draw_text;
    bool system;
    // Left empty on the system path, where no bitmap font is looked up.
    const char* font;  // bitmap path: the font used
};

TEST(TextDrawer, TheLanguageChoosesTheRenderingPath) {
    const PathCase cases[] = {
        {"ar", "", 0, true, ""},
        {"fa", "", 0, true, ""},
        {"ar", "", 1, false, "font_2"},
        {"ru", "", 0, false, "font_1"},
        {"tr", "", 1, false, "font_2"},
        {"en", "fa", 0, true, ""},   // a language button names its own language
        {"ar", "de", 0, false, "font_1"},
        {"zh", "", 0, true, ""},     // an older save's language outside the fonts
    };
    // A fresh game for every row keeps the language and the command counts from leaking into the
    // next one.
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " " + c.locale_check);
        CaptionGame cg;
        cg.set_local(c.local);
        text_drawer* t = cg.caption("Menu 12");
        EXPECT_EQ(t->locale_check, c.local);
        // Tests the first character, so an empty string leaves the language taken at creation in
        // place.
        if (*c.locale_check) t->locale_check = c.locale_check;
        t->only_draw_text = c.only_draw_text;
        t->init_text();
        // Without an override the flag follows the language alone. In the row "ar" with
        // only_draw_text 1 it is still 1, although the caption is drawn with font_2 and no system
        // text is made. With an override it must agree with the path.
        EXPECT_EQ(t->is_text_render, c.locale_check[0] ? (c.system ? 1 : 0) : (std::string(c.local) == "ar" ||
                                                                                  std::string(c.local) == "fa" ||
                                                                                  std::string(c.local) == "zh"));
        EXPECT_EQ(cg.rr->count("system_text"), c.system ? 1 : 0);
        if (c.system) {
            // A handle of zero or more is a made sprite; -1 means that this caption has none.
            EXPECT_GE(t->sprite_text, 0);
            EXPECT_DOUBLE_EQ(t->surface_width, t->sprite_text_width + 20);
            EXPECT_EQ(cg.rr->count("text"), 0);
        } else {
            EXPECT_EQ(t->sprite_text, -1);
            // Nine is one outline ring of eight plus the text. The assertion also guarantees that
            // the find below has something to return.
            ASSERT_EQ(cg.rr->count("text"), 9);
            EXPECT_EQ(cg.rr->find("text")->id, cg.rr->fonts().find(c.font));
        }
    }
}

// Draw shifts are distances from the slot's corner to the anchor, in unscaled slot pixels. Drawing
// subtracts them, scaled, from the caption's position.
TEST(TextDrawer, AnchorsAndScalesPlaceTheSlotOnScreen) {
    CaptionGame cg;
    text_drawer* t = cg.caption("Garage", 640, 360);
    t->halign = 2;
    t->valign = 1;
    // Calling draw_generated_text directly still produces a surface command below, so that method
    // does not depend on visibility.
    t->visible = false;
    t->init_text();
    // Right alignment puts the anchor 10 px inside the right edge, and middle alignment at half
    // the height.
    EXPECT_DOUBLE_EQ(t->draw_shift_x, t->surface_width - 10);
    EXPECT_DOUBLE_EQ(t->draw_shift_y, t->surface_height / 2);
    t->scale = 1.2;
    t->draw_scale = 0.5;
    t->scale_w = 2;
    t->alpha = 0.4;
    // Drops the commands recorded by init_text, so the surface found next comes from the draw
    // call.
    cg.rr->clear_commands();
    t->draw_generated_text();
    const rt::DrawCommand* d = cg.rr->find("surface");
    ASSERT_NE(d, nullptr);
    // The two uniform scales multiply to 0.6. The extra scale_w of 2 widens x to 1.2 and leaves y
    // at 0.6, so the x shift must use the same 1.2 or the anchor would slide off 640.
    const double s = 1.2 * 0.5;
    EXPECT_EQ(d->id, page_surface(*t));
    EXPECT_DOUBLE_EQ(d->x, 640 - t->draw_shift_x * s * 2);
    EXPECT_DOUBLE_EQ(d->y, 360 - t->draw_shift_y * s);
    EXPECT_DOUBLE_EQ(d->xscale, s * 2);
    EXPECT_DOUBLE_EQ(d->yscale, s);
    // The copied width stays in slot pixels; enlargement is carried by xscale alone.
    EXPECT_DOUBLE_EQ(d->w, t->surface_width);
    EXPECT_DOUBLE_EQ(d->alpha, 0.4);
    // Left and top anchors sit 10 px inside the slot.
    text_drawer* l = cg.caption("Garage");
    l->halign = 0;
    l->valign = 0;
    l->init_text();
    EXPECT_DOUBLE_EQ(l->draw_shift_x, 10);
    EXPECT_DOUBLE_EQ(l->draw_shift_y, 10);
}

// Sizes grow by 1.6 and the draw scale shrinks by the same factor: 30 becomes 48, and 48 / 1.6 is
// 30 again on screen. Wrap and cap widths must grow too, or lines would break or shrink
// differently.
TEST(TextDrawer, UpscaleRendersLargerAndDrawsAtTheSameSize) {
    CaptionGame cg;
    text_drawer* t = cg.caption("Press to continue");
    t->symbol_height = 30;
    t->max_width = 900;
    t->max_width_value = 800;
    t->upscale_text();
    EXPECT_DOUBLE_EQ(t->symbol_height, 48);
    EXPECT_DOUBLE_EQ(t->max_width, 1440);
    EXPECT_DOUBLE_EQ(t->max_width_value, 1280);
    EXPECT_DOUBLE_EQ(t->draw_scale, 1 / 1.6);
    text_drawer* n = cg.caption("x");
    n->upscale_text();
    // -1 stands for no cap and must not be multiplied, or it would become -1.6.
    EXPECT_EQ(n->max_width_value, -1);
}

// The first draw finds no slot and makes one without showing it; the next draw has something to
// copy.
TEST(TextDrawer, ACaptionNeverInitialisedShowsFromItsSecondDraw) {
    CaptionGame cg;
    text_drawer* t = cg.caption("Next", 100, 100);
    t->draw_in_gui = 1;
    cg.step();
    ASSERT_TRUE(t->struct_info_draw);
    EXPECT_EQ(cg.rr->last_frame().size() > 0, true);
    int drawn = 0;
    // Adds one for each match, counting surfaces drawn in the GUI pass and ignoring those in the
    // world.
    for (const auto& c : cg.rr->last_frame()) drawn += c.op == "surface" && c.gui;
    EXPECT_EQ(drawn, 0);
    cg.step();
    drawn = 0;
    for (const auto& c : cg.rr->last_frame()) drawn += c.op == "surface" && c.gui;
    EXPECT_EQ(drawn, 1);
    // A visible caption with draw_in_gui 0 draws in the world instead.
    t->draw_in_gui = 0;
    cg.step();
    // The loop keeps the last surface command of the frame.
    const rt::DrawCommand* d = nullptr;
    for (const auto& c : cg.rr->last_frame())
        if (c.op == "surface") d = &c;
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->gui);
}

TEST(TextDrawer, SystemTextIsMadeOnceAndKeptUntilTheOwnerDeletesIt) {
    CaptionGame cg;
    cg.set_local("ar");
    text_drawer* t = cg.caption("القائمة");
    t->init_text();
    const int first = t->sprite_text;
    t->static_text = "التالي";
    t->init_text(1);  // the sprite exists: the old text stays
    EXPECT_EQ(t->sprite_text, first);
    EXPECT_EQ(cg.rr->count("system_text"), 1);
    // The caption still holds the old handle after this. init_text has to notice that the sprite
    // no longer exists, and not merely that a handle is set.
    cg.rr->sprite_delete(t->sprite_text);
    t->init_text(0);
    EXPECT_NE(t->sprite_text, first);
    EXPECT_EQ(cg.rr->count("system_text"), 2);
    // Painting switches the render target to the page, so the final command must switch back or
    // later drawing would land on the page.
    EXPECT_EQ(cg.rr->commands().back().op, "reset_target");
    // Copied beforehand because the check runs after the caption is destroyed.
    const int sprite = t->sprite_text;
    t->destroy();
    EXPECT_FALSE(cg.rr->sprites().exists(sprite));
}

// Ink columns of a picture: the first and last column holding any.
std::pair<int, int> ink_columns(const rt::Image& img, int from = 0, int to = -1) {
    // A negative end means the full width, and the end column itself is excluded. A range without
    // ink returns {img.width, -1}, so first is greater than last.
    if (to < 0) to = img.width;
    int first = img.width, last = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = from; x < to; ++x)
            if (img.at(x, y)[3]) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Needs a caption whose system text sprite exists, as the lookup is not checked. It returns the
// whole page image, so columns found on it are page columns and not offsets into the frame.
const rt::Image& caption_picture(CaptionGame& cg, const text_drawer& t) {
    const rt::Sprite* s = cg.rr->sprites().get(t.sprite_text);
    return cg.rr->sprites().page(s->frames[0].page).image;
}

// Checks the same text at three stages: handed over in logical order, reordered for display, and
// as pixels in the finished picture.
TEST(TextDrawer, ArabicAndPersianCaptionsComeOutRightToLeftWithNumbersLeftToRight) {
    CaptionGame cg;
    rt::SystemText system;
    struct Case {
        const char* lang;
        const char* key;
        std::u32string visual;  // left to right on screen
    };
    const Case cases[] = {
        // "العربية": the first letter, alef, is the rightmost; lam-alef is one ligature.
        {"ar", "langs_name", U"ةيبرعلا"},
        {"ar", "add_seconds", U"ةيناث 10+"},
        {"fa", "add_seconds", U"هیناث 10+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.key);
        cg.set_local(c.lang);
        std::string text = get_text(cg.g(), c.key);
        // The translation marks the number's place with an underscore. Just the first one is
        // replaced, and a text without one, such as the language name, passes through unchanged.
        if (const auto u = text.find('_'); u != std::string::npos) text.replace(u, 1, "10");
        text_drawer* t = cg.caption(text);
        t->symbol_height = 29;
        t->outline_width = 5;
        t->init_text();
        ASSERT_EQ(t->is_text_render, 1);
        ASSERT_EQ(cg.rr->commands().empty(), false);
        const rt::DrawCommand* made = nullptr;
        for (const auto& cmd : cg.rr->commands())
            if (cmd.op == "system_text") made = &cmd;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name, text);  // handed over in logical order
        // The outline ring comes from the outline pass, placed on the caption's page.
        bool ring = false;
        for (const auto& cmd : cg.rr->commands())
            ring = ring || (cmd.op == "surface" && cmd.target == page_surface(*t));
        EXPECT_TRUE(ring);
        const auto lines = system.visual_lines({.text = text, .symbol_height = 29});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.visual);
        // On the picture: the word at the left, the number (read "+10" from the right, its
        // digits left to right) at the right end, as the visual line says.
        const rt::Image& img = caption_picture(cg, *t);
        if (text.find("10") != std::string::npos) {
            // Split the ink at the widest blank gap (the space): the number's part, about as
            // wide as "10+" alone, is the right one.
            std::vector<bool> inked(static_cast<std::size_t>(img.width), false);
            // A column counts as inked above alpha 64, so faint edge pixels do not narrow the gap
            // being looked for.
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    if (img.at(x, y)[3] > 64) inked[static_cast<std::size_t>(x)] = true;
            const auto [first, last] = ink_columns(img);
            int gap_from = -1, gap_len = 0;
            // The body moves x itself: one column on ink, or straight to the end of a blank run.
            // With ink in columns 0 to 3 and 7 to 9, the run starts at 4 with length 3.
            for (int x = first; x <= last;) {
                if (inked[static_cast<std::size_t>(x)]) { ++x; continue; }
                int e = x;
                while (e <= last && !inked[static_cast<std::size_t>(e)]) ++e;
                if (e - x > gap_len) { gap_len = e - x; gap_from = x; }
                x = e;
            }
            ASSERT_GT(gap_len, 3);
            // In that example the left part is 4 - 0 = 4 columns wide and the right part is 9 - 7
            // + 1 = 3.
            const double right = last - (gap_from + gap_len) + 1, left = gap_from - first;
            const rt::SystemTextResult number = system.render({.text = "10+", .symbol_height = 29});
            const auto [nf, nl] = ink_columns(number.image);
            EXPECT_NEAR(right, nl - nf + 1, 0.3 * (nl - nf + 1));
            EXPECT_GT(left, 30);  // the word
        }
        // The search and ring checks of the next case must not see commands from this one.
        cg.rr->clear_commands();
    }
    // Persian keeps its zero-width non-joiner: the word's letters stay apart where it stands.
    const std::string with_zwnj = "می\u200Cخواهم";
    EXPECT_NE(system.line_width(with_zwnj, 29), system.line_width("میخواهم", 29));
}

// Losing a surface costs the first caption its draw for one frame, since it spends that draw
// repainting the page for everyone on it.
TEST(TextDrawer, LostPagesAreRestoredByTheFirstCaptionToDraw) {
    CaptionGame cg;
    std::vector<text_drawer*> caps;
    for (const char* s : {"Sound", "Language", "Press to continue"}) {
        // The size is read before the push, so the captions stand at y 100, 150 and 200.
        text_drawer* t = cg.caption(s, 200, 100 + 50 * caps.size());
        t->draw_in_gui = 1;
        caps.push_back(t);
    }
    caps[1]->symbol_height = 60;  // the tallest
    caps[2]->symbol_height = 20;
    for (text_drawer* t : caps) t->init_text();
    cg.step();
    const page_ref page = caps[0]->struct_info_draw->parent_id.lock();
    // A restored page gets a new surface, so the old id is kept to prove the change.
    const int lost = page->surface_id;
    cg.gfx().drop_surfaces_each_frame = true;
    cg.step();  // drawn, then every surface dropped at the frame's end
    cg.gfx().drop_surfaces_each_frame = false;
    ASSERT_FALSE(page->surface_exists());
    cg.step();
    // The first caption restored the page and drew nothing; the two after it drew.
    ASSERT_TRUE(page->surface_exists());
    EXPECT_NE(page->surface_id, lost);
    int surfaces = 0, redrawn = 0;
    for (const auto& c : cg.rr->last_frame()) {
        surfaces += c.op == "surface";
        redrawn += c.op == "text" && c.target == page->surface_id;
    }
    EXPECT_EQ(surfaces, 2);
    // Three captions at nine text commands apiece, all aimed at the new surface.
    EXPECT_EQ(redrawn, 27);
    // Tallest first from the top-left corner.
    EXPECT_EQ(caps[1]->struct_info_draw->x_shift, 0);
    // Symbol heights are 60, the default 35 and 20, so the row order is caps[1], caps[0], caps[2],
    // and each shift is the sum of the widths before it.
    EXPECT_EQ(caps[0]->struct_info_draw->x_shift, caps[1]->surface_width);
    EXPECT_EQ(caps[2]->struct_info_draw->x_shift, caps[1]->surface_width + caps[0]->surface_width);
    // With the page intact again, nobody has to give up a draw.
    cg.step();
    surfaces = 0;
    for (const auto& c : cg.rr->last_frame()) surfaces += c.op == "surface";
    EXPECT_EQ(surfaces, 3);
}

TEST(TextDrawer, CaptionsEndWithTheirRoomAndTheNextRoomStartsAtTheCorner) {
    CaptionGame cg;
    text_drawer* t = cg.caption("Menu");
    t->init_text();
    cg.g().goto_room(CaptionGame::other_room);
    cg.step();
    EXPECT_EQ(cg.g().count<text_drawer>(), 0u);
    text_drawer* n = cg.caption("Next");
    n->init_text();
    // A slot left over from the previous room would push this one to the right by its width.
    EXPECT_EQ(n->struct_info_draw->x_shift, 0);
    EXPECT_EQ(n->struct_info_draw->y_shift, 0);
}

// A caption without text is filled from its string_name in the current language, and the result is
// written back to static_text.
TEST(TextDrawer, EmptyTextTakesTheKeyAndAnUnknownKeyReadsAsSuch) {
    CaptionGame cg;
    cg.set_local("ru");
    text_drawer* t = cg.caption("");
    t->string_name = "sound";
    t->init_text();
    EXPECT_EQ(t->static_text, get_text(cg.g(), "sound", "ru"));
    // Neither text nor key is set, so the lookup fails and its exact fallback wording becomes the
    // caption.
    text_drawer* u = cg.caption("");
    u->init_text();
    EXPECT_EQ(u->static_text, "String name not finded!");
}

// The helper returns a scale and a wrap width that belong together: text must be measured at that
// wrap width and then multiplied by the scale to compare it with the box.
TEST(TextDrawer, FittingHelperForTheUpgradeWindow) {
    CaptionGame cg;
    const std::string text = "Quick acceleration, more speed!";
    const text_fit fit = calculate_scale_and_maxW_text(cg.g(), text, 57, 755, 82);
    const int font1 = cg.rr->fonts().find("font_1");
    const rt::TextSize at = cg.rr->fonts().measure(font1, text, 57, fit.wrap_width);
    EXPECT_LE(fit.scale, 0.5);
    EXPECT_LE(at.width * fit.scale, 755 + 1e-9);
    // Height may exceed the box by half a line: 82 + 57 * 0.5 = 110.5.
    EXPECT_LE(at.height * fit.scale, 82 + 57 * 0.5 + 1e-9);
    // A long description is shrunk below the cap and wraps to more than one line.
    const std::string longer = get_text(cg.g(), "weapon_upgrade_2", "de");
    const text_fit l = calculate_scale_and_maxW_text(cg.g(), longer, 57, 755, 82);
    const rt::TextSize lat = cg.rr->fonts().measure(font1, longer, 57, l.wrap_width);
    EXPECT_LT(l.scale, 0.5);
    // A single line measures 57, so anything above that has wrapped.
    EXPECT_GT(lat.height, 57);
    EXPECT_LE(lat.width * l.scale, 755 + 1e-9);
    EXPECT_LE(lat.height * l.scale, 82 + 28.5 + 1e-9);
}

}  // namespace
