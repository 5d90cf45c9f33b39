/*
 * Turns a list of path points into a stretch of road: a textured ground strip to look at and a row
 * of solid slabs to drive on. One walk along the smoothed path makes both, so they share their
 * columns. The build waits for a timer one frame after creation, when the points have been set,
 * and a second timer removes the stretch once it lies far behind the camera. Drawing splits the
 * strip into ranges of triangles so that only the part near the truck runs the shadow shader,
 * which is why the vertices are kept in memory after they are uploaded.
 */
#include "track/race_new_road.h"

#include "track/entry_makers.h"
#include "track/level_entries.h"
#include "track/road_shaders.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "garage/car_tables.h"
#include "garage/upgrade_model.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace {

// The ground texture spans nine columns, then comes back mirrored over the next nine.
constexpr int texture_columns = 9;
// Segments this far left of the camera are gone.
constexpr double removal_margin = 3100;
constexpr int removal_check_frames = 60;

}  // namespace

// The path is emptied first, so a value that is not a list leaves it without points and no road is
// built from it.
void path_points_refresh(rt::SmoothPath* path, const rt::Value& points) {
    if (!path) return;
    path->clear();
    if (const rt::ValueList* l = points.list_ptr())
        for (const rt::Value& p : *l) path->add_point(p.at(0).num(), p.at(1).num(), 1);
}

void race_new_road::declare_fields(rt::Fields<race_new_road>& f) {
    f.add("path_points", &race_new_road::path_points);
    f.add("draw_shadow", &race_new_road::draw_shadow);
    f.add("ground_sprite", &race_new_road::ground_sprite);
    f.add("step_x_coordinates", &race_new_road::step_x_coordinates);
    f.add("height_fixture_road", &race_new_road::height_fixture_road);
    f.add("vertex", &race_new_road::vertex);
    f.add("min_x", &race_new_road::min_x);
    f.add("max_x", &race_new_road::max_x);
    f.add("path_length", &race_new_road::path_length);
    f.add("scale_shadow", &race_new_road::scale_shadow);
    f.add("shadow_radius", &race_new_road::shadow_radius);
}

void race_new_road::on_create() {
    ground_sprite = sprite_named(game(), "spr_road_ground");
    shadow_sprite = sprite_named(game(), "spr_car_shadow");
    scale_shadow = get_shadow_pos(game(), save_int(globals_of(game()).gameProgress, "body", "number")).xscale;
    // In thousands of pixels, the unit the shadow shader is fed: scale 1 gives a half width of 127
    // px.
    shadow_radius = 0.127 * scale_shadow;
    set_timer(0, 1);
    set_timer(1, removal_check_frames);
}

// Timer 0 builds the road, with the instance put at the origin because the mesh and slabs use the
// path's own coordinates. Timer 1 repeats the removal check.
void race_new_road::on_timer(int n) {
    if (n == 0) {
        // The generator has set the points and the shading by now.
        x = 0;
        y = 0;
        path_points_refresh(&path_road, path_points);
        vertex_refresh_path_game(draw_shadow > 0.5, true, height_fixture_road);
        if (path_road.point_count() >= 2) {
            // The build leaves the x of its last column in max_x; from here on the range runs
            // between the path's end points instead.
            min_x = path_road.point(0).x;
            max_x = path_road.point(path_road.point_count() - 1).x;
            path_length = path_road.length();
        }
    } else if (n == 1) {
        // A road ending at x 5000 goes once the view's left edge is past 8100.
        if (max_x < globals_of(game()).cam0_x - removal_margin) {
            destroy();
            return;
        }
        set_timer(1, removal_check_frames);
    }
}

