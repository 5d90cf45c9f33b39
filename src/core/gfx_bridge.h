// Where the game core meets the drawing runtime: the renderer when one is attached, and
// quiet no-ops when none is (unit tests, a headless run without drawing).
#pragma once

#include <string_view>

namespace rt {
class Game;
class Instance;
class Renderer;
}

rt::Renderer* renderer_of(rt::Game& game);
// Camera 0: the room rectangle drawn into the application surface.
void set_camera_view(rt::Game& game, double x, double y, double width, double height);
// The desktop window's size, and the size of the screen it is on (false without a screen).
void set_window_size(rt::Game& game, double width, double height);
bool screen_size(rt::Game& game, double& width, double& height);
// Display, application surface and GUI sizes.
void fit_display(rt::Game& game, double display_w, double display_h, double surface_w,
                 double surface_h, double gui_w, double gui_h);
// Tells the renderer which groups keep full texels and which go up halved; every prefetch and
// room change does.
void choose_page_texels(rt::Renderer& r);
void prefetch_texture_group(rt::Game& game, std::string_view group);
// The instance's sprite, frame 0, where it stands and turned by its angle, unscaled.
void draw_own_frame(rt::Instance& self);
// Index of the named sprite, or -1 without a renderer.
int sprite_named(rt::Game& game, std::string_view name);
