// Cost of the physics wrapper per world update against raw Box2D stepping the same world.
//
// A race-sized world: a truck (two-polygon hull, two sprung and motored wheels, 10 kinematic
// body panels riding on the hull), 200 light dynamic debris pieces, 50 static obstacles and a
// road of slabs, stepped for 10 simulated seconds at 80 updates per second. The raw world is
// built with the same bodies, filters the same pairs with category bits and carries the panels
// by hand, which is what a game on bare Box2D would have to do too. The wrapper adds the contact
// rule, collision events with points, instance poses, the panels' follow constraint, the
// kinematic overlap reports and the sweep of gone instances.
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Metres per pixel for the raw build, which converts by hand; the wrapper is given pixels. A 28 px
// wheel radius becomes 0.448 m.
constexpr double p2m = 0.016;
constexpr int updates = 800;  // 10 s at 80 per second
constexpr int rounds = 7;

// --- the world's layout, shared by both builds -------------------------------------------

double road_y(double x) { return 600 + 40 * std::sin(x / 500); }

// All values are in pixels with y growing downwards. Panels, cabin, body, back and front are
// offsets from the hull's position; slabs, obstacles and debris are in world coordinates.
struct Layout {
    struct Slab {
        double x0, x1;
    };
    std::vector<Slab> slabs;
    std::vector<rt::PhysPoint> obstacles;  // centres of 30 x 12 px bumps
    std::vector<rt::PhysPoint> debris;     // centres of 16 px pieces
    std::vector<rt::PhysPoint> panels;     // offsets on the hull of 40 x 20 px panels
    std::vector<rt::PhysPoint> cabin{{-20, -70}, {31, -65}, {55, -32}, {-20, -30}};
    std::vector<rt::PhysPoint> body{{55, -33}, {125, -24}, {137, -2}, {130, 10}, {-130, 8}, {-147, -29}};
    rt::PhysPoint back{-85, 20}, front{90, 20};
    double hull_x = 0, hull_y = 0;
};

// Neighbouring slabs share an edge x and take their heights from road_y, so the road has no gaps
// or steps. The loop makes 229 slabs, the last from 13952 to 14016.
Layout make_layout() {
    Layout l;
    for (double x = -640; x < 14000; x += 64) l.slabs.push_back({x, x + 64});
    for (int i = 0; i < 50; ++i) {
        const double x = 900 + i * 230;
        // Half the bump's 12 px height, so its underside meets the road at its centre.
        l.obstacles.push_back({x, road_y(x) - 6});
    }
    for (int i = 0; i < 200; ++i) {
        const double x = 400 + i * 31;
        // Seven tiers, 40 to 160 px above the road. Pieces are 16 px wide and 31 px apart, so none
        // overlap at the start.
        l.debris.push_back({x, road_y(x) - 40 - (i % 7) * 20});
    }
    for (int i = 0; i < 10; ++i) l.panels.push_back({-120 + i * 26.0, -20.0 - (i % 3) * 12});
    // The hull starts at y 540, which puts the wheel centres at 560 and their undersides at 588, a
    // little above the road, so the truck drops onto it first.
    l.hull_y = road_y(0) - 60;
    return l;
}

// --- the wrapper's build -----------------------------------------------------------------

class b_road : public rt::Instance {
    RT_OBJECT(b_road, rt::Instance)
};
class b_debris : public rt::Instance {
    RT_OBJECT(b_debris, rt::Instance)
};
class b_panel : public rt::Instance {
    RT_OBJECT(b_panel, rt::Instance)
};
class b_hull : public rt::Instance {
    RT_OBJECT(b_hull, rt::Instance)
public:
    int hits = 0;
    bool handles_collision_with(const rt::Instance& o) const override { return o.is<b_road>(); }
    void on_collision(rt::Instance&, const rt::CollisionInfo&) override { ++hits; }
};
// Adds up contact points, where the hull and wheel counters add one per event, so the numbers are
// not comparable.
class b_obstacle : public rt::Instance {
    RT_OBJECT(b_obstacle, rt::Instance)
public:
    int hits = 0;
    bool handles_collision_with(const rt::Instance& o) const override { return o.is<b_hull>(); }
    void on_collision(rt::Instance&, const rt::CollisionInfo& c) override { hits += c.point_count; }
};
class b_wheel : public rt::Instance {
    RT_OBJECT(b_wheel, rt::Instance)
public:
    int hits = 0;
    bool handles_collision_with(const rt::Instance& o) const override {
        return o.is<b_road>() || o.is<b_obstacle>();
    }
    void on_collision(rt::Instance&, const rt::CollisionInfo&) override { ++hits; }
};