// Drops the old mesh and slabs first, so it can run again without leaving doubles. A positive o
// sets the slabs lower than the drawn surface, and k scales only the depth of the drawn ground.
void race_new_road::vertex_refresh_path_game(bool shade, bool physics, double o, double k) {
    free_mesh();
    remove_slabs();
    const int n_points = path_road.point_count();
    if (n_points < 2) return;  // a road needs two points; the level check reports it

    rt::Renderer* r = renderer_of(game());
    double H = 320 * k;  // the ground texture's height when there is nothing to draw with
    double uL = 0, uR = 1, vT = 0, vB = 1;
    if (r && ground_sprite >= 0) {
        if (const rt::Sprite* s = r->sprites().get(ground_sprite)) H = s->height * k;
        const rt::TextureRect t = r->sprites().texture_rect(ground_sprite, 0);
        uL = t.u0, uR = t.u1, vT = t.v0, vB = t.v1;
    }
    const double W = uR - uL;

    rt::PhysicsWorld* world = physics ? rt::physics_world(game()) : nullptr;
    rt::FixtureDef slab = rt::FixtureDef::polygon({});
    slab.group = road_collision_group;
    slab.friction = road_friction;
    const double D = road_slab_depth;

    const double length = path_road.length();
    // Put as "not within the limit" so that a NaN length is refused as well.
    if (!(length <= road_length_limit)) {
        // Walked in steps of 2 px, such a path would never end; the level check names it.
        game().log().once("road_length", rt::Log::Level::error,
                          "a road path " + rt::Value::number_text(length) + " px long is not built");
        return;
    }
    // About 2 px of path per sample: a length of 4000 gives 0.0005. A length of 0 gives 2, which
    // ends the loop after one pass.
    const double dt = length > 0 ? 2 / length : 2;
    const rt::PathPoint& p0 = path_road.point(0);
    const rt::PathPoint& p1 = path_road.point(1);
    // c is the x of the next column to be made. Samples short of it are skipped, so the columns
    // stand step_x_coordinates apart however the path bends.
    double c = p0.x;
    double px = p0.x, py = p0.y;
    int m = 0;
    bool up = true;
    bool first = true;
    std::vector<rt::Vertex> strip;
    // Running on to 1.01 keeps rounding in the repeated sums from ending the walk before the
    // path's end.
    for (double t = 0; t <= 1.01; t += dt) {
        double sx = 0, sy = 0;
        path_road.position_at(t, sx, sy);
        if (sx < c) continue;
        const double yv = sy;
        // Each slab is a four-sided piece between two columns. The first column only opens it with
        // its left edge; each later one closes it with a right edge and opens the next from the
        // same x, so n columns give n - 1 slabs with no gap between them.
        if (world) {
            if (first) {
                slab.points = {{sx, yv + o + D}, {sx, yv + o}};
            } else {
                slab.points.push_back({sx, yv + o});
                // Takes the lower of the two surface heights: climbing from y 140 to 100, the
                // right side still reaches down to 140 + o + D, level with the left.
                slab.points.push_back({sx, std::max(yv, py) + o + D});
                const rt::FixtureId id = world->bind_fixture(*this, slab);
                // Kept so that remove_slabs can take off exactly the fixtures that were made.
                if (id != rt::no_fixture) binded_list.push_back(id);
                slab.points = {{sx, yv + o + D}, {sx, yv + o}};
            }
        }
        double g = 1;
        if (shade) {
            // The first column has no column before it to measure from, so it takes the direction
            // between the path's first two points.
            const double d = first ? point_direction(p0.x, p0.y, p1.x, p1.y) : point_direction(px, py, c, yv);
            // Only ground that falls to the right is darkened. A direction of 320 is a fall of 40
            // degrees and gives 0.6, a grey of 153; level or rising ground stays at 255.
            if (d > 270) g = 1 - (360 - d) / 100;
        }
        const int grey = static_cast<int>(std::lround(255 * g));
        const std::uint32_t rgba = rt::Vertex::pack(grey | grey << 8 | grey << 16, 1);
        // m climbs from 0 to 9 and back: column 9 has the texture's right edge and column 18 its
        // left edge again, so the picture turns round without a seam.
        const float u = static_cast<float>(uL + m * W / texture_columns);
        strip.push_back({static_cast<float>(c), static_cast<float>(yv), u, static_cast<float>(vT), rgba});
        strip.push_back({static_cast<float>(c), static_cast<float>(yv + H), u, static_cast<float>(vB), rgba});
        if (up) {
            ++m;
            if (m > texture_columns - 1) up = false;
        } else {
            --m;
            if (m <= 0) up = true;
        }
        px = c;
        py = yv;
        c += step_x_coordinates;
        first = false;
    }
    max_x = px;

    // The strip written out as a list of triangles.
    mesh.clear();
    // Every vertex after the second completes a triangle with the two before it: 4 columns make 8
    // vertices and 6 triangles. They stay in order from left to right, which shadow_triangles
    // relies on.
    for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
        mesh.push_back(strip[i]);
        mesh.push_back(strip[i + 1]);
        mesh.push_back(strip[i + 2]);
    }
    // With no renderer or an empty mesh, vertex stays at -1 and on_draw leaves the ground out.
    if (r && !mesh.empty()) {
        vertex = r->vertex_buffer_create();
        r->vertex_buffer_write(vertex, mesh);
        r->vertex_buffer_freeze(vertex);
    }
}

