// What a fixture is made of: a shape in room pixels relative to the body origin, its material
// and the body settings that travel with it when it is bound.
#pragma once

#include <string>
#include <vector>

namespace rt {

struct PhysPoint {
    double x = 0, y = 0;
};

enum class ShapeKind { box, circle, polygon, chain, edge };

struct FixtureDef {
    ShapeKind shape = ShapeKind::box;
    // box: half extents about (centre_x, centre_y), turned by `angle` (degrees, physics sense)
    double half_width = 16, half_height = 16;
    double centre_x = 0, centre_y = 0, angle = 0;
    // circle: radius about (centre_x, centre_y)
    double radius = 16;
    // polygon: 3 to 8 points of a convex outline; chain: 2 or more; edge: exactly 2
    std::vector<PhysPoint> points;
    bool loop = false;  // chain: join the last point to the first
    // Added to every point and centre: binding a shape "at an offset".
    double offset_x = 0, offset_y = 0;

    double density = 0;  // kg per square metre; 0 makes the body static
    double friction = 0.2;
    double restitution = 0;
    int group = 0;  // equal positive groups always collide, equal negative never
    bool sensor = false;
    bool kinematic = false;  // makes the whole body kinematic

    // Body settings applied when the fixture is bound (the last bound fixture wins).
    double linear_damping = 0.1;
    double angular_damping = 0.1;
    bool awake = true;

    static FixtureDef box(double half_w, double half_h) {
        FixtureDef d;
        d.shape = ShapeKind::box;
        d.half_width = half_w;
        d.half_height = half_h;
        return d;
    }
    static FixtureDef circle(double r) {
        FixtureDef d;
        d.shape = ShapeKind::circle;
        d.radius = r;
        return d;
    }
    static FixtureDef polygon(std::vector<PhysPoint> pts) {
        FixtureDef d;
        d.shape = ShapeKind::polygon;
        d.points = std::move(pts);
        return d;
    }
    static FixtureDef chain(std::vector<PhysPoint> pts, bool closed = false) {
        FixtureDef d;
        d.shape = ShapeKind::chain;
        d.points = std::move(pts);
        d.loop = closed;
        return d;
    }
    static FixtureDef edge(PhysPoint a, PhysPoint b) {
        FixtureDef d;
        d.shape = ShapeKind::edge;
        d.points = {a, b};
        return d;
    }
};

}  // namespace rt
