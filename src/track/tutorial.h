// The first races' tutorial, which unlocks the race buttons one at a time and stops the world
// until the player presses the new one, and the robot's remarks on bursts of destruction.
// Both run in the race-room controller's end step (tutorial.cpp).
#pragma once

#include "runtime/data/value.h"

namespace rt {
class Game;
class Instance;
}

// Where each learning stage is left for the next one: six rows [x, y].
rt::Value tutorial_stage_rows();

// Makes `button` the only pressable instance and points the spotlight and the hand at the
// place it was created.
void init_button_with_help(rt::Game& game, rt::Instance& button);

// The robot's comment lines, before shuffling.
inline constexpr const char* simple_voice_lines[] = {"blow_0", "blow_1", "blow_4", "blow_5", "blow_6",
                                                     "blow_7", "blow_8", "blow_9", "blow_11"};
inline constexpr const char* explosion_voice_lines[] = {"blow_2", "blow_3", "blow_15", "blow_16", "blow_17"};
