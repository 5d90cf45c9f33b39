// The garage's words and pointers: which panels the help hand points at and which robot line
// is queued when the player has coins to spend, and the few calls the Start press makes to
// the robot and the help pointers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rt {
class Game;
}
class frame_upgrade;

struct garage_hint_plan {
    std::vector<frame_upgrade*> panels;  // pointed at, in GUI coordinates
    std::string line_folder, line;       // the robot line, "" for none
    bool clear_queue = false;
    bool wheels_hint = false;            // the once-per-run wheels hint (sets its save key)
};

// What the hints of one garage visit are, from the panels and the save map now.
garage_hint_plan plan_purchase_hints(rt::Game& game);
// Plans and gives them: hand after half a second at angle 138, the robot line, the save key.
void run_purchase_hints(rt::Game& game);

// The robot's queue emptied; the line it speaks ends on the next frame.
void robot_clear_queue(rt::Game& game);
// Queues "voiceover/<folder>/<language>/<line>" on the race room's robot.
void robot_say(rt::Game& game, const std::string& folder, const std::string& line,
               std::function<void()> on_start = {}, bool clear_queue = false);
// The help hand at a GUI point, appearing after half a second, turned by `angle` degrees.
void point_help_gui(rt::Game& game, double x, double y, double angle = 0);
// Every spotlight fades out and every help hand goes.
void remove_help_pointers(rt::Game& game);