// The pointers stay null until build_wrapped fills them; they refer to objects made through game
// and are not deleted here.
struct WrappedWorld {
    rt::Game game;
    rt::PhysicsWorld* world = nullptr;
    b_hull* hull = nullptr;
    b_wheel* wheels[2]{};
};

// Builds the layout through the wrapper. The fps given here must match the step later passed to
// advance: 80 goes with 1/80, 30 with 1/30. A changed material or joint value has to be changed in
// build_raw too, or the two worlds no longer compare.
void build_wrapped(WrappedWorld& ww, const Layout& l, double fps) {
    rt::Game& g = ww.game;
    g.set_room_speed(fps);
    rt::PhysicsWorld& w = *(ww.world = &rt::physics_world_create(g));
    auto* road = g.create<b_road>(0, 0);
    for (const auto& s : l.slabs) {
        // The road instance stands at 0, 0, so these corners can be given in world coordinates.
        rt::FixtureDef d = rt::FixtureDef::polygon({{s.x0, road_y(s.x0)}, {s.x1, road_y(s.x1)},
                                                   {s.x1, road_y(s.x1) + 40}, {s.x0, road_y(s.x0) + 40}});
        d.friction = 3.1;
        d.group = 1;
        w.bind_fixture(*road, d);
    }
    for (const auto& o : l.obstacles) {
        auto* ob = g.create<b_obstacle>(o.x, o.y);
        rt::FixtureDef d = rt::FixtureDef::box(15, 6);
        d.friction = 1.2;
        d.restitution = 0.8;
        d.group = 1;
        w.bind_fixture(*ob, d);
    }
    for (const auto& p : l.debris) {
        auto* db = g.create<b_debris>(p.x, p.y);
        rt::FixtureDef d = rt::FixtureDef::box(8, 8);
        d.density = 0.000001;
        d.friction = 0.1;
        d.group = 1;
        w.bind_fixture(*db, d);
    }
    ww.hull = g.create<b_hull>(l.hull_x, l.hull_y);
    for (const auto* poly : {&l.cabin, &l.body}) {
        rt::FixtureDef d = rt::FixtureDef::polygon(*poly);
        d.density = 50;
        d.friction = 0.4;
        d.restitution = 0.09;
        d.group = -1;
        d.linear_damping = 0.45;
        d.angular_damping = 5.5;
        w.bind_fixture(*ww.hull, d);
    }
    // Comes after both polygons are bound, so the given mass replaces what their densities add up
    // to.
    w.set_mass(*ww.hull, rt::MassDef{2000});
    int i = 0;
    // The back wheel comes first, so wheels[0] is the back one and wheels[1] the front one.
    for (const rt::PhysPoint& a : {l.back, l.front}) {
        auto* wh = g.create<b_wheel>(l.hull_x + a.x, l.hull_y + a.y);
        rt::FixtureDef d = rt::FixtureDef::circle(28);
        d.density = 90;
        d.friction = 2;
        d.restitution = 0.01;
        d.group = -1;
        d.linear_damping = 0.48;
        d.angular_damping = 0.01;
        w.bind_fixture(*wh, d);
        rt::WheelJointDef j;
        j.a = ww.hull;
        j.b = wh;
        j.anchor_x = wh->x;
        j.anchor_y = wh->y;
        j.motor = true;
        j.motor_speed = 30;
        j.max_motor_torque = 12000;
        j.frequency = 17;
        j.damping_ratio = 0.6;
        w.create_wheel_joint(j);
        ww.wheels[i++] = wh;
    }
    // Each panel is joined to the hull at its own position. The raw build has no such joint;
    // step_raw moves its panels instead.
    for (const auto& p : l.panels) {
        auto* pn = g.create<b_panel>(l.hull_x + p.x, l.hull_y + p.y);
        rt::FixtureDef d = rt::FixtureDef::box(20, 10);
        d.density = 0.00002;
        d.kinematic = true;
        d.group = -1;
        w.bind_fixture(*pn, d);
        rt::RevoluteJointDef j;
        j.a = ww.hull;
        j.b = pn;
        j.anchor_x = pn->x;
        j.anchor_y = pn->y;
        j.limit = true;
        w.create_revolute_joint(j);
    }
}

// --- the raw build -----------------------------------------------------------------------

enum : uint16 { k_truck = 1, k_panel = 2, k_road = 4, k_obstacle = 8, k_debris = 16 };

// The world owns its bodies, so hull and the panel bodies are valid only as long as it lives.
struct RawWorld {
    std::unique_ptr<b2World> world;
    b2Body* hull = nullptr;
    struct Panel {
        b2Body* body;
        b2Vec2 on_hull, on_panel;
    };
    std::vector<Panel> panels;
};

// Pixels to metres, narrowed to Box2D's floats: (125, -24) becomes (2, -0.384).
b2Vec2 m(const rt::PhysPoint& p) { return b2Vec2(float(p.x * p2m), float(p.y * p2m)); }

