// The per-frame cost of the benchmark scene's 5000 live particles (spheres streamed from an
// emitter, with gravity and wiggle) through the particle world, against a bare loop that only
// moves 5000 points and ages them, measured in the same run.
#include "runtime/anim/particles.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Times n calls of f one by one in microseconds and returns them in ascending order, which pct
// relies on; the order of the frames is lost.
template <class F>
std::vector<double> time_frames(int n, F&& f) {
    std::vector<double> us;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return us;
}

// Takes the sample at rank p and cuts off the fraction: of 2000 samples, 0.5 gives index 999 and
// 0.99 gives 1979. The list must be sorted and not empty, since size() - 1 wraps round at zero.
double pct(const std::vector<double>& v, double p) { return v[static_cast<std::size_t>(p * (v.size() - 1))]; }

}  // namespace

int main() {
    rt::Game game;
    game.set_room_speed(60);
    auto& pw = game.attach(std::make_unique<rt::ParticleWorld>(game));
    const int t = pw.type_create();
    rt::ParticleType& pt = *pw.type(t);
    pt.set_life(100, 100);
    pt.set_speed(1, 4, -0.01, 0.2);
    pt.set_direction(0, 360, 1, 5);
    pt.set_size(0.2, 0.6, 0, 0.1);
    pt.set_colour_hsv(165, 185, 130, 155, 255, 255);
    pt.set_alpha3(1, 0.5, 0);
    pt.set_gravity(0.05, 270);
    const int s = pw.system_create(100, false);
    const int e = pw.emitter_create(s);
    pw.emitter_region(e, {0, 1280, 0, 720, rt::EmitterShape::rectangle, rt::EmitterDistribution::linear});
    pw.emitter_stream(e, t, 50);  // 50 a frame for 100 frames: 5000 alive
    // A particle lives 100 frames, so 120 steps run past the first deaths and bring births and
    // deaths into balance before the timing starts.
    for (int i = 0; i < 120; ++i) pw.animate(game);
    const int live = pw.particle_count(s);

    struct Point {
        double x, y, vx, vy, age;
    };
    // Sized from the live count, so both loops handle the same number of items.
    std::vector<Point> pts(static_cast<std::size_t>(live));
    for (std::size_t i = 0; i < pts.size(); ++i) pts[i] = {double(i % 1280), double(i % 720), 1, -1, 0};
    double sink = 0;
    const int frames = 2000;
    auto base = time_frames(frames, [&] {
        for (Point& p : pts) {
            p.vy += 0.05;
            p.x += p.vx;
            p.y += p.vy;
            // The age wraps at 100, 99 going back to 0, so no point ever leaves the list.
            p.age = std::fmod(p.age + 1, 100);
        }
        // The sum is printed at the end, so the compiler cannot drop the loop as having no effect.
        sink += pts[0].x;
    });
    auto world = time_frames(frames, [&] { pw.animate(game); });
    std::printf("particles live: %d (sink %.1f)\n", pw.particle_count(s), sink);
    std::printf("bare loop: median %.1f us, p99 %.1f us per frame\n", pct(base, 0.5), pct(base, 0.99));
    std::printf("particle world: median %.1f us, p99 %.1f us per frame\n", pct(world, 0.5), pct(world, 0.99));
    std::printf("ratio (median): %.2fx\n", pct(world, 0.5) / pct(base, 0.5));
    return 0;
}
