/*
 * Shows one sprite or skeleton animation at a point, then removes the instance by timer.
 * spawn_sprite_particle tells skeleton from sprite by the name, works out the life in frames and
 * arms timer 0 with it; after that on_step only lowers the alpha, and on_draw chooses the drawing
 * system by the skeleton flag. explosion_effect adds a sound to one such spawn.
 */
#include "track/sprite_particles.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "runtime/anim/skeletons.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <cmath>

namespace {

// Looks the name up before loading, so a skeleton is read from its file only when the system does
// not know it yet. Without a skeleton system the answer is -1.
int skeleton_id(rt::Game& game, std::string_view name) {
    auto* sk = game.service<rt::SkeletonSystem>();
    if (!sk) return -1;
    const int known = sk->find(name);
    if (known >= 0) return known;
    return sk->load(name, "skeletons/" + std::string(name) + ".json");
}

}  // namespace

void sprite_particles::declare_fields(rt::Fields<sprite_particles>& f) {
    f.add("sprite", &sprite_particles::sprite);
    f.add("decrease_alpha", &sprite_particles::decrease_alpha);
    f.add("decrease_alpha_step", &sprite_particles::decrease_alpha_step);
    f.add("life", &sprite_particles::life);
}

void sprite_particles::on_step() {
    // The floor of 0 matters when the alpha starts below 1, since the step is sized for a fall
    // from 1.
    if (decrease_alpha > 0.5) image_alpha = std::max(0.0, image_alpha - decrease_alpha_step);
}

void sprite_particles::on_timer(int n) {
    if (n == 0) destroy();
}

void sprite_particles::on_draw() {
    if (skeleton) {
        if (auto* sk = game().service<rt::SkeletonSystem>()) sk->draw(*this);
        return;
    }
    rt::Renderer* r = renderer_of(game());
    if (!r || sprite_index < 0) return;
    r->draw_sprite({sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha});
}

void sprite_particles::on_room_end() { destroy(); }

sprite_particles* spawn_sprite_particle(rt::Game& game, double x, double y, std::string_view sprite,
                                        double depth, const sprite_particle_def& def) {
    auto* p = game.create<sprite_particles>(x, y, depth);
    p->sprite = std::string(sprite);
    p->image_speed = def.speed;
    // The divisor falls back to 1 for a zero or negative speed, while image_speed keeps the value
    // as given.
    const double speed = def.speed > 0 ? def.speed : 1;
    double angle = def.angle;
    double life = def.life;
    if (sprite.substr(0, skeleton_prefix.size()) == skeleton_prefix) {
        p->skeleton = true;
        const int id = skeleton_id(game, sprite);
        auto* sk = game.service<rt::SkeletonSystem>();
        double seconds = 1;
        if (sk && id >= 0) {
            const char* anim = game.random().integer(0, 1) ? "blow2" : "blow";
            sk->bind(*p, id);
            sk->animation_set(*p, anim);
            seconds = sk->duration(id, anim);
        }
        // A skeleton explosion turns every way, whatever it was asked.
        angle = static_cast<double>(game.random().integer(0, 360));
        // Seconds become frames: a 0.5 s animation at room speed 60 and speed 2 lives 15 frames.
        if (life < 0) life = seconds * game.room_speed() / speed;
    } else {
        p->sprite_index = sprite_named(game, sprite);
        if (life < 0) {
            const double frames = game.sprite_frame_count ? game.sprite_frame_count(p->sprite_index) : 1;
            // 12 pictures at speed 2 with coef_framerate 0.5 give 12 / 2 / 0.5 = 12 frames.
            life = frames / speed / globals_of(game).coef_framerate;
        }
    }
    p->life = life;
    p->image_angle = angle;
    p->image_xscale = p->image_yscale = def.scale;
    p->image_alpha = def.alpha;
    if (def.fade && life > 0) {
        p->decrease_alpha = 1;
        p->decrease_alpha_step = 1 / life;
    }
    // A life of 0 still arms the timer, with 1, so the instance is removed all the same.
    p->set_timer(0, life > 0 ? life : 1);
    return p;
}

void explosion_effect(rt::Game& game, double x, double y, double scale, double speed) {
    spawn_sprite_particle(game, x, y, explosion_skeleton, effect_depth, {.scale = scale, .speed = speed});
    sm(game).play(explosion_sound);
}
