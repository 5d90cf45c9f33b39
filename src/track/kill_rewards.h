// Kill rewards: what the player destroyed in this race, as two parallel global lists (the icon
// of each kill and its price in coins), and the price of a kill by kind, level and grade.
#pragma once

#include <string_view>

namespace rt {
class Game;
}

// Coins for one kill on the level being raced: kind "obstacle" (by its grade 1 to 5), "drone"
// or "robot" (the grade does not matter to them). An unknown kind pays nothing.
double obstacle_cost(rt::Game& game, double grade, std::string_view kind);

// Appends one kill: its icon to `list_destroyed_object` and its price to
// `list_destroyed_object_cost`, together, so the lists never differ in length.
void add_kill_reward(rt::Game& game, std::string_view icon, double price);

// Destruction records for the robot's comments: [kind, frames to live] appended to
// `list_events_for_show_robot` (kind 0 ordinary, 1 exploding, 2 big explosion). Frames below 0
// stand for one second of frames.
void add_event_destroying_objects(rt::Game& game, int kind, double frames = -1);
