// race_new_road: one road segment of a level. An open smooth path through the entry's points,
// drawn as a textured ground mesh (darker on descents when `draw_shadow` is on) and made solid
// by one static slab per 64-pixel column. The segment stands at (0, 0): path, mesh and slabs
// are in room coordinates.
#pragma once

#include "runtime/anim/path.h"
#include "runtime/gfx/renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"

#include <utility>
#include <vector>

class track_generation;

class race_new_road : public rt::Instance {
    RT_OBJECT(race_new_road, rt::Instance)
public:
    rt::SmoothPath path_road;
    rt::Value path_points = rt::Value::list();  // [[x, y], ...], set by the generator
    double draw_shadow = 1;
    int ground_sprite = -1;
    double step_x_coordinates = 64;
    double height_fixture_road = 48;
    std::vector<rt::FixtureId> binded_list;
    int vertex = -1;  // the frozen ground mesh, -1 before it is built
    double min_x = 0, max_x = 0;
    double path_length = 1;
    // The car's shadow on the road, from the body's shadow table; the Start button sets them
    // again for the body that races.
    double scale_shadow = 1;
    double shadow_radius = 0.127;
    int shadow_sprite = -1;

    // The mesh as built, a triangle strip written out as a list (kept for rebuilding and tests).
    std::vector<rt::Vertex> mesh;

    static void declare_fields(rt::Fields<race_new_road>& f);
    // The object of a level entry of its kind.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override;

    // Rebuilds the ground mesh and, with physics, the slabs (`o` below the road line).
    void vertex_refresh_path_game(bool shade, bool physics = false, double o = 0, double k = 1);

private:
    void draw_mesh(rt::Renderer& r);
    // The triangles of the mesh, [first, last), that reach between the two room x's.
    std::pair<int, int> shadow_triangles(double left, double right) const;
    void free_mesh();
    void remove_slabs();
};

// Replaces the path's points by the given [x, y] pairs, each with speed 1; no path, no change.
void path_points_refresh(rt::SmoothPath* path, const rt::Value& points);

// Slab settings shared by everything that is road.
inline constexpr int road_collision_group = 1;
inline constexpr double road_friction = 3.1;
inline constexpr double road_slab_depth = 350;
