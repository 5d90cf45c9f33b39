// The pressed-in look of the jump and fire buttons: a skeleton posed at the button's press
// frame (animation "down", skin "default"). Without a usable skeleton the button keeps its
// sprite frames, which show the same press at full size; that is logged once.
#pragma once

#include <string_view>

namespace rt {
class Game;
}

struct button_skeleton_def {
    std::string_view name;  // the skeleton's name in the skeleton system
    std::string_view file;  // its file in the bundle
};

// The skeleton's number, or -1 (logged once) when there is no skeleton system, the file does
// not load, a page picture is missing, or it lacks animation "down" or skin "default".
int button_skeleton_load(rt::Game& game, const button_skeleton_def& def);

// Draws the skeleton's "down" at `frame` with its root at (x, y); false when the skeleton is
// not there to draw (the caller falls back to its sprite).
bool button_skeleton_draw(rt::Game& game, int skeleton, double frame, double x, double y, double scale);
