// One-shot effects: a sprite or a skeleton animation shown once at a point by a short-lived
// `sprite_particles` instance, which removes itself when its life has run. Explosions are the
// explosion skeleton played this way, with the explosion sound.
#pragma once

#include "runtime/kernel/game.h"

#include <string>
#include <string_view>

// Names that start with this are skeletons in the bundle's skeletons folder; any other name
// is a sprite.
inline constexpr std::string_view skeleton_prefix = "skel_";
inline constexpr const char* explosion_skeleton = "skel_explosion";
inline constexpr const char* muzzle_flash_sprite = "spr_muzzle_flash";
inline constexpr const char* explosion_sound = "snd_explosion";
inline constexpr double effect_depth = -15000;

class sprite_particles : public rt::Instance {
    RT_OBJECT(sprite_particles, rt::Instance)
public:
    std::string sprite;       // what it shows (a sprite or a skeleton name)
    double decrease_alpha = 0;
    double decrease_alpha_step = 0;
    double life = 0;          // frames, as armed on timer 0
    bool skeleton = false;

    static void declare_fields(rt::Fields<sprite_particles>& f);

    void on_step() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_room_end() override;
};

struct sprite_particle_def {
    double scale = 1;
    double speed = 1;    // animation speed
    double life = -1;    // frames; below 0: one run of the animation
    double angle = 0;    // a skeleton takes a random angle instead
    double alpha = 1;
    bool fade = false;   // the alpha falls to 0 over the life
};

sprite_particles* spawn_sprite_particle(rt::Game& game, double x, double y, std::string_view sprite,
                                        double depth, const sprite_particle_def& def = {});

// The explosion animation at effect depth, and the explosion sound.
void explosion_effect(rt::Game& game, double x, double y, double scale, double speed);
