/*
 * Tests particles end to end: types, systems and emitters are set up through integer handles, the
 * game is stepped frame by frame, and the sprite commands collected by a recording renderer are
 * compared with worked values. World ties these together, so a typical test creates a type, a
 * system and some particles, steps, clears the recorder, draws and reads drawn. The clearing
 * matters because commands pile up until then. The global allocation operators are replaced as
 * well, with a counter that one test arms to show that births, movement and clearing reuse
 * storage.
 */
#include "support/game_fixture.h"
#include "runtime/anim/particles.h"

#include "anim_test_util.h"
#include "runtime/anim/depth_drawer.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Counts heap allocations while armed, to show that a warm pool allocates nothing.
namespace {
std::atomic<bool> g_count_allocs{false};
std::atomic<long> g_allocs{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// malloc(0) may return null, which would be taken for exhaustion and thrown as bad_alloc, so a
// request for 0 bytes asks for 1. Raising the counter needs no memory, so the operator does not
// call itself.
void* operator new(std::size_t n) {
    if (g_count_allocs.load(std::memory_order_relaxed)) g_allocs.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_count_allocs.load(std::memory_order_relaxed)) g_allocs.fetch_add(1);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// The operators above take their memory from malloc, so each form of delete has to end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Draws at x = -2, a place no particle in its test takes, so its command can be told from theirs.
// gfx must be set before the first frame is drawn, since on_draw goes straight through it.
class marker : public rt::Instance {
    RT_OBJECT(marker, rt::Instance)
public:
    rt::Renderer* gfx = nullptr;
    int spr = -1;
    void on_draw() override { gfx->draw_sprite({.sprite = spr, .x = -2}); }
};

int add_sprite(rt::Renderer& gfx, const char* name, int frames) {
    rt::SpriteImageDef def;
    def.name = name;
    def.frames = frames;
    return gfx.sprite_add_image(rt::Image(8 * frames, 8), def);
}

struct World {
    testing_support::TestGame game;
    rt::RecordingRenderer gfx;
    rt::ParticleWorld& pw;
    int spark = -1;  // a sprite of 4 frames
    World() : pw(game.attach(std::make_unique<rt::ParticleWorld>(game))) {
        game.set_room_speed(30);
        spark = add_sprite(gfx, "spr_spark", 4);
        pw.set_renderer(&gfx);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
    // The sprites drawn since the last clear.
    std::vector<rt::DrawCommand> drawn() const {
        std::vector<rt::DrawCommand> out;
        for (const auto& c : gfx.commands())
            if (c.op == "sprite") out.push_back(c);
        return out;
    }
    void clear() { gfx.clear_commands(); }
};

TEST(Particles, UnsetLifeSpeedAndDirectionMoveOnlyByGravity) {
    World w;
    const int t = w.pw.type_create();
    // Gravity towards 270 pulls down the screen, where y grows. Speed is raised before the move,
    // so frame 1 already shifts a particle by 0.05, and after 99 frames it stands at 100 + 0.05 *
    // 4950 = 347.5.
    w.pw.type(t)->set_gravity(0.05, 270);
    const int s = w.pw.system_create(0, false);
    w.pw.create_particles(s, 100, 100, t, 3);
    w.frames(99);
    EXPECT_EQ(w.pw.particle_count(s), 3);
    w.clear();
    w.pw.system_draw(s);
    const auto drawn = w.drawn();
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& d : drawn) {
        EXPECT_DOUBLE_EQ(d.x, 100);
        // Velocity grows by 0.05 every frame: 0.05 * (1 + ... + 99).
        EXPECT_NEAR(d.y, 100 + 0.05 * 99 * 100 / 2, 1e-6);
    }
    w.frames(1);
    EXPECT_EQ(w.pw.particle_count(s), 3) << "drawn on its 100th frame";
    w.frames(1);
    EXPECT_EQ(w.pw.particle_count(s), 0) << "the default life is 100 frames";
}

TEST(Particles, MotionSizeAndLifeFollowTheType) {
    World w;
    const int t = w.pw.type_create();
    rt::ParticleType& pt = *w.pw.type(t);
    pt.set_life(5, 5);
    // The change of -1 is applied before each move: from 4 the steps are 3, 2, 1 and 0, which
    // towards 90 (up, so negative y) gives -3, -5, -6. The fourth frame stays at -6 because speed
    // stops at 0 instead of turning the particle back.
    pt.set_speed(4, 4, -1, 0);
    pt.set_direction(90, 90, 0, 0);
    pt.set_size(1, 1, -0.3, 0);
    pt.scale_x = 2;
    const int s = w.pw.system_create(0, false);
    w.pw.create_particles(s, 0, 0, t, 1);
    const double ys[] = {-3, -5, -6, -6};  // speed 3, 2, 1, 0 and never negative
    for (double y : ys) {
        w.frames(1);
        w.clear();
        w.pw.system_draw(s);
        ASSERT_EQ(w.drawn().size(), 1u);
        EXPECT_NEAR(w.drawn()[0].y, y, 1e-9);
    }
    EXPECT_NEAR(w.drawn()[0].xscale, 2 * 0, 1e-9) << "size stops at 0";
    EXPECT_NEAR(w.drawn()[0].yscale, 0, 1e-9);
    w.frames(1);
    EXPECT_EQ(w.pw.particle_count(s), 1);
    w.frames(1);
    EXPECT_EQ(w.pw.particle_count(s), 0);
}

TEST(Particles, ColourAlphaBlendAndOrientationOverTheLife) {
    World w;
    const int t = w.pw.type_create();
    rt::ParticleType& pt = *w.pw.type(t);
    pt.set_sprite(w.spark, true, false);
    pt.set_life(10, 10);
    pt.set_colour3(255, 65280, 16711680);  // red, green, blue
    pt.set_alpha3(0.2, 1, 0.2);
    pt.set_direction(30, 30, 0, 0);
    pt.set_orientation(10, 10, 5, 0, true);
    pt.additive = true;
    const int s = w.pw.system_create(0, false);
    w.pw.create_particles(s, 0, 0, t, 1);
    struct Step { int colour; double alpha; int frame; double angle; };
    // The life is 10 and the checks fall at frames 2, 5 and 10. Frame 2 is 0.4 of the way from the
    // first value to the middle one: red 255 * 0.6 = 0x99 in the low byte, green 255 * 0.4 = 0x66,
    // alpha 0.2 + 0.8 * 0.4 = 0.52. The picture is 4 * 0.2 = 0.8, cut to 0; at the end of the
    // life, 4 is held at 3. The angle is direction 30 plus 10 plus 5 per frame: 30 + 10 + 10 = 50.
    const Step steps[] = {{0x006699, 0.52, 0, 50}, {0x00FF00, 1, 2, 65}, {0xFF0000, 0.2, 3, 90}};
    const int after[] = {2, 3, 5};
    for (int i = 0; i < 3; ++i) {
        w.frames(after[i]);
        w.clear();
        w.pw.system_draw(s);
        const auto drawn = w.drawn();
        ASSERT_EQ(drawn.size(), 1u);
        const auto& d = drawn[0];
        EXPECT_EQ(d.colour, steps[i].colour) << i;
        EXPECT_NEAR(d.alpha, steps[i].alpha, 1e-9) << i;
        EXPECT_EQ(d.frame, steps[i].frame) << i;
        EXPECT_NEAR(d.angle, steps[i].angle, 1e-9) << i;
        EXPECT_EQ(d.blend, rt::BlendMode::additive);
        EXPECT_EQ(w.gfx.blend_mode(), rt::BlendMode::normal) << "drawing restores the blend mode";
    }
}

TEST(Particles, FadedParticlesLiveOnButAreNotDrawn) {
    World w;
    const int t = w.pw.type_create();
    rt::ParticleType& pt = *w.pw.type(t);
    pt.set_sprite(w.spark, false, false);
    pt.set_life(100, 100);
    // The second half of the life fades 0.5 to 0. At frame 94 alpha is 0.5 * 0.12 = 0.06 and still
    // drawn; at frame 98 it is 0.5 * 0.04 = 0.02 and the draw is skipped, yet the particle keeps
    // counting.
    pt.set_alpha3(0.5, 0.5, 0);
    const int s = w.pw.system_create(0, false);
    w.pw.create_particles(s, 0, 0, t, 1);
    struct Step { int after; bool drawn; };
    const Step steps[] = {{50, true}, {44, true}, {4, false}};  // alpha 0.5, 0.06, 0.02
    for (const Step& step : steps) {
        w.frames(step.after);
        w.clear();
        w.pw.system_draw(s);
        EXPECT_EQ(w.drawn().size(), step.drawn ? 1u : 0u) << step.after;
        EXPECT_EQ(w.pw.particle_count(s), 1);
    }
}

TEST(Particles, HsvRangeWiggleAndRandomFrame) {
    World w;
    const int t = w.pw.type_create();
    rt::ParticleType& pt = *w.pw.type(t);
    pt.set_colour_hsv(165, 185, 130, 155, 255, 255);
    // A wiggle of 0.7 spreads the size over 1 - 0.7 = 0.3 to 1 + 0.7 = 1.7. The checks on lo and
    // hi make sure that 200 particles fill most of that range instead of sharing one value.
    pt.set_size(1, 1, 0, 0.7);
    pt.set_life(50, 50);
    const int t2 = w.pw.type_create();
    w.pw.type(t2)->set_sprite(w.spark, false, true);
    const int s = w.pw.system_create(0, false);
    w.pw.create_particles(s, 0, 0, t, 200);
    w.pw.create_particles(s, 0, 0, t2, 200);
    w.frames(1);
    w.pw.system_draw(s);
    double lo = 9, hi = -9;
    bool frames_seen[4] = {};
    for (const auto& d : w.drawn()) {
        if (d.id == w.spark) {
            ASSERT_GE(d.frame, 0);
            ASSERT_LT(d.frame, 4);
            frames_seen[static_cast<int>(d.frame)] = true;
            continue;
        }
        const int r = d.colour & 255, g = (d.colour >> 8) & 255, b = (d.colour >> 16) & 255;
        // Hue 165..185 of 255 is a blue-violet; value 255 keeps the largest channel full.
        EXPECT_EQ(std::max({r, g, b}), 255);
        EXPECT_GT(b, g);
        EXPECT_GE(d.xscale, 0.3 - 1e-9);
        EXPECT_LE(d.xscale, 1.7 + 1e-9);
        lo = std::min(lo, d.xscale);
        hi = std::max(hi, d.xscale);
    }
    EXPECT_LT(lo, 0.6);
    EXPECT_GT(hi, 1.4);
    for (bool f : frames_seen) EXPECT_TRUE(f);
}

TEST(Particles, EmitterRegionsAndDistributions) {
    World w;
    const int t = w.pw.type_create();
    const int s = w.pw.system_create(0, false);
    const int e = w.pw.emitter_create(s);
    // Replaces the particles with 2000 fresh ones and draws them without stepping, so the
    // positions seen are those of birth. Returns the mean distance from the centre along x as a
    // share of the half width: 0 is the centre, 1 the edge.
    auto burst = [&](rt::EmitterShape shape, rt::EmitterDistribution dist) {
        w.pw.system_clear(s);
        w.pw.emitter_region(e, {100, 300, 50, 150, shape, dist});
        w.pw.emitter_burst(e, t, 2000);
        w.clear();
        w.pw.system_draw(s);
        double mean_edge = 0;
        const auto drawn = w.drawn();
        for (const auto& d : drawn) {
            // Maps the region to -1..1 around its centre (200, 100), with half sizes 100 and 50: x
            // = 250 gives u = 0.5. In these units the ellipse is the unit circle.
            const double u = (d.x - 200) / 100, v = (d.y - 100) / 50;
            EXPECT_LE(std::fabs(u), 1 + 1e-9);
            EXPECT_LE(std::fabs(v), 1 + 1e-9);
            if (shape == rt::EmitterShape::ellipse) {
                EXPECT_LE(u * u + v * v, 1 + 1e-9);
            }
            if (shape == rt::EmitterShape::point) {
                EXPECT_EQ(u * u + v * v, 0);
            }
            mean_edge += std::fabs(u);
        }
        return mean_edge / static_cast<double>(drawn.size());
    };
    const double lin = burst(rt::EmitterShape::rectangle, rt::EmitterDistribution::linear);
    const double gau = burst(rt::EmitterShape::rectangle, rt::EmitterDistribution::gaussian);
    const double inv = burst(rt::EmitterShape::rectangle, rt::EmitterDistribution::inverse_gaussian);
    // An even spread over 0..1 averages 0.5. The gaussian one gathers at the centre and falls
    // below that, the inverse one gathers at the edges and rises above it.
    EXPECT_NEAR(lin, 0.5, 0.05);
    EXPECT_LT(gau, 0.35);
    EXPECT_GT(inv, 0.65);
    burst(rt::EmitterShape::ellipse, rt::EmitterDistribution::linear);
    burst(rt::EmitterShape::ellipse, rt::EmitterDistribution::inverse_gaussian);
    burst(rt::EmitterShape::point, rt::EmitterDistribution::gaussian);
}

TEST(Particles, StreamsEveryFrameOrByChance) {
    World w;
    const int t = w.pw.type_create();
    w.pw.type(t)->set_life(1, 1);  // each particle lives one frame: the count is this frame's births
    const int s = w.pw.system_create(0, false);
    const int steady = w.pw.emitter_create(s);
    w.pw.emitter_stream(steady, t, 2);
    w.frames(1);
    EXPECT_EQ(w.pw.particle_count(s), 2);
    w.pw.emitter_stream(steady, t, 0);
    const int chance = w.pw.emitter_create(s);
    // A negative number is a chance: -3 bears a particle in about one frame out of three, so 3000
    // frames should give 1000. The standard deviation is about sqrt(3000 * 1/3 * 2/3) = 26, so the
    // tolerance of 100 is nearly four of them.
    w.pw.emitter_stream(chance, t, -3);
    int born = 0;
    for (int i = 0; i < 3000; ++i) {
        w.frames(1);
        born += w.pw.particle_count(s);
    }
    EXPECT_NEAR(born, 1000, 100) << "one in three frames";
    w.pw.emitter_destroy(chance);
    w.frames(2);
    EXPECT_EQ(w.pw.particle_count(s), 0);
}

TEST(Particles, SystemsDrawAtTheirDepthOrByHandRelativeToTheirOrigin) {
    World w;
    const int t = w.pw.type_create();
    w.pw.type(t)->set_life(1000, 1000);
    const int deep = w.pw.system_create(100);
    const int near = w.pw.system_create(-100);
    const int manual = w.pw.system_create(-200, false);
    // At depth 0 it lies between the systems at 100 and -100. Greater depths are drawn first, so
    // the expected order is deep, marker, near.
    marker* m = w.game.create<marker>(0, 0, 0);
    m->gfx = &w.gfx;
    m->spr = w.spark;
    w.pw.system_position(near, 1000, 2000);
    for (int s : {deep, near, manual}) w.pw.create_particles(s, 1, 2, t, 1);
    w.clear();
    w.frames(1);
    auto drawn = w.drawn();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].x, 1);
    EXPECT_EQ(drawn[1].x, -2);
    EXPECT_EQ(drawn[2].x, 1001);
    EXPECT_EQ(drawn[2].y, 2002);
    EXPECT_EQ(drawn[0].id, w.pw.sphere_sprite());
    EXPECT_EQ(drawn[2].id, drawn[0].id) << "the sphere is made once";
    EXPECT_EQ(drawn[0].name, "__particle_sphere");
    // Switching automatic drawing off and depth changes take effect on the next frame.
    w.pw.system_automatic_draw(deep, false);
    w.pw.system_depth(near, 200);
    w.clear();
    w.frames(1);
    drawn = w.drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 1001);
    w.clear();
    w.pw.system_draw(manual);
    EXPECT_EQ(w.drawn().size(), 1u);
}

