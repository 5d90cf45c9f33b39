// The race room's overlays over the picture: the red damage flash, the dimmed backdrop behind
// the pause menu, the coin counter, the floating damage numbers and the developer overlays.
// track_generation draws them (race_overlays.cpp); these are the rules they follow.
#pragma once

#include <string>

namespace rt {
class Game;
}

// The damage numbers' colours (blue in the high byte), from a light hit to a heavy one.
inline constexpr int damage_number_colours[5] = {390911, 767715, 105722, 744931, 863227};
// Which of them a lost health fraction shows in.
int damage_number_colour(double amount);
// The text of a lost health fraction: thousandths, rounded.
std::string damage_number_text(double amount);
// The size of a number at animation size k.
double damage_number_scale(double amount, double k);

// The red flash's frame: the strength eases to its target, and a target once nearly reached
// falls back to 0 so that the flash fades out again.
void vignette_step(rt::Game& game);

// The pause backdrop, the once-a-frame dimmed copy of the race behind the pause menu.
inline constexpr const char* vignette_shader = "shd_vinyetka";
