// Drawing helpers that several screens share: outlined sprites and digits, run-time sprites
// cached for the length of a room, colour blends and work over an instance's child instances.
#pragma once

#include "runtime/data/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Game;
class Instance;
}  // namespace rt

inline constexpr int c_white24 = 16777215;

// Where and how draw_sprite_outline places the sprite; `of` takes the instance's own values.
struct outline_def {
    double x = 0, y = 0, xscale = 1, yscale = 1, rotation = 0;
    int colour = c_white24;
    double alpha = 1;
    double line_width = 10;
    bool blur = true;
    double blur_level = 2;
    int line_colour = c_white24;
    double line_alpha = 1;
    double resolution = 1;
    double roundness = 1;
    double tolerance = 0;

    static outline_def of(const rt::Instance& inst);
};

// Frame 0 of the sprite with an outline around it. Without blur only the outline ring is drawn
// (the caller draws the sprite over it). Makes and frees two or three render surfaces: meant
// for one-off drawing into a kept surface, not for every frame.
void draw_sprite_outline(rt::Game& game, int sprite, const outline_def& d);

struct outline_sprite_def {
    double width = -1, height = -1;  // both, or the sprite's own size
    double line_width = 10;
    bool blur = true;
    double blur_level = 2;
    int background_colour = 4473924;
    double background_alpha = 1;
    int line_colour = c_white24;
    double line_alpha = 1;
    double resolution = 1;
    double roundness = 1;
    double tolerance = 0;
};
// A new sprite: the silhouette in the background colour with an outline, origin at its centre,
// deleted at the end of the room. -1 when the sprite does not exist.
int outline_sprite_get(rt::Game& game, int sprite, const outline_sprite_def& d = {});

// The frame eight times in the outline colour, shifted by the outline width, then the frame
// itself; no outline below a width of 1.
struct outline_t_def {
    double frame = 0, x = 0, y = 0, xscale = 1, yscale = 1, rotation = 0;
    int colour = c_white24;
    double alpha = 1;
    double outline_width = 0;
    int outline_colour = 0;
    double outline_alpha = 1;
};
void draw_outline_t(rt::Game& game, int sprite, const outline_t_def& d);

// A new sprite, or -1 when the sprite does not exist. Without a width: the sprite's bounding
// box (5 pixels taller) with the origin at the centre, and the source is deleted. With one:
// that size, the frame drawn at `scale`, the origin in the same place; the source stays.
int sprite_resize(rt::Game& game, int sprite, double width = -1, double height = -1, double scale = -1);

struct load_sprite_def {
    std::optional<double> xorigin, yorigin;  // both given, or the centre
    int frames = 0;
    bool relative = false;  // the origin as fractions of the size
};
// The sprite cached under `cache_name` while it exists, else the picture loaded from the
// bundle file (and cached, deleted at room end). A file that does not load gives the
// placeholder picture.
int load_sprite(rt::Game& game, std::string_view cache_name, std::string_view file,
                const load_sprite_def& d = {});
inline constexpr std::string_view placeholder_sprite = "spr_placeholder";

int color_blend(int c1, int c2, double t);
int color_blend_ext(double r1, double g1, double b1, double r2, double g2, double b2, double t);

// The instance's `list_childs`, depth first: each child's own children before the child.
void draw_childs_objects(rt::Instance& inst);
void childs_objects_set_data(rt::Instance& inst, std::string_view field, const rt::Value& value);

void surface_safe_delete(rt::Game& game, int surface);
void sprite_safe_delete(rt::Game& game, int sprite);
// Sets the skeletal animation only when it is not the current one (no restart).
void skeleton_animation_set_unique(rt::Instance& inst, std::string_view animation);
// The skeleton named `name`, read from the bundle's skeletons/NAME.json the first time it is
// asked for; -1 without skeletons or when the file is unusable (logged once).
int skeleton_named(rt::Game& game, std::string_view name);

// Queues a run-time sprite for deletion at the end of the room.
void load_res_add(rt::Game& game, int sprite);
