/*
 * Renders a caption once into an atlas slot, then copies that slot to the current target at each
 * draw. init_text picks the system or the bitmap path; either one takes a new slot or keeps the
 * held one, clears its rectangle and draws into the page's surface, after which the anchor is set
 * from the slot's size. Drawing has two detours that show nothing that time: a caption without a
 * slot is rendered first, and a page whose surface is gone is restored, which calls back into
 * init_text for the captions on it.
 */
#include "core/text_drawer.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "localisation/game_texts.h"
#include "localisation/language.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double inner_margin = 10;  // half the usual border: where the text starts in its slot

rt::HAlign h_align(double halign) {
    return halign == 0 ? rt::HAlign::left : halign == 2 ? rt::HAlign::right : rt::HAlign::center;
}

// Null without a slot, for a slot no page took, and once its page has left the atlas. The pointer
// does not own the page, so look it up again after anything that may place slots or drop pages.
surface_parts* page_of(const slot_ref& slot) {
    if (!slot) return nullptr;
    return slot->parent_id.lock().get();
}

}  // namespace

void text_drawer::declare_fields(rt::Fields<text_drawer>& f) {
    f.add("string_name", &text_drawer::string_name);
    f.add("static_text", &text_drawer::static_text);
    f.add("locale_check", &text_drawer::locale_check);
    f.add("is_text_render", &text_drawer::is_text_render);
    f.add("only_draw_text", &text_drawer::only_draw_text);
    f.add("font", &text_drawer::font);
    f.add("symbol_height", &text_drawer::symbol_height);
    f.add("separation", &text_drawer::separation);
    f.add("scale_draw_text", &text_drawer::scale_draw_text);
    f.add("set_manual_params", &text_drawer::set_manual_params);
    f.add("max_width", &text_drawer::max_width);
    f.add("max_width_value", &text_drawer::max_width_value);
    f.add("halign", &text_drawer::halign);
    f.add("valign", &text_drawer::valign);
    f.add("outline_width", &text_drawer::outline_width);
    f.add("color_text", &text_drawer::color_text);
    f.add("color_outline", &text_drawer::color_outline);
    f.add("outline_alpha", &text_drawer::outline_alpha);
    f.add("is_underscore", &text_drawer::is_underscore);
    f.add("surface_border", &text_drawer::surface_border);
    f.add("surface_width", &text_drawer::surface_width);
    f.add("surface_height", &text_drawer::surface_height);
    f.add("sprite_text", &text_drawer::sprite_text);
    f.add("sprite_text_width", &text_drawer::sprite_text_width);
    f.add("sprite_text_height", &text_drawer::sprite_text_height);
    f.add("draw_shift_x", &text_drawer::draw_shift_x);
    f.add("draw_shift_y", &text_drawer::draw_shift_y);
    f.add("scale", &text_drawer::scale);
    f.add("draw_scale", &text_drawer::draw_scale);
    f.add("scale_w", &text_drawer::scale_w);
    f.add("scale_h", &text_drawer::scale_h);
    f.add("alpha", &text_drawer::alpha);
    f.add("draw_in_gui", &text_drawer::draw_in_gui);
}

bool text_drawer::renders_by_system(std::string_view code) const {
    const std::vector<std::string>& list = globals_of(game()).support_draw_text;
    // Before the main controller has made the list (tests, tools), the fonts' own languages.
    if (list.empty()) return !is_bitmap_font_language(code);
    // The list names the languages the bitmap fonts cover, so a code found in it means false.
    return std::find(list.begin(), list.end(), code) == list.end();
}

void text_drawer::on_create() {
    locale_check = globals_of(game()).local;
    is_text_render = renders_by_system(locale_check) ? 1 : 0;
}

// The text sprite belongs to the caption and goes with it. The slot stays in its page's list,
// which shares ownership of it, until the page is cleared or a restore finds the owner gone.
void text_drawer::on_destroy() {
    if (rt::Renderer* r = renderer_of(game()); r && sprite_text >= 0) r->sprite_delete(sprite_text);
    sprite_text = -1;
}

void text_drawer::on_step() {
    if (step_handler) step_handler(*this);
}

// The pages are emptied at room end too: a caption living on would draw from a place soon given to
// another.
void text_drawer::on_room_end() { destroy(); }

void text_drawer::on_draw() {
    if (draw_in_gui == 0) draw_generated_text();
}

void text_drawer::on_gui_draw() {
    if (draw_in_gui == 1) draw_generated_text();
}

