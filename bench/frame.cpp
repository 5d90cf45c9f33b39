// The kernel's own cost per frame: 2000 instances of three depths with cheap step and draw
// events through Game::step_frame, against a bare loop that calls the same events on the same
// objects in the same order (sorted by depth once), measured in the same run. It also counts
// the heap allocations a frame makes, a figure that a loaded machine does not blur.
//   build/bench/bench_frame [INSTANCES] [FRAMES]
#include "runtime/kernel/game.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

// All out of line, or the optimiser pairs an inlined malloc() or free() with a new expression
// and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class mover : public rt::Instance {
    RT_OBJECT(mover, rt::Instance)
public:
    double sum = 0;
    void on_begin_step() override { sum += 1; }
    void on_step() override { x += 0.5; }
    void on_end_step() override { y += 0.25; }
    void on_draw() override { sum += x; }
    void on_gui_draw() override { sum -= y; }
};

template <class F>
std::vector<double> time_frames(int n, F&& f) {
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return us;
}

double pct(const std::vector<double>& v, double p) { return v[static_cast<std::size_t>(p * (v.size() - 1))]; }

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 3000;
    rt::Game game;
    rt::RoomDef room;
    room.number = 0;
    room.name = "bench";
    room.creation_code = [count](rt::Game& g) {
        for (int i = 0; i < count; ++i) g.create<mover>(i, i, (i % 3) * 100);
    };
    game.add_room(std::move(room));
    game.start(0);

    std::vector<mover*> objs;
    game.each<mover>([&](mover& m) { objs.push_back(&m); });
    std::vector<mover*> by_depth = objs;
    std::stable_sort(by_depth.begin(), by_depth.end(),
                     [](const mover* a, const mover* b) { return a->depth > b->depth; });
    auto base = time_frames(frames, [&] {
        for (mover* m : objs) m->on_begin_step();
        for (mover* m : objs) m->on_step();
        for (mover* m : objs) m->on_end_step();
        for (mover* m : by_depth) m->on_draw();
        for (mover* m : by_depth) m->on_gui_draw();
    });
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i) game.step_frame();
    const double allocs_per_frame = static_cast<double>(allocations.load() - before) / 100;
    auto kernel = time_frames(frames, [&] { game.step_frame(); });
    double sink = 0;
    for (const mover* m : objs) sink += m->sum;
    std::printf("instances: %d, frames: %d (sink %.0f)\n", count, frames, sink);
    std::printf("bare loop: median %.1f us, p99 %.1f us per frame\n", pct(base, 0.5), pct(base, 0.99));
    std::printf("step_frame: median %.1f us, p99 %.1f us per frame\n", pct(kernel, 0.5), pct(kernel, 0.99));
    std::printf("heap allocations per frame: %.1f\n", allocs_per_frame);
    std::printf("ratio (median): %.2fx, (p99): %.2fx\n", pct(kernel, 0.5) / pct(base, 0.5),
                pct(kernel, 0.99) / pct(base, 0.99));
    return 0;
}
