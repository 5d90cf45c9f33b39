/*
 * Makes the track's classes known to the game and ties level entry kinds to the code that builds
 * their objects. Classes added with a kind can be placed directly by a level entry, while those
 * added plainly are only known to the class registry at that point. It also supplies the function
 * that tells which texture groups the selected level can do without.
 */
#include "track/registration.h"

#include "track/back_wall.h"
#include "track/box_bonus.h"
#include "track/bridge_part.h"
#include "track/charachers_collect.h"
#include "track/special_charcher.h"
#include "track/timer_add_fly_sprite.h"
#include "track/climbPart.h"
#include "track/cliff.h"
#include "track/entry_makers.h"
#include "track/light_destroy_object.h"
#include "track/obstacle.h"
#include "track/paralax_decor.h"
#include "track/race_bonus.h"
#include "track/race_new_road.h"
#include "track/race_shelter.h"
#include "track/press.h"
#include "track/race_trash.h"
#include "track/rotate_platform.h"
#include "track/sp_dirt.h"
#include "track/sp_sensor.h"
#include "track/static_barn.h"
#include "track/sprite_particles.h"
#include "track/springboard.h"
#include "track/static_bridge_one_part.h"
#include "track/track_bridges.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/room_textures.h"
#include "track/level_pattern.h"
#include "runtime/data/files.h"
#include "runtime/kernel/game.h"
#include "runtime/kernel/log.h"

#include <algorithm>

namespace {

// The set pieces' own texture groups, each with the entry kinds drawn from it.
struct set_piece_group {
    std::string_view group;
    // A new entry kind that draws from one of these groups must be listed here; otherwise a level
    // using only that kind would have the group left out.
    std::initializer_list<std::string_view> kinds;
};
// Returns the groups of which the selected level has no entry kind at all. One kind is enough to
// keep a group: a level with "press" but no "barn" gives just "Barn". An empty result leaves
// nothing out, which is also the answer without a file service.
std::vector<std::string_view> level_groups_left_out(rt::Game& game) {
    static const set_piece_group groups[] = {
        {"Barn", {"barn"}},
        {"StaticBridge", {"bridges", "bridge_one_part", "one_part_beam_support", "springboard", "springboard_rock",
                          "rotate_platform", "press", "dirt"}},
    };
    const rt::Files* files = game.service<rt::Files>();
    if (!files) return {};
    // The race reads the level again and reports what is wrong with it; this look stays quiet.
    rt::Log quiet;
    quiet.set_sink([](rt::Log::Level, std::string_view) {});
    const rt::Value level = patterns_load_map(*files, quiet, globals_of(game).level_selected);
    const rt::ValueMap* entries = level.map_ptr();
    // A level that cannot be read is raced with everything loaded.
    if (!entries || entries->size() == 0) return {};
    std::vector<std::string_view> out;
    for (const set_piece_group& g : groups)
        if (std::none_of(g.kinds.begin(), g.kinds.end(), [&](std::string_view k) { return entries->contains(k); }))
            out.push_back(g.group);
    // The views point to string literals, so they stay valid after the return.
    return out;
}

}  // namespace

void register_track(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<back_wall>();
    c.add<baks_bouncing_platform>();
    c.add<charachers_collect>();
    c.add<race_bonus>();
    c.add<special_charcher>();
    add_entry_class<box_bonus>(game, "bonuses");
    c.add<timer_add_fly_sprite>();
    add_entry_class<cliff>(game, "cliff");
    c.add<climbPart>();
    c.add<light_destroy_object>();
    add_entry_class<obstacle>(game, "obstacles");
    c.add<paralax_decor>();
    c.add<sprite_particles>();
    add_entry_class<race_trash>(game, "trash");
    add_entry_class<race_new_road>(game, "roads");
    add_entry_class<race_shelter>(game, "finish");
    c.add<track_generation>();
    add_named_entry_makers(game);
    c.add<bridge_part>();
    c.add<bridge_sensor>();
    // Bridge entries go through a free function instead of a maker belonging to one class.
    set_entry_maker(game, "bridges", &make_bridge_entry);
    add_entry_class<static_bridge_one_part>(game, "bridge_one_part");
    c.add<deactivate_one_bridge_part>();
    add_entry_class<static_bridge_one_part_beam_support>(game, "one_part_beam_support");
    add_entry_class<springboard>(game, "springboard");
    add_entry_class<springboard_rock>(game, "springboard_rock");
    add_entry_class<rotate_platform>(game, "rotate_platform");
    add_entry_class<press>(game, "press");
    c.add<press_head>();
    add_entry_class<sp_dirt>(game, "dirt");
    add_entry_class<sp_sensor>(game, "sensor");
    add_entry_class<static_barn>(game, "barn");
    // Hands over the function, not its result, so level_selected is read when the function is
    // called rather than at registration.
    set_race_groups_left_out(game, level_groups_left_out);
}
