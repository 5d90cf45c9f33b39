/*
 * Prepares a fresh Game for its run. setup_game copies the run's options into the game globals,
 * then has register_core add the classes and rooms, and hands back the number of the room to open,
 * or -1 when the requested one does not exist. The lambdas given to the rooms do nothing at
 * registration; they are stored as creation code. The globals are filled first because that code
 * reads them later, as the start room does with the build profile and the display size.
 */
#include "core/game_setup.h"
#include "vehicle/vehicle_classes.h"

#include "core/gfx_bridge.h"

#include "core/analytics.h"
#include "core/bench_object.h"
#include "core/blur_area_draw.h"
#include "core/castomize_button.h"
#include "core/castomize_decoration.h"
#include "core/curves.h"
#include "core/debug_gesture_activator.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/mediation.h"
#include "core/sound_manager.h"
#include "core/money_draw.h"
#include "core/mt_pool.h"
#include "core/start.h"
#include "core/surfaces_controller.h"
#include "core/touch_test_room.h"
#include "core/tween_manager.h"
#include "core/view.h"
#include "track/track_generation.h"
#include "track/track_setup.h"
#include "runtime/device/device.h"
#include "runtime/kernel/game.h"
#include "vehicle/race_setup.h"

namespace {

// An object without behaviour of its own (the unreachable room's marker).
class control : public rt::Instance {
    RT_OBJECT(control, rt::Instance)
};

rt::RoomDef room(int number, const char* name, double w, double h,
                 std::function<void(rt::Game&)> code) {
    rt::RoomDef r;
    r.number = number;
    r.name = name;
    r.width = w;
    r.height = h;
    r.creation_code = std::move(code);
    return r;
}

void add_rooms(rt::Game& game) {
    constexpr double w = 1280, h = 720;  // every room but the race room
    game.add_room(room(rm_race_2, "rm_race_2", 1433, 805, road_room_init));
    game.add_room(room(rm_main_menu, "rm_main_menu", w, h, [](rt::Game& g) {
        setup_view(g);
        sd(g, rt::Value(rt::ValueList{"room size", g.room_width(), g.room_height()}));
    }));
    game.add_room(room(rm_level_selector, "rm_level_selector", w, h, [](rt::Game& g) { setup_view(g); }));
    game.add_room(room(rm_game, "rm_game", w, h, [](rt::Game& g) {
        setup_view(g);
        globals_of(g).cam0_x = 0;
        g.create<control>(-100, -100, 100);
        // The device service is optional, so a run without one simply leaves power saving as it
        // was.
        if (rt::Device* d = g.service<rt::Device>()) d->set_power_save(false);
    }));
    game.add_room(room(rm_comics, "rm_comics", w, h, [](rt::Game& g) { setup_view(g); }));
    game.add_room(room(rm_save_editing, "rm_save_editing", w, h, [](rt::Game& g) { setup_view(g); }));
    game.add_room(room(rm_menu_debuger, "rm_menu_debuger", w, h, [](rt::Game& g) { setup_view(g); }));
    game.add_room(room(test_assembly_room, "test_assembly_room", w, h, [](rt::Game& g) { setup_view(g); }));
    game.add_room(room(rm_start, "rm_start", w, h, [](rt::Game& g) {
        g.random().randomize();
        setup_view(g);
        game_globals& gl = globals_of(g);
        double sw = 0, sh = 0;
        // The size test comes last because sw stays 0 until screen_size succeeds. A screen exactly
        // 1920 wide keeps the window as it is; on a wider one a display of 1280 by 720 would grow
        // to 1920 by 1080. setup_view has already used the old size, so it must run again after
        // the change.
        if (gl.desktop() && screen_size(g, sw, sh) && sw > 1920) {
            gl.display_width *= 1.5;
            gl.display_height *= 1.5;
            set_window_size(g, gl.display_width, gl.display_height);
            setup_view(g);
        }
        g.create<start>(g.room_width() / 2, g.room_height() / 2, -100);
    }));
}

}  // namespace

void register_core(rt::Game& game) {
    globals_of(game);
    curves_of(game);
    rt::ClassRegistry& c = game.classes();
    register_vehicle(c);
    c.add<start>();
    c.add<main_controller>();
    c.add<metrica_controller>();
    c.add<debug_gesture_activator>();
    c.add<control>();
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
    register_race(game);  // before the track, whose stand-ins fill only the gaps
    register_track(game);
    add_rooms(game);
    add_touch_test_room(game);
}

int setup_game(rt::Game& game, const app::Options& o) {
    game_globals& g = globals_of(game);
    g.profile = o.profile == app::Profile::android ? build_profile::android
                : o.profile == app::Profile::ios   ? build_profile::ios
                                                   : build_profile::desktop;
    // Both sizes must be positive to count: a width of 800 with a height of 0 changes neither.
    if (o.width > 0 && o.height > 0) {
        g.display_width = o.width;
        g.display_height = o.height;
    }
    if (o.room) g.room_override = *o.room;
    if (o.level) g.level_override = *o.level;
    register_core(game);
    // This check has to follow register_core, which adds the rooms it looks among. A negative
    // override means that none was asked for. A valid one stays in the globals, and the function
    // still returns rm_start.
    if (g.room_override >= 0 && !game.room_def(g.room_override)) {
        game.log().error("--room " + std::to_string(g.room_override) + ": no such room");
        return -1;
    }
    return rm_start;
}
