/*
 * Builds a room with one centred GUI button whose release handler adds one to a global counter, so
 * releases can be read from outside the button.
 */
#include "core/touch_test_room.h"

#include "core/castomize_button.h"
#include "core/game_globals.h"
#include "core/view.h"
#include "runtime/gfx/graphics.h"

void touch_test_room_init(rt::Game& g) {
    // Has to run first: it writes the view size that centres the button.
    setup_view(g);
    g.globals().set("touch_test_releases", 0.0);
    const game_globals& glob = globals_of(g);
    auto* b = g.create<castomize_button>(glob.view_width / 2, glob.view_height / 2, -10);
    if (rt::Graphics* gfx = g.service<rt::Graphics>()) b->sprite_index = gfx->sprite("spr_start_button");
    b->mt_gui = true;
    b->draw_in_gui = true;
    b->left_released_handler = [](castomize_button& self) {
        rt::Globals& gl = self.game().globals();
        gl.set("touch_test_releases", gl.num("touch_test_releases") + 1);
    };
}
