/*
 * Draws one caption in the debug font with its middle on the given point, through the game's
 * renderer. While the game has no renderer, the call draws nothing.
 */
#include "devtools/debug_text.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/renderer.h"

void draw_debug_text(rt::Game& game, double x, double y, std::string_view text, double scale, int colour,
                     double alpha) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return;
    rt::TextDraw t;
    t.font = r->fonts().find("fnt_debug");
    t.text = text;
    t.x = x;
    t.y = y;
    t.halign = rt::HAlign::center;
    t.valign = rt::VAlign::middle;
    t.xscale = t.yscale = scale;
    t.colour = colour;
    t.alpha = alpha;
    r->draw_text(t);
}
