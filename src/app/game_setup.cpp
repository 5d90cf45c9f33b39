#include "app/game_setup.h"

#include "combat/registration.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/record_file.h"
#include "core/registration.h"
#include "core/room_textures.h"
#include "core/save_map.h"
#include "core/start.h"
#include "core/touch_test_room.h"
#include "core/view.h"
#include "devtools/configurator_controller.h"
#include "devtools/developer_rooms.h"
#include "devtools/lvl_selector_controller.h"
#include "devtools/map_bool_save_editor.h"
#include "devtools/registration.h"
#include "garage/car_tables.h"
#include "garage/registration.h"
#include "localisation/registration.h"
#include "runtime/anim/room_layout.h"
#include "runtime/data/files.h"
#include "runtime/data/map_file.h"
#include "runtime/data/safe_file.h"
#include "runtime/device/device.h"
#include "runtime/kernel/game.h"
#include "screens/comics.h"
#include "screens/main_menu_controll.h"
#include "screens/registration.h"
#include "track/registration.h"
#include "track/track_generation.h"
#include "vehicle/registration.h"

#include <cstdio>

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
    game.add_room(room(rm_main_menu, "rm_main_menu", w, h, main_menu_room_init));
    game.add_room(room(rm_level_selector, "rm_level_selector", w, h, level_selector_room_init));
    game.add_room(room(rm_game, "rm_game", w, h, [](rt::Game& g) {
        setup_view(g);
        globals_of(g).cam0_x = 0;
        g.create<control>(-100, -100, 100);
        if (rt::Device* d = g.service<rt::Device>()) d->set_power_save(false);
    }));
    // The comic pictures are drawn for a 1024 x 575 page.
    game.add_room(room(rm_comics, "rm_comics", 1024, 575, comics_room_init));
    game.add_room(room(rm_save_editing, "rm_save_editing", w, h, save_editing_room_init));
    game.add_room(room(rm_menu_debuger, "rm_menu_debuger", w, h, menu_debuger_room_init));
    game.add_room(room(test_assembly_room, "test_assembly_room", w, h, assembly_room_init));
    game.add_room(room(rm_start, "rm_start", w, h, [](rt::Game& g) {
        g.random().randomize();
        setup_view(g);
        game_globals& gl = globals_of(g);
        double sw = 0, sh = 0;
        if (gl.desktop() && screen_size(g, sw, sh) && sw > 1920) {
            gl.display_width *= 1.5;
            gl.display_height *= 1.5;
            set_window_size(g, gl.display_width, gl.display_height);
            setup_view(g);
        }
        g.create<start>(g.room_width() / 2, g.room_height() / 2, -100);
    }));
    game.add_room(room(rm_touch_test, "rm_touch_test", w, h, touch_test_room_init));
}

// The first bundle table the game cannot do without that is unusable, as one line naming
// the file; empty when all of them are sound. Without them a player would wait on a truck
// with no body or a map that never opens.
std::string unusable_bundle_table(rt::Game& game) {
    std::vector<std::string> problems;
    const std::string cars = load_text_file(game, "car_tables.json");
    if (cars.empty()) problems.push_back("car_tables.json: missing or empty");
    else car_tables_from_text(cars, &problems);
    if (!problems.empty()) return problems.front();
    const rt::Files* files = game.service<rt::Files>();
    if (!files) return {};
    auto lookup = [&game](std::string_view name) { return sprite_named(game, name); };
    const std::optional<rt::RoomLayout> layout =
        rt::load_room_layout(files->paths().bundle.string(), main_menu_layout_file, lookup, game.log());
    if (!layout) return std::string(main_menu_layout_file) + ": not a readable room layout (the log says why)";
    const rt::RoomLayer* shelters = layout->find_layer(main_menu_shelters_layer);
    bool any = false;
    for (const rt::LayerElement& e : shelters ? shelters->elements : std::vector<rt::LayerElement>{})
        any = any || e.is_sprite();
    if (!any) return std::string(main_menu_layout_file) + ": no shelter in the layer \"" + main_menu_shelters_layer + "\"";
    return {};
}

}  // namespace

std::vector<std::string> first_room_texture_groups(rt::Game& game, const app::Options& o) {
    // Phones start behind a logo (and Android's bundle is not copied yet): nothing to win there.
    if (o.room || o.profile != app::Profile::desktop) return {};
    const rt::Files* files = game.service<rt::Files>();
    if (!files) return {};
    // Only a look: the save is read properly, with its recovery, by the start-up. A save that
    // cannot be read here counts as a fresh one (the map draws the comic's groups too).
    bool comic = true;
    const std::optional<std::string> bytes =
        rt::read_file(files->paths().save / save_file_name, rt::max_map_file_bytes);
    if (bytes)
        if (const rt::MapFileDecode d = rt::map_file_decode(*bytes); d && d.value->is_map())
            comic = d.value->get("show_comics").num() == 0;
    std::vector<std::string> out;
    for (std::string_view g : room_texture_groups(comic ? rm_comics : rm_main_menu)) out.emplace_back(g);
    return out;
}

void register_game(rt::Game& game) {
    register_core(game);
    game.classes().add<control>();
    register_localisation(game);
    register_vehicle(game);  // before the track, whose stand-ins fill only the gaps
    register_track(game);
    register_garage(game);
    register_combat(game);
    register_screens(game);
    register_devtools(game);
    add_rooms(game);
}

int setup_game(rt::Game& game, const app::Options& o) {
    game_globals& g = globals_of(game);
    g.profile = o.profile == app::Profile::android ? build_profile::android
                : o.profile == app::Profile::ios   ? build_profile::ios
                                                   : build_profile::desktop;
    if (o.width > 0 && o.height > 0) {
        g.display_width = o.width;
        g.display_height = o.height;
    }
    g.developer = o.dev;
    if (o.world_scale) g.world_scale = *o.world_scale;
    if (o.room) g.room_override = *o.room;
    if (o.level) g.level_override = *o.level;
    register_game(game);
    if (const std::string bad = unusable_bundle_table(game); !bad.empty()) {
        game.log().error(bad + "; the game cannot start");
        std::fprintf(stderr, "game: %s; the game cannot start\n", bad.c_str());
        return -1;
    }
    if (g.room_override >= 0 && !game.room_def(g.room_override)) {
        game.log().error("--room " + std::to_string(g.room_override) + ": no such room");
        return -1;
    }
    if (is_developer_room(g.room_override) && !o.dev) {
        game.log().error("--room " + std::to_string(g.room_override) + ": a developer room; it needs --dev");
        return -1;
    }
    // The start room sends the run on to the room asked for: asked for itself, it would loop.
    if (g.room_override == rm_start) {
        game.log().error("--room " + std::to_string(rm_start) + ": the start room cannot be entered directly");
        return -1;
    }
    return rm_start;
}
