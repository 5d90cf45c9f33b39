// One-shot effects: a plain sprite keeps its angle and fades over its life; a skeleton
// explosion turns at random and lives one run of its animation at its speed.
#include "track/track_fixture.h"

#include "track/sprite_particles.h"

#include "runtime/anim/skeletons.h"

#include <gtest/gtest.h>

namespace {

using track_test::TrackGame;

TEST(SpriteParticles, AMuzzleFlashKeepsItsAngleAndFadesOutOverItsLife) {
    TrackGame t;
    t.game.set_room_speed(30);
    sprite_particles* p = spawn_sprite_particle(t.game, 10, 20, muzzle_flash_sprite, effect_depth,
                                                {.life = 10, .angle = 135, .fade = true});
    // Taken while the effect is alive, since the raw pointer must not be read once the effect has
    // removed itself; the last check goes through this reference only.
    const rt::Ref<sprite_particles> ref(p);
    EXPECT_EQ(p->image_angle, 135);
    EXPECT_EQ(p->depth, effect_depth);
    // With a life of 10 the alpha drops by a tenth a frame: after 9 steps 0.1 is left, and the
    // tenth step removes the effect.
    t.step(9);
    ASSERT_TRUE(ref.exists());
    EXPECT_NEAR(p->image_alpha, 0.1, 1e-9);
    t.step();
    EXPECT_FALSE(ref.exists());
}

TEST(SpriteParticles, APlainSpriteLivesOneRunOfItsFrames) {
    TrackGame t;
    t.draw_own_sprites();
    t.glob().coef_framerate = 0.5;
    sprite_particles* p = spawn_sprite_particle(t.game, 0, 0, "spr_particle_explosion", 0, {.speed = 2});
    const double frames = t.game.sprite_frame_count(p->sprite_index);
    // Speed 2 halves the run and a frame coefficient of 0.5 doubles it again, so a picture of 8
    // frames would live 8 steps.
    EXPECT_EQ(p->life, frames / 2 / 0.5);
}

TEST(SpriteParticles, AnExplosionTurnsAtRandomAndLivesItsAnimation) {
    TrackGame t;
    auto& sk = t.game.attach(std::make_unique<rt::SkeletonSystem>(t.game));
    sk.set_renderer(t.renderer);
    sk.set_root(GAME_BUNDLE_DIR);
    const int id = sk.load(explosion_skeleton, std::string("skeletons/") + explosion_skeleton + ".json");
    ASSERT_GE(id, 0);
    bool turned = false;
    // A single random angle could land on 45, so one turned explosion out of eight is enough.
    for (int i = 0; i < 8; ++i) {
        sprite_particles* p = spawn_sprite_particle(t.game, 0, 0, explosion_skeleton, effect_depth,
                                                    {.scale = 1.9, .speed = 2.2, .angle = 45});
        const std::string anim = sk.animation_get(*p);
        EXPECT_TRUE(anim == "blow" || anim == "blow2") << anim;
        // The length is looked up for the animation this instance drew, as the two may differ.
        // Seconds times room speed gives frames: 1.1 s at 30 frames a second and speed 2.2 would
        // be 15.
        EXPECT_NEAR(p->life, sk.duration(id, anim) * t.game.room_speed() / 2.2, 1e-9);
        EXPECT_EQ(p->image_xscale, 1.9);
        turned |= p->image_angle != 45;
    }
    EXPECT_TRUE(turned);
}

}  // namespace
