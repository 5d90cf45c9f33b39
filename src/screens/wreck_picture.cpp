/*
 * Draws the player's truck at a chosen place and scale inside a window. snapshot gathers
 * references to the truck, its panels and its wheels and sorts them by depth; draw then walks that
 * list and picks a drawing routine by each instance's type. Only references are kept, so fields
 * are read afresh at each draw and instances destroyed in the meantime drop out. Call snapshot
 * first, as an empty list draws no truck.
 */
#include "screens/wreck_picture.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/matrix.h"
#include "runtime/gfx/renderer.h"
#include "vehicle/car.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>

namespace {

void draw_truck(rt::Game& G, rt::Renderer& r, const car_& t, double xx, double yy, double s, int smoke) {
    const game_globals& g = globals_of(G);
    if (smoke >= 0 && t.draw_smoke > 0.5) {
        rt::ParticleWorld& pw = particles_of(G);
        const particle_catalogue& pc = particles_catalogue(G);
        const double now = G.clock().now_ms();
        for (int i = 0; i < 3; ++i) {
            double px = t.smoke_points[i][0], py = t.smoke_points[i][1];
            // Takes the smoke point from truck space to the picture, changing px and py in place.
            // At s = 1 the point (100, -50) lands 54 right of and 27 above the picture's centre.
            rt::Matrix::build(xx, yy, 0, 0.54 * s, 0.54 * s).apply(px, py);
            const bool low = g.is_low_perfomance_device > 0.5;
            // The first point smokes regardless of health. The others join as health falls: at 0.3
            // only point 1 does, at 0.1 both. Low-performance devices keep just the plume sprite
            // and spawn no particles.
            if (i == 0) {
                r.draw_sprite({sprite_named(G, "spr_plumes_of_smoke"), std::floor(now / 33), px, py, 1.5, 1});
                if (!low) pw.create_particles(smoke, px, py, pc.pt_part_engine_destroy_flare, 2);
            } else if (!low && g.health_precent < (i == 1 ? 0.35 : 0.2)) {
                pw.create_particles(smoke, px, py, pc.pt_part_destroy_truck_engine_small, 3);
                pw.create_particles(smoke, px, py, pc.pt_part_engine_destroy_flare_small, 2);
            }
        }
    }
    r.draw_sprite({t.sprite_index, 0, xx, yy, t.image_xscale * s, t.image_yscale * s});
    const double a = t.dir_rider * M_PI / 180;
    r.draw_sprite({sprite_named(G, "spr_racer_png"), 0, xx + t.pos_rider[0] * s * std::cos(a),
                   yy - t.pos_rider[1] * s * std::sin(a), t.image_xscale * s, t.image_yscale * s});
}

void draw_panel(rt::Renderer& r, const car_parts& p, double xx, double yy, double s) {
    const int surf = static_cast<int>(p.surface_texture);
    // A panel whose surface was never made or has been freed is skipped.
    if (surf < 0 || !r.surface_exists(surf)) return;
    rt::SurfaceDraw d;
    d.surface = surf;
    d.left = p.texture_x;
    d.top = p.texture_y;
    d.width = p.texture_width;
    d.height = p.texture_height;
    d.xscale = d.yscale = s;
    // Plain case of the formula below: without an angle the corner is the shift minus the texture
    // offset, scaled. Shift 100, offset 40 and s = 0.5 put it 30 right of xx.
    if (p.max_add_angle == 0) {
        d.x = xx - p.texture_offset_x * s + p.x_shift_start * s;
        d.y = yy - p.texture_offset_y * s + p.y_shift_start * s;
    } else {
        const double a = p.max_add_angle * M_PI / 180, c = std::cos(a), n = std::sin(a);
        // The panel hangs at max_add_angle from the point given by its start shift. The texture
        // offset is turned by that angle, with y pointing down, so this point stays put while the
        // corner moves round it. At 90 degrees, s = 1 and offset (40, 10), the corner lies 10 left
        // of and 40 below the point.
        d.x = xx + p.x_shift_start * s - c * p.texture_offset_x * s - n * p.texture_offset_y * s;
        d.y = yy + p.y_shift_start * s - c * p.texture_offset_y * s + n * p.texture_offset_x * s;
        d.angle = p.max_add_angle;
    }
    r.draw_surface(d);
}

}  // namespace

void wreck_picture::snapshot(rt::Game& G) {
    list_draw_destroyed_car.clear();
    std::vector<rt::Instance*> found;
    G.each<car_>([&](car_& c) { found.push_back(&c); });
    G.each<car_parts>([&](car_parts& p) {
        if (p.attached() || p.is_end_destroyed > 0.5) found.push_back(&p);
    });
    G.each<new_wheel>([&](new_wheel& w) { found.push_back(&w); });
    // Larger depth comes first and is therefore drawn underneath. The stable sort keeps equal
    // depths in the order gathered: truck, panels, wheels.
    std::stable_sort(found.begin(), found.end(), [](const rt::Instance* a, const rt::Instance* b) { return a->depth > b->depth; });
    for (rt::Instance* i : found) list_draw_destroyed_car.emplace_back(i);
}

void wreck_picture::draw(rt::Game& G, const draw_def& d) const {
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const bool tilted = truck_state_of(G).car_without_front_wheel > 0.5;
    const rt::Matrix before = r->world_matrix();
    double xx = d.x, yy = d.y;
    if (tilted) {
        // The tilt turns about the picture's own point. The matrix already carries d.x and d.y, so
        // xx and yy become 0; keeping them would shift the truck twice.
        r->set_world_matrix(before * rt::Matrix::translation(d.x, d.y) * rt::Matrix::rotation(wreck_tilt_degrees));
        xx = yy = 0;
    }
    // Drawn before the truck so the smoke lies behind it. Particles that draw_truck spawns below
    // therefore appear from the next draw on.
    if (d.smoke_system >= 0) particles_of(G).system_draw(d.smoke_system);
    const double s = d.scale;
    for (const rt::Ref<>& ref : list_draw_destroyed_car) {
        rt::Instance* i = ref.get();
        if (!i) continue;
        if (const car_* t = dynamic_cast<const car_*>(i)) {
            draw_truck(G, *r, *t, xx, yy, s, d.smoke_system);
        } else if (const car_parts* p = dynamic_cast<const car_parts*>(i)) {
            // Checked again because a panel may have changed since the snapshot.
            if (p->attached() || p->is_end_destroyed > 0.5) draw_panel(*r, *p, xx, yy, s);
        } else if (const new_wheel* w = dynamic_cast<const new_wheel*>(i)) {
            // The front wheel is left out while the truck is tilted, and a wheel with no position
            // flag is not drawn at all.
            const bool shown = w->is_back > 0.5 || w->is_middle > 0.5 || (w->is_front > 0.5 && !tilted);
            if (w->wheel_sprite_exists < 0.5 || !shown) continue;
            const double wx = xx + w->x_shift_draw * s, wy = yy + w->y_shift_draw * s;
            r->draw_sprite({w->wheel_sprite, 0, wx, wy, w->image_xscale * s, w->image_yscale * s});
            r->draw_sprite({w->wheel_disk, 0, wx, wy, w->image_xscale * s, w->image_yscale * s});
        }
    }
    // Puts the caller's matrix back; without this, whatever is drawn next would be tilted too.
    if (tilted) r->set_world_matrix(before);
}
