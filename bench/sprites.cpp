// Sprite throughput at 1280 x 720 offscreen: sprites per millisecond with batching, against
// a baseline of one draw call per sprite measured in the same run.
//   SDL_VIDEODRIVER=offscreen build/bench/bench_sprites [SPRITES] [FRAMES] [SIZE]
// On a software rasteriser big sprites measure fill rate; small ones show the cost of calls.
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Draws one fixed set of scaled, rotated, translucent sprites frame after frame, first with
// batching off and then with it on, using the same renderer and image. run places the sprites,
// times each frame from begin_world to present, and returns the figures in a Result. main turns
// the two medians into sprites per millisecond and prints their ratio.
struct Result {
    double median_ms = 0, p99_ms = 0;
    int draw_calls = 0;
};

// The fixed seed gives both calls the same places, angles and scales, so batching is the one
// setting that differs between them. The random numbers are drawn before the clock starts.
Result run(rt::GlRenderer& r, int sprite, int count, int frames, bool batching) {
    r.set_batching(batching);
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> px(0, 1280), py(0, 720), ang(0, 360), sc(0.5, 1.5);
    struct P { double x, y, a, s; };
    std::vector<P> ps(static_cast<std::size_t>(count));
    for (P& p : ps) p = {px(rng), py(rng), ang(rng), sc(rng)};
    std::vector<double> times;
    for (int f = 0; f < frames + 2; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        r.begin_world(rt::View{0, 0, 1280, 720});
        for (const P& p : ps)
            r.draw_sprite({.sprite = sprite, .x = p.x, .y = p.y, .xscale = p.s, .yscale = p.s, .angle = p.a,
                           .alpha = 0.8});
        r.end_world();
        r.begin_gui();
        r.end_gui();
        // Waits for the driver to complete the drawing, so the time covers the work itself and not
        // just the handing over of commands.
        r.finish();
        r.present();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (f >= 2) times.push_back(ms);  // the first frames warm up the driver
    }
    std::sort(times.begin(), times.end());
    Result res;
    res.median_ms = times[times.size() / 2];
    // The index is rounded down: 200 times give entry 198, but the default 15 give 14, the last
    // one, so p99 is then simply the slowest frame.
    res.p99_ms = times[std::min(times.size() - 1, static_cast<std::size_t>(times.size() * 0.99))];
    res.draw_calls = r.draw_calls();
    return res;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int frames = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
    const int size = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 256) : 32;
    // The last argument, 0, keeps a value already set in the environment. It must come before the
    // renderer is created, as SDL reads the variable when it starts video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rt::GlRendererDef def;
    def.width = 1280;
    def.height = 720;
    def.hidden = true;
    std::string err;
    auto r = rt::GlRenderer::create(def, nullptr, err);
    if (!r) {
        std::fprintf(stderr, "bench_sprites: %s\n", err.c_str());
        return 1;
    }
    rt::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = img.at(x, y);
            // A colour ramp across the image. At size 32 the last column gets 31 * 255 / 32 = 247.
            // The image itself is opaque; the blending comes from the alpha of 0.8 in run.
            p[0] = static_cast<std::uint8_t>(x * 255 / size);
            p[1] = static_cast<std::uint8_t>(y * 255 / size);
            p[2] = 128;
            p[3] = 255;
        }
    rt::SpriteImageDef sd;
    // Puts the origin at the centre, 16 for a size of 32, so that sprites turn and scale about
    // their middle.
    sd.xorigin = sd.yorigin = size / 2.0;
    const int sprite = r->sprite_add_image(img, sd);
    std::printf("renderer: %s\n", r->gl_version().c_str());
    const Result base = run(*r, sprite, count, frames, false);
    const Result batched = run(*r, sprite, count, frames, true);
    // For example, 20000 sprites with a median of 10 ms make 2000 per millisecond.
    auto per_ms = [&](const Result& x) { return count / x.median_ms; };
    std::printf("%d sprites of %d x %d, %d frames, 1280x720 offscreen\n", count, size, size, frames);
    std::printf("baseline (one draw call per sprite): median %.2f ms, p99 %.2f ms, %d draw calls, %.1f sprites/ms\n",
                base.median_ms, base.p99_ms, base.draw_calls, per_ms(base));
    std::printf("batched:                             median %.2f ms, p99 %.2f ms, %d draw calls, %.1f sprites/ms\n",
                batched.median_ms, batched.p99_ms, batched.draw_calls, per_ms(batched));
    // The sprite count cancels out, leaving the baseline median over the batched one, so a value
    // above 1 means batching is faster.
    std::printf("ratio batched / baseline: %.2fx\n", per_ms(batched) / per_ms(base));
    return 0;
}