void build_raw(RawWorld& rw, const Layout& l) {
    // Positive gravity pulls down because y grows downwards, as in the pixel layout.
    rw.world = std::make_unique<b2World>(b2Vec2(0, 31));
    b2World& w = *rw.world;
    // Box2D looks at the group first: two fixtures with the same positive group collide, with the
    // same negative group they never do. Otherwise each one's mask must contain the other's
    // category. So truck parts ignore each other through group -1, while truck against debris is
    // settled by the masks.
    auto filter = [](b2FixtureDef& fd, uint16 cat, uint16 mask, int16 group) {
        fd.filter.categoryBits = cat;
        fd.filter.maskBits = mask;
        fd.filter.groupIndex = group;
    };
    const uint16 ground_mask = k_truck | k_road | k_obstacle | k_debris;
    b2BodyDef bd;
    // A default body definition is static and at the origin, so the slab corners need no offset.
    b2Body* road = w.CreateBody(&bd);
    for (const auto& s : l.slabs) {
        b2Vec2 v[4] = {m({s.x0, road_y(s.x0)}), m({s.x1, road_y(s.x1)}), m({s.x1, road_y(s.x1) + 40}),
                       m({s.x0, road_y(s.x0) + 40})};
        b2PolygonShape shape;
        shape.Set(v, 4);
        b2FixtureDef fd;
        // CreateFixture copies the shape, so a local one that goes out of scope is enough.
        fd.shape = &shape;
        fd.friction = 3.1f;
        filter(fd, k_road, ground_mask, 1);
        road->CreateFixture(&fd);
    }
    for (const auto& o : l.obstacles) {
        b2BodyDef od;
        od.position = m(o);
        b2Body* b = w.CreateBody(&od);
        b2PolygonShape shape;
        // SetAsBox takes half sizes: 15 by 6 for a 30 x 12 px bump.
        shape.SetAsBox(float(15 * p2m), float(6 * p2m));
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 1.2f;
        fd.restitution = 0.8f;
        filter(fd, k_obstacle, ground_mask, 1);
        b->CreateFixture(&fd);
    }
    for (const auto& p : l.debris) {
        b2BodyDef dd;
        dd.type = b2_dynamicBody;
        dd.position = m(p);
        dd.linearDamping = dd.angularDamping = 0.1f;
        b2Body* b = w.CreateBody(&dd);
        b2PolygonShape shape;
        shape.SetAsBox(float(8 * p2m), float(8 * p2m));
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 0.000001f;
        fd.friction = 0.1f;
        // Without k_truck here and k_debris in the truck's mask, the truck passes through the
        // debris.
        filter(fd, k_debris, k_road | k_obstacle | k_debris, 1);
        b->CreateFixture(&fd);
    }
    b2BodyDef hd;
    hd.type = b2_dynamicBody;
    hd.position = m({l.hull_x, l.hull_y});
    hd.linearDamping = 0.45f;
    hd.angularDamping = 5.5f;
    rw.hull = w.CreateBody(&hd);
    for (const auto* poly : {&l.cabin, &l.body}) {
        std::vector<b2Vec2> v;
        for (const auto& p : *poly) v.push_back(m(p));
        b2PolygonShape shape;
        shape.Set(v.data(), int32(v.size()));
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 50;
        fd.friction = 0.4f;
        fd.restitution = 0.09f;
        filter(fd, k_truck, k_road | k_obstacle, -1);
        rw.hull->CreateFixture(&fd);
    }
    b2MassData md;
    rw.hull->GetMassData(&md);
    const float ic = md.I - md.mass * b2Dot(md.center, md.center);
    md.mass = 2000;
    md.center.SetZero();
    md.I = ic;
    rw.hull->SetMassData(&md);
    for (const rt::PhysPoint& a : {l.back, l.front}) {
        b2BodyDef wd;
        wd.type = b2_dynamicBody;
        wd.position = m({l.hull_x + a.x, l.hull_y + a.y});
        wd.linearDamping = 0.48f;
        wd.angularDamping = 0.01f;
        b2Body* wheel = w.CreateBody(&wd);
        b2CircleShape shape;
        shape.m_radius = float(28 * p2m);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 90;
        fd.friction = 2;
        fd.restitution = 0.01f;
        filter(fd, k_truck, k_road | k_obstacle, -1);
        wheel->CreateFixture(&fd);
        b2WheelJointDef jd;
        // The axis (0, 1) lets the wheel travel vertically on its spring, anchored at its own
        // centre.
        jd.Initialize(rw.hull, wheel, wd.position, b2Vec2(0, 1));
        jd.enableMotor = true;
        jd.motorSpeed = 30;
        jd.maxMotorTorque = 12000;
        // Turns 17 Hz and damping ratio 0.6 into stiffness and damping from the two bodies'
        // masses, so the hull's final mass and the wheel's fixture must already be in place.
        b2LinearStiffness(jd.stiffness, jd.damping, 17, 0.6f, rw.hull, wheel);
        w.CreateJoint(&jd);
    }
    for (const auto& p : l.panels) {
        b2BodyDef pd;
        pd.type = b2_kinematicBody;
        pd.position = m({l.hull_x + p.x, l.hull_y + p.y});
        b2Body* b = w.CreateBody(&pd);
        b2PolygonShape shape;
        shape.SetAsBox(float(20 * p2m), float(10 * p2m));
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 0.00002f;
        // An empty mask and the negative group keep the panels out of every contact.
        filter(fd, k_panel, 0, -1);
        b->CreateFixture(&fd);
        // Keeps the panel's place in the hull's own frame, which step_raw turns back into a world
        // position.
        rw.panels.push_back({b, rw.hull->GetLocalPoint(pd.position), b2Vec2(0, 0)});
    }
}