// Call it once, before init_text, since each call multiplies again. With symbol_height 35 the text
// is rendered at 56 and drawn at 1 / 1.6 = 0.625, which gives 35 on screen. A max_width_value of
// -1 means no limit and must stay -1.
void text_drawer::upscale_text() {
    symbol_height *= 1.6;
    max_width *= 1.6;
    if (max_width_value != -1) max_width_value *= 1.6;
    draw_scale /= 1.6;
}

bool text_drawer::take_slot(double w, double h) {
    auto slot = std::make_shared<part_surface_node>(w, h);
    slot->part_draw_instance_id = id();
    // Held even if no page takes it: draw_generated_text then finds a slot without a page and
    // stops there, instead of rendering the caption anew every frame. A slot held before stays in
    // its page, but held_slot no longer names it.
    struct_info_draw = slot;
    add_part_to_surface(game(), slot);
    return page_of(slot) != nullptr;
}

// Needs a renderer, a placed slot and the page's surface as the target; the callers see to all
// three. A plain clear would wipe the neighbouring captions as well.
void text_drawer::clear_slot_rect() {
    rt::Renderer* r = renderer_of(game());
    const part_surface_node& s = *struct_info_draw;
    // White taken away leaves transparent black, whatever was drawn there before.
    r->set_blend_mode(rt::BlendMode::subtractive);
    r->draw_rectangle(s.x_shift, s.y_shift, s.x_shift + s.width, s.y_shift + s.height, rt::c_white, 1, false);
    r->set_blend_mode(rt::BlendMode::normal);
}

// The point of the slot that lands on the caption's x, y. For a slot 220 wide it is 10, 110 or 210
// from the left for left, centre or right.
void text_drawer::set_anchor() {
    draw_shift_x = halign == 0 ? inner_margin : halign == 2 ? surface_width - inner_margin : surface_width / 2;
    draw_shift_y = valign == 0 ? inner_margin : valign == 2 ? surface_height - inner_margin : surface_height / 2;
}

void text_drawer::init_text(int rerender) {
    rt::Renderer* r = renderer_of(game());
    if (r) r->shader_reset();
    is_text_render = renders_by_system(locale_check) ? 1 : 0;
    // A text set by the owner wins over string_name. Once looked up the text is kept, so a later
    // change of string_name alone has no effect.
    if (static_text.empty()) static_text = get_text(game(), string_name);
    // A held slot is redrawn where it is; without one there is nothing to redraw into.
    if (rerender == 1 && !struct_info_draw) rerender = 0;
    if (is_text_render == 1 && only_draw_text == 0) init_system_text(rerender);
    else init_bitmap_text(rerender);
    // Last, because both paths set the surface size the anchor is computed from.
    set_anchor();
}

void text_drawer::init_system_text(int rerender) {
    rt::Renderer* r = renderer_of(game());
    // The sprite is made once and reused, by a rerender too: a new text or symbol height shows
    // only after the old sprite is deleted.
    if (r && !r->sprites().exists(sprite_text)) {
        rt::SystemTextDef def;
        def.text = static_text;
        def.symbol_height = symbol_height;
        def.align = h_align(halign);
        def.underline = is_underscore != 0;
        def.max_width = max_width;
        sprite_text = r->sprite_from_text(def);
        sprite_text_width = text_render_get_width(game(), sprite_text);
        sprite_text_height = text_render_get_height(game(), sprite_text);
        line_count = r->system_text_lines(def);
    }
    if (rerender == 0) {
        surface_width = sprite_text_width + surface_border;
        surface_height = sprite_text_height + surface_border;
        if (!take_slot(surface_width, surface_height)) return;
    } else {
        // The held slot's size is fixed, as its neighbours are packed against it.
        surface_width = struct_info_draw->width;
        surface_height = struct_info_draw->height;
    }
    surface_parts* page = page_of(struct_info_draw);
    // surface_id is read here, after take_slot, because placing a slot can move the page to a
    // larger surface with another id.
    if (!r || !page || !r->surface_set_target(page->surface_id)) return;
    clear_slot_rect();
    const rt::Sprite* s = r->sprites().get(sprite_text);
    const part_surface_node& slot = *struct_info_draw;
    // The renderer's picture carries line spacing around the ink: centre the ink itself.
    double cx = slot.x_shift + slot.width / 2, cy = slot.y_shift + slot.height / 2;
    // bbox_right and bbox_bottom are inclusive, hence the + 1. With a box from 4 to 43 and an
    // origin of 30, the ink's centre is 24, 6 left of the origin, so cx moves 6 to the right.
    if (s && s->bbox_right >= s->bbox_left) {
        cx -= (s->bbox_left + s->bbox_right + 1) / 2.0 - s->xorigin;
        cy -= (s->bbox_top + s->bbox_bottom + 1) / 2.0 - s->yorigin;
    }
    if (s) {
        line_pitch = s->height / std::max(1.0, line_count);
        // The top of the whole sprite, spacing included, so it may be negative: an origin of 60
        // drawn at 50 in the slot gives -10.
        lines_top = cy - s->yorigin - slot.y_shift;
    }
    // The outline goes first, so that the text drawn next covers what falls on the glyphs.
    if (outline_width > 0) {
        outline_def o;
        o.x = cx;
        o.y = cy;
        o.colour = color_text;
        o.alpha = 1;
        o.line_width = outline_width * scale_draw_text;
        o.blur = false;
        o.line_colour = color_outline;
        o.line_alpha = outline_alpha;
        o.resolution = 1;
        o.roundness = 1;
        o.tolerance = 0.3;
        draw_sprite_outline(game(), sprite_text, o);
    }
    r->draw_sprite({sprite_text, 0, cx, cy, 1, 1, 0, color_text, 1});
    r->surface_reset_target();
}

