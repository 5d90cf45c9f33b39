// The obstacle classes by sprite: grade, fragility, static or loose, how it explodes and what
// it sounds like when it breaks; and the four pieces each gun-tower base carries.
#pragma once

#include <string_view>
#include <vector>

enum class obstacle_explosion { none, gas, tower };

struct obstacle_class {
    int grade = 1;
    double coef_destroying = 1;  // the obstacle's share of a hit; the truck takes the rest
    bool is_static = false;
    obstacle_explosion explosion = obstacle_explosion::none;
    const char* break_sound = nullptr;  // none: it breaks silently
    int static_obstacle_type = -1;      // the ram class of a tower base
};

// The class of an obstacle sprite; a sprite outside the table keeps the defaults above.
obstacle_class obstacle_class_of(std::string_view sprite);
// Every sprite of the table, in table order.
const std::vector<std::string_view>& obstacle_sprites();

struct tower_piece {
    const char* sprite;
    double x, y;        // offset in sprite pixels, times the base's scale
    double depth;       // added to the base's depth
    bool main_gun, additional_gun;
};

// The four pieces of a tower base, in table order; empty for any other sprite.
const std::vector<tower_piece>& tower_pieces(std::string_view base);

inline constexpr const char* obstacle_hit_sound = "snd_obstacle_hit";