TEST(Particles, AutomaticSystemsSurviveRoomChangesAndRestarts) {
    World w;
    rt::RoomDef a;
    a.number = 0;
    a.name = "rm_a";
    rt::RoomDef b;
    b.number = 1;
    b.name = "rm_b";
    w.game.add_room(a);
    w.game.add_room(b);
    w.game.start(0);
    const int t = w.pw.type_create();
    w.pw.type(t)->set_life(1000, 1000);
    const int s = w.pw.system_create(-15000);
    w.pw.create_particles(s, 0, 0, t, 4);
    w.frames(1);
    w.game.goto_room(1);
    // One frame lets the room change go through before the recorder is cleared, so the count below
    // belongs to a single later frame.
    w.frames(1);
    w.clear();
    w.frames(1);
    EXPECT_EQ(w.drawn().size(), 4u);
    w.game.restart_game();
    w.frames(1);
    w.clear();
    w.frames(1);
    EXPECT_EQ(w.drawn().size(), 4u);
    // Drawing at a depth goes through a helper instance. After a room change and a restart there
    // must be exactly one for the system: a second would draw the particles twice, and none would
    // hide them.
    EXPECT_EQ(w.game.count<rt::rt_depth_drawer>(), 1u);
    w.pw.system_destroy(s);
    w.frames(1);
    EXPECT_EQ(w.game.count<rt::rt_depth_drawer>(), 0u);
}

