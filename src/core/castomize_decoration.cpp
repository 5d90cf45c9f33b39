/*
 * Draws a picture through its handlers, or plainly in the one pass that draw_in_gui picks when
 * that pass's handler call returns false.
 */
#include "core/castomize_decoration.h"

#include "runtime/gfx/graphics.h"

void castomize_decoration::declare_fields(rt::Fields<castomize_decoration>& f) {
    f.add("draw_in_gui", &castomize_decoration::draw_in_gui);
}

namespace {
void draw_plain(castomize_decoration& d) {
    if (rt::Graphics* gfx = d.game().service<rt::Graphics>()) gfx->draw_instance(d);
}
}  // namespace

void castomize_decoration::on_draw() {
    if (!draw_handler(*this) && !draw_in_gui) draw_plain(*this);
}

void castomize_decoration::on_gui_draw() {
    if (!draw_gui_handler(*this) && draw_in_gui) draw_plain(*this);
}

void castomize_decoration::on_timer(int n) {
    // Timers other than 0 have no handler and are ignored.
    if (n == 0) alarm_0_handler(*this);
}
