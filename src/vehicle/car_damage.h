// The one way health leaves the truck, and the one way a repair token brings it back.
#pragma once

namespace rt {
class Game;
}

// Takes the amount (a fraction of full health) off `health_precent` and shows it as a
// floating damage number; nothing while the shield is up or in god mode.
void set_damage_car(rt::Game& game, double amount);
// Adds the amount (clamped to 0..1) to `health_precent`, never above 1.
void added_health_car(rt::Game& game, double amount);
