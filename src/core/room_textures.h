// Which texture groups each room draws. A room's groups are put into video memory before it
// draws, and the groups no room ahead draws are let go, so that a race does not carry the map's
// pages and the map does not carry the road's.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace rt {
class Game;
}

// The groups the room draws, in the start-up prefetch's order. Rooms without a list of their
// own (the developer rooms) draw from any group.
std::vector<std::string_view> room_texture_groups(int room);
// Of those, the ones the room draws in its first frames: loaded as the room is entered. The
// race room's others come one a frame through main_controller's race prefetch while the
// garage shows.
std::vector<std::string_view> room_entry_texture_groups(int room);
// The room is being entered, before its creation code (which may already draw into surfaces):
// frees the groups it does not draw and loads its entry groups.
void room_textures_enter(rt::Game& game, int room);
// The map and the comic lead to the race: its entry pages are read on other threads while
// they show, so that entering it only uploads them.
void room_textures_read_next_room(rt::Game& game, int room);
// From now on every room change calls room_textures_enter, and a few frames
// later room_textures_read_next_room; once per run.
void follow_room_textures(rt::Game& game);

// The race groups the level about to be raced draws nothing from (the groups of set pieces it
// does not place): the race room neither reads nor loads them. Set once by the track; without
// it the race loads every group.
using race_groups_left_out_fn = std::function<std::vector<std::string_view>(rt::Game&)>;
void set_race_groups_left_out(rt::Game& game, race_groups_left_out_fn fn);
// The group is one the room being raced leaves out.
bool texture_group_left_out(rt::Game& game, std::string_view group);
