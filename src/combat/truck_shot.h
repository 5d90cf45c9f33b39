// A bullet of an enemy into one of the truck's panels: the drones' and the gun towers' shots
// land the same way (a spark and the hit sound always; under the shield only a ripple, else
// the damage, the red flash, a push and a bullet hole).
#pragma once

namespace rt {
class Game;
}
class car_parts;

struct truck_shot {
    double damage = 0;           // the health fraction an unshielded hit takes
    bool loosen_tar_balls = false;  // an unshielded hit may shake stuck tar balls off
};

// Returns whether the shield took the hit.
bool shoot_truck_part(rt::Game& game, car_parts& part, const truck_shot& shot);