void race_new_road::on_draw() {
    game_globals& g = globals_of(game());
    rt::Renderer* r = renderer_of(game());
    if (r && vertex >= 0 && max_x >= g.cam0_x && min_x <= g.cam0_right) draw_mesh(*r);
    // Done even when the strip is out of view. With min_x 1000 and path_length 4000, a truck at
    // 3000 reads the height at share 0.5. A truck outside the range leaves the shared value as it
    // was, for another stretch to set.
    if (g.car_pos_x > min_x && g.car_pos_x < max_x && path_length > 0)
        g.approximate_location_road_y = path_road.y_at((g.car_pos_x - min_x) / path_length) + 50;
}

void race_new_road::draw_mesh(rt::Renderer& r) {
    const game_globals& g = globals_of(game());
    const int ground = r.sprite_texture(ground_sprite, 0);
    // The shadow costs a second texture read per pixel: slow devices and 30-fps play skip it.
    const bool cheap = g.is_low_perfomance_device > 0.5 || std::abs(game().room_speed() - 30) < 1e-6;
    const int shader = cheap ? -1 : road_shader(r, road_shader_kind::shadow_car_and_strach_road);
    // Also taken when the shadow shader has no valid number, so the ground is still drawn, without
    // the shadow.
    if (shader < 0) {
        r.shader_set(road_shader(r, road_shader_kind::strech_road));
        r.vertex_buffer_submit(vertex, rt::Primitive::triangle_list, ground);
        r.shader_reset();
        return;
    }
    const float cx = static_cast<float>(g.car_pos_x / 1000), cy = static_cast<float>(g.car_pos_y / 1000);
    const float rad = static_cast<float>(shadow_radius);
    // Centre, left and right edge, full width and inverse scale of the shadow, all but the last in
    // thousands of pixels: a truck at x 2500 gives 2.5.
    const float data[6] = {cx, cy, cx - rad, cx + rad, 2 * rad, static_cast<float>(1 / scale_shadow)};
    const rt::TextureRect shadow = r.sprites().texture_rect(shadow_sprite, 0);
    const rt::TextureRect soil = r.sprites().texture_rect(ground_sprite, 0);
    const float uvs[4] = {static_cast<float>(shadow.u0), static_cast<float>(shadow.v0),
                          static_cast<float>(shadow.u1 - shadow.u0), static_cast<float>(shadow.v1 - shadow.v0)};
    const float sides[2] = {static_cast<float>((g.cam0_x - 100) / 1000), static_cast<float>((g.cam0_right + 100) / 1000)};
    const rt::Sprite* soil_sprite = r.sprites().get(ground_sprite);
    const float soil_v[3] = {static_cast<float>(soil.v0), static_cast<float>(soil.v1),
                             static_cast<float>((soil_sprite ? soil_sprite->height : 0) / 1000.0)};
    const float one = 1;
    // Only the triangles under the shadow's width pay for its second texture read; the
    // rest of the ground, which the shader would leave as it is, goes through the plain one.
    const auto [first, last] = shadow_triangles(g.car_pos_x - shadow_radius * 1000, g.car_pos_x + shadow_radius * 1000);
    const int plain = road_shader(r, road_shader_kind::strech_road);
    // Takes triangle numbers and turns them into vertices, three to each: 4 up to but not
    // including 10 becomes 18 vertices from vertex 12.
    auto submit_plain = [&](int from, int to) {
        if (from >= to) return;
        r.shader_set(plain);
        r.vertex_buffer_submit(vertex, rt::Primitive::triangle_list, ground, 3 * from, 3 * (to - from));
    };
    // The three ranges meet at first and last, so each triangle is drawn once. When none lies
    // under the shadow, first equals last and the two plain calls cover the whole strip.
    submit_plain(0, first);
    if (first < last) {
        r.shader_set(shader);
        r.shader_set_float(r.shader_uniform(shader, "need_check"), {&one, 1});
        r.shader_set_float_array(r.shader_uniform(shader, "shadow_data"), data);
        r.shader_set_float(r.shader_uniform(shader, "shadow_texrure_uvs"), uvs);
        r.shader_set_float(r.shader_uniform(shader, "u_screenSides"), sides);
        r.shader_set_float(r.shader_uniform(shader, "u_ground"), soil_v);
        r.texture_set_stage(r.shader_sampler(shader, "shadow_texrure"), r.sprite_texture(shadow_sprite, 0));
        r.vertex_buffer_submit(vertex, rt::Primitive::triangle_list, ground, 3 * first, 3 * (last - first));
    }
    submit_plain(last, static_cast<int>(mesh.size() / 3));
    r.shader_reset();
}

