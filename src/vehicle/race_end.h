// The truck's side of a race's end: the finish approach and run into the shelter, the stars
// and the prize, the loss sequence of a wreck or a time-out, and the black end overlay. The
// truck calls these from its own events.
#pragma once

#include <string>

class truckRace_;

// End update, once the race runs: within 400 px of the shelter the truck slows, the race
// buttons and the HUD go, and the finish run begins.
void race_finish_approach(truckRace_& truck);
// Normal update: the finish run into the shelter, the fade and the finish.
void race_finish_run(truckRace_& truck);
// GUI draw end: the black overlay and, once the race is lost, the loss sequence.
void race_end_gui(truckRace_& truck);

// Stars of a finished race: on a level with citizens to rescue (placed > 0) by the rescued
// count, else by the destroyed share. -1 is a failed rescue.
int race_stars(double destroyed_share, bool rescue_level, double placed, double rescued);
// Destroyed things over generated obstacles; a level without obstacles counts as all done.
double race_destroyed_share(double destroyed, double obstacles);
