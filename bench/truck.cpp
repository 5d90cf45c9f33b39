// The truck's own share of a race frame against the physics step of the same frames.
//
// Car 4 with every armour plate (23 panels, three wheels) drives over a flat road past 60
// one-way bridge beams that lie within the rays' reach, at 60 frames per second. Probe
// instances made before and after the truck's family time its normal step (the panels'
// health and swing updates, springs, stuck timer, nitro) and its end step (state globals,
// tar-ball loads, contact flags, race start, the 21 bridge rays against every beam, ramming);
// probe systems around the physics system time the world step. Both are medians and 99th
// percentiles over the same frames, printed with their ratio.
#include "../tests/vehicle/truck_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct times {
    Clock::time_point step_begin, step_end, end_begin, end_end, phys_begin, phys_end;
};
times T;

class probe_first : public rt::Instance {
    RT_OBJECT(probe_first, rt::Instance)
public:
    void on_step() override { T.step_begin = Clock::now(); }
    void on_end_step() override { T.end_begin = Clock::now(); }
};
class probe_last : public rt::Instance {
    RT_OBJECT(probe_last, rt::Instance)
public:
    void on_step() override { T.step_end = Clock::now(); }
    void on_end_step() override { T.end_end = Clock::now(); }
};
struct phys_before : rt::System {
    void physics_step(rt::Game&) override { T.phys_begin = Clock::now(); }
};
struct phys_after : rt::System {
    void physics_step(rt::Game&) override { T.phys_end = Clock::now(); }
};

// A stand-in beam of its own name, apart from the track's class.
namespace bench_beams {
class bridge_part : public rt::Instance {
    RT_OBJECT(bridge_part, rt::Instance)
public:
    double dist_to_car = 0, line_check_x1 = 0, line_check_y1 = 0, line_check_x2 = 0, line_check_y2 = 0;
    static void declare_fields(rt::Fields<bridge_part>& f) {
        f.add("dist_to_car", &bridge_part::dist_to_car);
        f.add("line_check_x1", &bridge_part::line_check_x1);
        f.add("line_check_y1", &bridge_part::line_check_y1);
        f.add("line_check_x2", &bridge_part::line_check_x2);
        f.add("line_check_y2", &bridge_part::line_check_y2);
    }
    void on_step() override {
        // Beams ride along ahead of the truck so that every frame tests them all.
        const double cx = globals_of(game()).car_pos_x;
        dist_to_car = 500;
        line_check_x1 = cx - 600 + (id() % 60) * 20;
        line_check_x2 = line_check_x1 + 60;
        line_check_y1 = line_check_y2 = 150 + (id() % 7) * 40;
    }
    void on_draw() override {}
};
}  // namespace bench_beams

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct stats {
    double median, p99;
};
stats of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

}  // namespace

int main() {
    std::vector<double> truck_ms, phys_ms;
    for (int round = 0; round < 3; ++round) {
        // The probes must bracket the physics system, which the room's world attaches.
        truck_test::TruckDef def{.car = 4, .body_level = 5, .wheels_level = 2, .fps = 60};
        def.before_start = [](rt::Game& g) { g.attach(std::make_unique<phys_before>()); };
        truck_test::TruckGame t(def);
        t.G().create<probe_first>();
        t.start_press();
        t.G().create<probe_last>();
        t.G().attach(std::make_unique<phys_after>());
        for (int i = 0; i < 60; ++i) t.G().create<bench_beams::bridge_part>(0, 0, 0);
        t.step(30);
        for (int f = 0; f < 1200; ++f) {
            t.step();
            truck_ms.push_back(ms(T.step_end - T.step_begin) + ms(T.end_end - T.end_begin));
            phys_ms.push_back(ms(T.phys_end - T.phys_begin));
        }
        if (round == 0)
            std::printf("truck at x %.0f after 20 s, %d of %d panels on\n", t.truck->x, t.attached_panels(), t.panels());
    }
    const stats a = of(truck_ms), b = of(phys_ms);
    std::printf("truck step + end step: median %.4f ms, p99 %.4f ms\n", a.median, a.p99);
    std::printf("physics step:          median %.4f ms, p99 %.4f ms\n", b.median, b.p99);
    std::printf("ratio truck / physics: median %.3f, p99 %.3f\n", a.median / b.median, a.p99 / b.p99);
    return 0;
}
