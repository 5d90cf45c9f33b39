/*
 * Asks for the game's globals and curves, then enters the core's object classes in its class
 * registry.
 */
#include "core/registration.h"

#include "core/analytics.h"
#include "core/bench_object.h"
#include "core/blur_area_draw.h"
#include "core/castomize_button.h"
#include "core/castomize_decoration.h"
#include "core/curves.h"
#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/mediation.h"
#include "core/money_draw.h"
#include "core/mt_pool.h"
#include "core/sound_manager.h"
#include "core/start.h"
#include "core/surfaces_controller.h"
#include "core/tween_manager.h"
#include "runtime/kernel/game.h"

void register_core(rt::Game& game) {
    globals_of(game);
    curves_of(game);
    // Taken by reference, so the additions land in the game's own registry. A new core class needs
    // a line here before rooms or layouts can name it.
    rt::ClassRegistry& c = game.classes();
    c.add<start>();
    c.add<main_controller>();
    c.add<metrica_controller>();
    c.add<sound_manager>();
    c.add<mtPool>();
    c.add<blur_area_draw>();
    c.add<castomize_button>();
    c.add<castomize_decoration>();
    c.add<digits_drawer>();
    c.add<bench_object>();
    c.add<surfaces_controller>();
    c.add<tween_manager>();
    c.add<mediation>();
}