TEST(Particles, HandlesThatNameNothingAreAcceptedEverywhere) {
    World w;
    const int t = w.pw.type_create();
    const int s = w.pw.system_create();
    const int e = w.pw.emitter_create(s);
    EXPECT_EQ(w.pw.emitter_create(-4), -1);
    for (int bad : {-1, -4, 12345}) {
        w.pw.create_particles(bad, 0, 0, t, 5);
        w.pw.create_particles(s, 0, 0, bad, 5);
        w.pw.emitter_burst(bad, t, 5);
        w.pw.emitter_burst(e, bad, 5);
        w.pw.emitter_stream(bad, t, 5);
        w.pw.emitter_region(bad, {});
        w.pw.system_clear(bad);
        w.pw.system_draw(bad);
        w.pw.system_position(bad, 1, 1);
        w.pw.system_depth(bad, 1);
        w.pw.system_destroy(bad);
        w.pw.emitter_destroy(bad);
        w.pw.type_destroy(bad);
        EXPECT_EQ(w.pw.type(bad), nullptr);
        EXPECT_EQ(w.pw.particle_count(bad), 0);
    }
    w.pw.create_particles(s, 0, 0, t, -5);
    EXPECT_EQ(w.pw.particle_count(s), 0);
    w.pw.emitter_stream(e, t, 1);
    w.pw.create_particles(s, 0, 0, t, 3);
    // The emitter is still streaming this type when it goes. The two frames stepped below would
    // bear new particles if the stream outlived the type.
    w.pw.type_destroy(t);  // its particles and streams stop
    EXPECT_EQ(w.pw.particle_count(s), 0);
    w.frames(2);
    EXPECT_EQ(w.pw.particle_count(s), 0);
    w.pw.system_destroy(s);
    EXPECT_FALSE(w.pw.emitter_exists(e)) << "a system's emitters go with it";
    w.pw.set_renderer(nullptr);
    w.frames(1);
}

