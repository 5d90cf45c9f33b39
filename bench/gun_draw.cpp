// What the truck's gun costs to draw each frame, against the truck's own panels.
//
// Car 4 with every armour plate stands on a flat road, drawn by the OpenGL backend offscreen
// (llvmpipe here). Per frame three things are drawn into the world and timed to the end of
// the GPU's work (a read-back of the target flushes it; its own cost, timed with nothing drawn,
// is taken off): the truck's panels as the race draws
// them; the fitted gun's composed layer sprites (what the truck shows); and, for comparison,
// the same gun drawn row by row from its table. Printed: medians and 99th percentiles over
// the frames for each gun kind at level 5, and the ratios to the panels. Also timed once: the
// composition itself (canvases, read-back into sprites) against one frame's panel draw.
#include "../tests/vehicle/truck_fixture.h"

#include "garage/gun_tables.h"
#include "runtime/gfx/image.h"
#include "vehicle/gun_art.h"
#include "combat/gun_parent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace truck_test;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double pct(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// Times a drawing job drawn `reps` times, to the end of the GPU's work.
double timed(rt::Renderer& r, int surf, int reps, const std::function<void()>& job) {
    rt::Image px;
    r.surface_read(surf, px);  // nothing pending before the clock starts
    const auto t0 = Clock::now();
    r.surface_set_target(surf);
    for (int i = 0; i < reps; ++i) job();
    r.surface_reset_target();
    r.surface_read(surf, px);
    return ms_since(t0) / reps;
}

}  // namespace

int main() {
    const int frames = 100, reps = 50;
    std::printf("gun draw per frame (ms; OpenGL offscreen; %d frames x %d draws)\n", frames, reps);
    for (int kind = 0; kind < 3; ++kind) {
        TruckDef def{.car = 4, .body_level = 5, .gun = kind, .gun_level = 5};
        def.gl = true;
        TruckGame t(def);
        t.start_press(-200, 300);
        t.step(20);
        rt::Renderer& r = t.gfx->renderer();
        gun_parent* gun = t.first<gun_parent>();
        if (!gun || !gun->picture.built()) {
            std::printf("no gun picture\n");
            return 1;
        }
        const int surf = r.surface_create(1433, 805);
        const auto rows = gun_positions_details(t.G(), kind, 5);
        rt::Sprites& sprites = r.sprites();
        std::vector<int> ids;
        for (const gun_art_row& row : rows) ids.push_back(sprites.find(row.sprite));
        const double gx = 700, gy = 400, s = 0.54;
        std::vector<double> panels, composed, by_rows, empty;
        for (int f = 0; f < frames; ++f) {
            empty.push_back(timed(r, surf, reps, [] {}));
            panels.push_back(timed(r, surf, reps, [&] {
                t.G().each<car_parts>([&](car_parts& p) {
                    const double ox = p.x, oy = p.y;
                    p.x = gx + (ox - gun->x);
                    p.y = gy + (oy - gun->y);
                    p.on_draw();
                    p.x = ox;
                    p.y = oy;
                });
            }));
            composed.push_back(timed(r, surf, reps, [&] { gun->picture.draw(r, gx, gy, 0, 0); }));
            by_rows.push_back(timed(r, surf, reps, [&] {
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    rt::SpriteDraw d;
                    d.sprite = ids[i];
                    d.x = gx + rows[i].x * s;
                    d.y = gy + rows[i].y * s;
                    d.xscale = d.yscale = s;
                    r.draw_sprite(d);
                }
            }));
        }
        const auto t0 = Clock::now();
        gun_picture again;
        again.build(t.G(), kind, 5, s);
        const double build = ms_since(t0);
        again.free(t.G());
        // The read-back that ends each timing is the same for every job: take it off.
        const double base = pct(empty, 0.5);
        for (auto* v : {&panels, &composed, &by_rows})
            for (double& x : *v) x = std::max(x - base, 1e-6);
        const double pm = pct(panels, 0.5), cm = pct(composed, 0.5), rm = pct(by_rows, 0.5);
        std::printf("%s level 5 (%zu rows, %zu layers): panels %.4f (p99 %.4f)  composed %.4f (p99 %.4f, %.2fx panels)"
                    "  row by row %.4f (p99 %.4f, %.2fx panels, %.2fx composed)  composing once %.2f (%.0fx a frame's panels)\n",
                    kind == 0 ? "machine gun" : kind == 1 ? "rocket launcher" : "electro-gun", rows.size(), gun->picture.layers.size(),
                    pm, pct(panels, 0.99), cm, pct(composed, 0.99), cm / pm, rm, pct(by_rows, 0.99), rm / pm, rm / cm, build, build / pm);
        r.surface_free(surf);
    }
    return 0;
}
