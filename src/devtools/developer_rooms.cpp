/*
 * Sets up the room that shows the garage scene alone, and tells which rooms are kept for
 * developers.
 */
#include "devtools/developer_rooms.h"

#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/view.h"
#include "garage/main_draw_garage.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

void menu_debuger_room_init(rt::Game& game) {
    setup_view(game);
    rt::WorldDef world;
    world.pixel_to_metre = 0.016;
    world.gravity_x = 0;
    world.gravity_y = 31;
    // At a room speed of 60 this asks for 180 physics updates a second.
    world.updates_per_second = 3 * game.room_speed();
    rt::physics_world_create(game, world);
    const game_globals& g = globals_of(game);
    // Placed at the centre of the view, read after setup_view.
    game.create<main_draw_garage>(g.view_delta_w + g.view_width / 2, g.view_delta_h + g.view_height / 2, 0);
}

bool is_developer_room(int room) {
    return room == rm_level_selector || room == rm_save_editing || room == rm_menu_debuger ||
           room == test_assembly_room;
}