TEST(Particles, WarmPoolAllocatesNothingPerParticle) {
    World w;
    // Without a renderer no draw commands are recorded, and the loop below calls animate instead
    // of stepping the whole game, so allocations made elsewhere stay out of the count.
    w.pw.set_renderer(nullptr);
    const int t = w.pw.type_create();
    w.pw.type(t)->set_life(10, 20);
    w.pw.type(t)->set_speed(1, 3, 0, 0.5);
    const int s = w.pw.system_create(0, false);
    const int e = w.pw.emitter_create(s);
    w.pw.emitter_region(e, {0, 100, 0, 100, rt::EmitterShape::ellipse, rt::EmitterDistribution::gaussian});
    w.pw.emitter_stream(e, t, 50);
    w.frames(60);  // the pool grows to its working size
    g_allocs = 0;
    g_count_allocs = true;
    // One known allocation proves that the replaced operators are in use; without it, a count of 0
    // could also mean that nothing was counted. exchange reads the 1 and resets the counter in one
    // step.
    auto probe = std::make_unique<int>(1);  // the counter itself works
    ASSERT_EQ(g_allocs.exchange(0), 1);
    for (int i = 0; i < 100; ++i) {
        w.pw.emitter_burst(e, t, 40);
        w.pw.create_particles(s, 5, 5, t, 10);
        w.pw.animate(w.game);
        // Clearing has to keep the storage, as the births of the next round would otherwise
        // allocate again. The last clear is in round 90, so rounds 91 to 99 leave particles for
        // the final check.
        if (i % 10 == 0) w.pw.system_clear(s);
    }
    g_count_allocs = false;
    EXPECT_EQ(g_allocs.load(), 0);
    EXPECT_GT(w.pw.particle_count(s), 0);
}

TEST(Particles, SpherePixelsAreASoftDisc) {
    const auto px = rt::make_sphere_pixels(64);
    ASSERT_EQ(px.size(), 64u * 64 * 4);
    // Four bytes per pixel, row by row, alpha last: pixel (32, 32) has its alpha at (32 * 64 + 32)
    // * 4 + 3 = 8323.
    auto alpha = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * 64 + x) * 4 + 3]; };
    EXPECT_GT(alpha(32, 32), 250);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_LT(alpha(63, 32), 4);
    EXPECT_GT(alpha(32, 32), alpha(40, 32));
    EXPECT_GT(alpha(40, 32), alpha(50, 32));
    EXPECT_EQ(px[0], 255) << "white, tinted by the particle's colour";
}

}  // namespace