// With columns at 0, 10, 20 and 30 and a shadow from 10 to 20, triangles 0 and 1 drop off on the
// left and 4 and 5 on the right, giving {2, 4}. The second scan stops at first, so the range is
// never reversed.
std::pair<int, int> race_new_road::shadow_triangles(double left, double right) const {
    // The triangles run left to right: those wholly at or left of `left` come first, those
    // wholly at or right of `right` last.
    const int n = static_cast<int>(mesh.size() / 3);
    auto lo_x = [&](int t) {
        const rt::Vertex* v = &mesh[static_cast<std::size_t>(3 * t)];
        return std::min({v[0].x, v[1].x, v[2].x});
    };
    auto hi_x = [&](int t) {
        const rt::Vertex* v = &mesh[static_cast<std::size_t>(3 * t)];
        return std::max({v[0].x, v[1].x, v[2].x});
    };
    int first = 0, last = n;
    while (first < n && hi_x(first) <= left) ++first;
    while (last > first && lo_x(last - 1) >= right) --last;
    return {first, last};
}

void race_new_road::free_mesh() {
    if (vertex >= 0)
        if (rt::Renderer* r = renderer_of(game())) r->vertex_buffer_free(vertex);
    // Marks the buffer as gone, so a second call frees nothing twice.
    vertex = -1;
    mesh.clear();
}

void race_new_road::remove_slabs() {
    if (rt::PhysicsWorld* w = rt::physics_world(game()))
        for (rt::FixtureId id : binded_list) w->remove_fixture(id);
    // Emptied even when there is no physics world, so that no old fixture numbers are kept for a
    // later call.
    binded_list.clear();
}

void race_new_road::on_destroy() {
    path_road.clear();
    remove_slabs();
    free_mesh();
}

// Only releases what the road holds. If the destroy event runs as well, it finds nothing left to
// free.
void race_new_road::on_room_end() { on_destroy(); }

// The points and shading are set after creation, in time for timer 0 to build from them. The
// position is 0, 0 because the points themselves place the road.
rt::Instance* race_new_road::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("roads", e);
    auto* road = gen.game().create<race_new_road>(0, 0, entry_num(m, "depth"));
    road->path_points = *m.find("path_points");
    road->draw_shadow = entry_num(m, "draw_shadow");
    return road;
}