// Steps first, then places the panels, so they take the hull's new pose rather than the last one.
void step_raw(RawWorld& rw) {
    rw.world->Step(1.0f / 80, 8, 3);
    // The panels ride on the hull, as any game on bare Box2D must do by hand.
    const b2Transform& xf = rw.hull->GetTransform();
    for (auto& p : rw.panels) {
        p.body->SetTransform(b2Mul(xf, p.on_hull), rw.hull->GetAngle());
        // SetTransform sets no velocity; with the hull's velocity at that point, the next Step
        // carries the panel along with the hull.
        p.body->SetLinearVelocity(rw.hull->GetLinearVelocityFromLocalPoint(p.on_hull));
        p.body->SetAngularVelocity(rw.hull->GetAngularVelocity());
    }
}

// Takes a copy because it sorts. With 7 rounds it returns index 3, the true middle; an even count
// would give the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double seconds_of(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

// Each round times the three set-ups in turn on freshly built worlds, so a slow spell on the
// machine touches them all. Building stays outside the timing. Positions and hit counts are
// overwritten each round, so those printed come from the last one.
int main() {
    const Layout layout = make_layout();
    std::vector<double> raw, wrapped80, wrapped30;
    double raw_x = 0, wrapped_x = 0;
    int hull_hits = 0, wheel_hits = 0;
    for (int r = 0; r < rounds; ++r) {
        {
            RawWorld rw;
            build_raw(rw, layout);
            raw.push_back(seconds_of([&] {
                for (int i = 0; i < updates; ++i) step_raw(rw);
            }) / updates);
            raw_x = rw.hull->GetPosition().x / p2m;
        }
        {
            // One update per frame: every frame's bookkeeping falls on a single update.
            WrappedWorld ww;
            build_wrapped(ww, layout, 80);
            wrapped80.push_back(seconds_of([&] {
                for (int i = 0; i < updates; ++i) ww.world->advance(1.0 / 80);
            }) / updates);
            wrapped_x = ww.hull->x;
            hull_hits = ww.hull->hits;
            wheel_hits = ww.wheels[0]->hits + ww.wheels[1]->hits;
        }
        {
            // The game's usual case: 30 frames per second, 2 or 3 updates a frame.
            WrappedWorld ww;
            build_wrapped(ww, layout, 30);
            std::uint64_t n = 0;
            const double t = seconds_of([&] {
                for (int i = 0; i < 300; ++i) ww.world->advance(1.0 / 30);
                // At 30 frames per second the 80 updates do not divide evenly, about 2.67 a frame,
                // so the cost is divided by the world's own count instead of an assumed 800.
                n = ww.world->updates();
            });
            wrapped30.push_back(t / double(n));
        }
    }
    // The raw median is the divisor of every ratio below; times are kept in seconds and scaled by
    // 1e6 for printing.
    const double base = median(raw);
    std::printf("physics world: truck with 2 wheels and 10 panels, 200 debris, 50 obstacles, "
                "%d updates (10 s), median of %d runs\n", updates, rounds);
    std::printf("  raw Box2D                  %8.2f us per update   1.00x\n", base * 1e6);
    std::printf("  wrapper, 80 fps (1/frame)  %8.2f us per update   %.2fx\n", median(wrapped80) * 1e6,
                median(wrapped80) / base);
    std::printf("  wrapper, 30 fps (8/3/frame)%8.2f us per update   %.2fx\n", median(wrapped30) * 1e6,
                median(wrapped30) / base);
    std::printf("  truck after 10 s: raw x %.1f px, wrapper x %.1f px; events: hull %d, wheels %d\n",
                raw_x, wrapped_x, hull_hits, wheel_hits);
    return 0;
}
