// Fitting camera 0 and the GUI layer to the display, and the room helpers built on it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace rt {
class Game;
}

struct view_fit {
    double x = 0, y = 0, width = 0, height = 0;
};
// The view for a display of that size over a room of that size: the room's whole height or
// width, never cropped, centred on the room.
view_fit fit_view(double display_w, double display_h, double room_w, double room_h);

// Fits camera 0, the application surface and the GUI layer; writes the view globals.
void setup_view(rt::Game& game);
// The window was resized: fits the view again for the new display size as at room start, and
// moves the GUI buttons with the edge (or the centre) they were placed from.
void refit_view(rt::Game& game, double display_w, double display_h);
// Room position -> GUI position through camera 0.
std::array<double, 2> standard_coords_to_GUI(rt::Game& game, double x, double y);
// The point lies within the camera rectangle shrunk by m on every side, edges included.
bool check_object_in_camera(rt::Game& game, double x, double y, double m);
void room_goto_f(rt::Game& game, int room);
// Prefetches the n-th of the named texture groups; nothing when n is past the names.
void texture_prefetch_groups(rt::Game& game, const std::vector<std::string_view>& names, int n);