void text_drawer::init_bitmap_text(int rerender) {
    rt::Renderer* r = renderer_of(game());
    const int fnt = bitmap_font(game(), only_draw_text != 0 ? 2 : static_cast<int>(font));
    double wrap = max_width;
    // The wrap width is in font units, before scaling: 35 / 53 is about 0.66, so a max_width of
    // 600 wraps at about 909. With manual parameters the owner's scale stands and max_width is
    // already in font units.
    if (set_manual_params == 0) {
        scale_draw_text = symbol_height / separation;
        wrap = max_width / scale_draw_text;
    }
    rt::TextSize size;
    if (r && fnt >= 0) size = r->fonts().measure(fnt, static_text, separation, wrap);
    // Shrinks the text as a whole and leaves the wrap alone, so the line breaks stay as measured.
    // At 800 units, scale 0.5 and a limit of 300, the width of 400 is too much and the scale
    // becomes 0.375.
    if (max_width_value != -1) {
        const double w = size.width * scale_draw_text;
        if (w > max_width_value) scale_draw_text = max_width_value * scale_draw_text / w;
    }
    line_count = std::max(1.0, std::round(size.height / std::max(1.0, separation)));
    line_pitch = separation * scale_draw_text;
    lines_top = inner_margin;
    if (rerender == 0) {
        surface_width = size.width * scale_draw_text + surface_border;
        surface_height = size.height * scale_draw_text + surface_border;
    } else {
        surface_width = struct_info_draw->width;
        surface_height = struct_info_draw->height;
    }
    if (rerender == 0 && !take_slot(surface_width, surface_height)) return;
    sd(game(), rt::Value(rt::ValueList{"surface_text", surface_width, surface_height}));

    surface_parts* page = page_of(struct_info_draw);
    if (!r || !page || !r->surface_set_target(page->surface_id)) return;
    clear_slot_rect();
    const part_surface_node& slot = *struct_info_draw;
    // The same point as the anchor's horizontal one, in page coordinates, so the aligned edge or
    // centre ends up on x.
    const double ax = slot.x_shift + (halign == 0   ? inner_margin
                                      : halign == 2 ? surface_width - inner_margin
                                                    : surface_width / 2);
    // Lines start at the top margin whatever valign is; valign moves the anchor alone.
    const double ay = slot.y_shift + inner_margin;
    if (is_underscore != 0) {
        const double ly = slot.y_shift + surface_height - 13;
        r->draw_line(slot.x_shift + 10, ly, slot.x_shift + surface_width - 10, ly, 3, color_text, 1);
    }
    rt::TextDraw t;
    t.font = fnt;
    t.text = static_text;
    t.halign = h_align(halign);
    t.valign = rt::VAlign::top;
    t.separation = separation;
    t.wrap_width = wrap;
    t.xscale = t.yscale = scale_draw_text;
    // Eight copies at the full width alone leave holes wherever the width passes a stroke
    // and its gap (the dots of "ü", "i", "ё"), so the ring is filled in from a pixel out.
    const double d = outline_width * scale_draw_text;
    // Rings lie at most a pixel apart: a width of 3.3 gives 4 rings, at 0.825, 1.65, 2.475 and
    // 3.3, of eight copies each.
    const int rings = std::max(1, static_cast<int>(std::ceil(d)));
    t.colour = color_outline;
    for (int k = 1; k <= rings; ++k) {
        const double e = d * k / rings;
        const double ox[8] = {-e, 0, e, e, e, 0, -e, -e}, oy[8] = {-e, -e, -e, 0, e, e, e, 0};
        for (int i = 0; i < 8; ++i) {
            t.x = ax + ox[i];
            t.y = ay + oy[i];
            r->draw_text(t);
        }
    }
    // The text itself comes last, over the copies that fill its inside with the outline colour.
    t.colour = color_text;
    t.x = ax;
    t.y = ay;
    r->draw_text(t);
    r->surface_reset_target();
}

