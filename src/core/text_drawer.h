// text_drawer: the one caption component. Its owner sets the style fields, calls init_text once
// (the text is rendered into a slot of the text-surface atlas: with a bitmap font for the
// languages the fonts cover, else through the system text renderer, shaped and right to left)
// and then calls draw_generated_text every frame, which draws that slot scaled and anchored.
#pragma once

#include "core/surface_rectangle_packing.h"
#include "runtime/kernel/game.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class text_drawer : public rt::Instance, public surface_owner {
    RT_OBJECT(text_drawer, rt::Instance)
public:
    std::string string_name;
    std::string static_text;
    std::string locale_check;  // the language that picks the rendering path; `local` at creation
    double is_text_render = 0;
    double only_draw_text = 0;  // 1: the bitmap path with font 2 in any language (numbers)
    double font = 1;
    double symbol_height = 35;
    double separation = 53;
    double scale_draw_text = 35.0 / 53.0;
    double set_manual_params = 0;
    double max_width = 600;
    double max_width_value = -1;
    double halign = 1;  // 0 left, 1 centre, 2 right
    double valign = 1;  // 0 top, 1 centre, 2 bottom
    double outline_width = 0;
    int color_text = 0xFFFFFF;
    int color_outline = 0;
    double outline_alpha = 1;
    double is_underscore = 0;
    double surface_border = 20;
    double surface_width = 1, surface_height = 1;
    int sprite_text = -1;
    double sprite_text_width = 1, sprite_text_height = 1;
    slot_ref struct_info_draw;
    double draw_shift_x = 0, draw_shift_y = 0;
    // The rendered lines in the slot: line i spans rows lines_top + i * line_pitch and one
    // pitch down from the slot's top (surface pixels), so a clip can keep to whole lines.
    double line_count = 1;
    double line_pitch = 1;
    double lines_top = 0;
    double scale = 1;
    double draw_scale = 1;
    double scale_w = 1, scale_h = 1;
    double alpha = 1;
    double draw_in_gui = 0;
    std::function<void(text_drawer&)> step_handler;

    static void declare_fields(rt::Fields<text_drawer>& f);

    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_room_end() override;
    void on_draw() override;
    void on_gui_draw() override;

    // rerender 0 takes a new slot; 1 draws into the held one, at its place and size.
    void init_text(int rerender = 0) override;
    const part_surface_node* held_slot() const override { return struct_info_draw.get(); }
    void draw_generated_text();
    // Renders 1.6 times larger and draws 1.6 times smaller: the same size, finer glyphs.
    void upscale_text();

    // Is `code` drawn by the system text renderer (not a bitmap-font language)?
    bool renders_by_system(std::string_view code) const;

private:
    void init_system_text(int rerender);
    void init_bitmap_text(int rerender);
    bool take_slot(double w, double h);
    void clear_slot_rect();
    void set_anchor();
};

// Bounding-box width and height of a sprite (the system renderer's text).
double text_render_get_width(rt::Game& game, int sprite);
double text_render_get_height(rt::Game& game, int sprite);
// The font and the two alignments the drawing state uses from now on.
void draw_text_set_parameters(rt::Game& game, int font, int halign, int valign);

// The renderer's number of bitmap font `n` (font_0, font_1, ...); -1 without one.
int bitmap_font(rt::Game& game, int n);

// Fits a text into a box with font 1: [scale, wrap width in font units].
struct text_fit {
    double scale = 0.5;
    double wrap_width = 0;
};
text_fit calculate_scale_and_maxW_text(rt::Game& game, std::string_view text, double separation,
                                       double box_width, double box_height, double max_scale = 0.5);