void text_drawer::draw_generated_text() {
    if (!struct_info_draw) {
        init_text(0);
        return;
    }
    rt::Renderer* r = renderer_of(game());
    surface_parts* page = page_of(struct_info_draw);
    if (!r || !page) return;  // nothing to draw with, or a caption too large for any page
    if (!page->surface_exists()) {
        // The restore may move this slot within the page or to another one, so the page and place
        // read so far are stale; the next draw looks them up again.
        page->restore();
        return;
    }
    const part_surface_node& slot = *struct_info_draw;
    const double t = scale * draw_scale;
    rt::SurfaceDraw d;
    d.surface = page->surface_id;
    d.left = slot.x_shift;
    d.top = slot.y_shift;
    d.width = slot.width;
    d.height = slot.height;
    // The anchor is scaled like the picture, so it stays on x, y at any scale: a shift of 110 at
    // 0.625 puts the left edge 68.75 left of x.
    d.x = x - draw_shift_x * t * scale_w;
    d.y = y - draw_shift_y * t * scale_h;
    d.xscale = t * scale_w;
    d.yscale = t * scale_h;
    d.alpha = alpha;
    r->draw_surface(d);
}

// Measures the ink, without the spacing around it. A missing sprite counts as 0, which leaves a
// slot of the border alone.
double text_render_get_width(rt::Game& game, int sprite) {
    rt::Renderer* r = renderer_of(game);
    const rt::Sprite* s = r ? r->sprites().get(sprite) : nullptr;
    return s ? s->bbox_right - s->bbox_left : 0;
}

double text_render_get_height(rt::Game& game, int sprite) {
    rt::Renderer* r = renderer_of(game);
    const rt::Sprite* s = r ? r->sprites().get(sprite) : nullptr;
    return s ? s->bbox_bottom - s->bbox_top : 0;
}

void draw_text_set_parameters(rt::Game& game, int font, int halign, int valign) {
    rt::Graphics* g = game.service<rt::Graphics>();
    if (!g) return;
    g->font = bitmap_font(game, font);
    g->halign = halign == 0 ? rt::HAlign::left : halign == 2 ? rt::HAlign::right : rt::HAlign::center;
    g->valign = valign == 0 ? rt::VAlign::top : valign == 2 ? rt::VAlign::bottom : rt::VAlign::middle;
}

int bitmap_font(rt::Game& game, int n) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return -1;
    // A font named for n comes first; failing that, n is tried as the renderer's own number.
    const int named = r->fonts().find("font_" + std::to_string(n));
    return named >= 0 ? named : r->fonts().get(n) ? n : -1;
}

text_fit calculate_scale_and_maxW_text(rt::Game& game, std::string_view text, double separation,
                                       double box_width, double box_height, double max_scale) {
    text_fit fit;
    rt::Renderer* r = renderer_of(game);
    const int fnt = bitmap_font(game, 1);
    fit.wrap_width = box_width;
    if (!r || fnt < 0) return fit;
    auto measure = [&](double wrap) { return r->fonts().measure(fnt, text, separation, wrap); };
    // Half a line of overshoot in height is allowed.
    const double bh = box_height + separation * 0.5;
    // An empty text has no size: the largest scale stands.
    auto least = [&](const rt::TextSize& s, double height_factor) {
        double v = max_scale;
        if (s.height > 0) v = std::min(v, bh / s.height * height_factor);
        if (s.width > 0) v = std::min(v, box_width / s.width);
        return v;
    };
    // The first pass wraps at the unscaled box width, which gives more lines than a scale below 1
    // will need, so its height limit is doubled. For a 200 x 50 box and separation 50, a text 600
    // high gives 75 / 600 * 2 = 0.25 and a wrap of 800. If it then measures 780 x 150, the width
    // decides: 200 / 780, about 0.256.
    fit.scale = least(measure(box_width), 2);
    fit.wrap_width = box_width / fit.scale;
    // The wrap width is not recomputed from this scale: the line breaks must stay those just
    // measured.
    fit.scale = least(measure(fit.wrap_width), 1);
    return fit;
}
