// PhysicsWorld: one room's rigid-body world over Box2D. The game sees room pixels, pixels per
// frame, degrees and the physics rotation (minus the drawn angle); Box2D sees SI units.
// Bodies belong to instances by id; each bound instance's x, y and image_angle follow its body
// after every frame's physics. Collision events are delivered after the world updates, never
// from inside Box2D, so event handlers may change anything.
#pragma once

#include "runtime/kernel/instance.h"
#include "runtime/physics/fixture_def.h"
#include "runtime/physics/joint_def.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;
class b2Contact;
class b2ContactFilter;
struct b2Vec2;

namespace rt {

class Game;
struct ClassInfo;

using FixtureId = std::uint64_t;  // 0: no fixture
inline constexpr FixtureId no_fixture = 0;

struct WorldDef {
    double pixel_to_metre = 0.016;
    double gravity_x = 0, gravity_y = 31;  // metres per second squared, y down
    double updates_per_second = 80;
    int velocity_iterations = 8;
    int position_iterations = 3;
    int max_updates_per_frame = 8;  // a long frame drops time rather than spiral
};

enum class BodyKind { none, static_body, kinematic, dynamic };

struct MassDef {
    double mass = 1;                    // kilograms
    double centre_x = 0, centre_y = 0;  // pixels relative to the body origin
    double inertia = -1;  // kg m^2 about the centre; below 0 keeps the fixtures' own
};

// The outline of one fixture in room pixels, for debug drawing.
struct DebugShape {
    ShapeKind kind = ShapeKind::polygon;  // polygon, circle, or chain/edge as a line strip
    std::vector<PhysPoint> points;
    PhysPoint centre;
    double radius = 0;
    bool loop = false;
};

class PhysicsWorld {
public:
    PhysicsWorld(Game& game, const WorldDef& def);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- world --------------------------------------------------------------------------
    const WorldDef& def() const { return def_; }
    double pixel_to_metre() const { return def_.pixel_to_metre; }
    void set_gravity(double gx, double gy);
    void set_updates_per_second(double ups);
    void set_iterations(int velocity, int position);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    // One frame's physics: fixed updates by accumulator, follow constraints, instance poses,
    // then the frame's collision events. Does nothing while paused.
    void advance(double seconds);
    std::uint64_t updates() const { return updates_; }  // world updates run so far
    int last_frame_updates() const { return last_frame_updates_; }

    // --- bodies and fixtures ------------------------------------------------------------
    // The first fixture makes the instance's body at its (x, y) and rotation -image_angle.
    // Returns no_fixture (and logs why) when the shape is refused.
    FixtureId bind_fixture(Instance& inst, const FixtureDef& def);
    bool remove_fixture(FixtureId fixture);
    // Copies every fixture (and the body settings) of `from` onto `to`'s body at `to`'s pose.
    int copy_fixtures(const Instance& from, Instance& to);
    void destroy_body(const Instance& inst);
    bool has_body(const Instance& inst) const;
    bool fixture_exists(FixtureId fixture) const;
    int fixture_count(const Instance& inst) const;
    BodyKind body_kind(const Instance& inst) const;
    bool set_friction(FixtureId fixture, double friction);
    int fixture_group(FixtureId fixture) const;

    // --- body state (room pixels, degrees, pixels per frame) ----------------------------
    void set_position(Instance& inst, double x, double y);
    PhysPoint position(const Instance& inst) const;
    void set_rotation(Instance& inst, double degrees);
    double rotation(const Instance& inst) const;
    void set_velocity(Instance& inst, double vx, double vy);  // pixels per frame
    void set_velocity_x(Instance& inst, double vx);
    void set_velocity_y(Instance& inst, double vy);
    PhysPoint velocity(const Instance& inst) const;           // pixels per frame
    PhysPoint velocity_per_second(const Instance& inst) const;  // pixels per second
    double speed(const Instance& inst) const;                 // pixels per frame
    double direction(const Instance& inst) const;  // of motion, degrees counter-clockwise
    void set_angular_velocity(Instance& inst, double degrees_per_second);
    double angular_velocity(const Instance& inst) const;
    // Force in newtons at a room point, for the next world update; impulse in newton seconds.
    void apply_force(Instance& inst, double px, double py, double fx, double fy);
    void apply_impulse(Instance& inst, double px, double py, double ix, double iy);
    void set_active(Instance& inst, bool on);
    bool active(const Instance& inst) const;
    void set_awake(Instance& inst, bool awake);
    bool awake(const Instance& inst) const;
    void set_fixed_rotation(Instance& inst, bool fixed);
    void set_linear_damping(Instance& inst, double d);
    double linear_damping(const Instance& inst) const;
    void set_angular_damping(Instance& inst, double d);
    double angular_damping(const Instance& inst) const;
    void set_mass(Instance& inst, const MassDef& m);
    double mass(const Instance& inst) const;      // kilograms
    double inertia(const Instance& inst) const;   // kg m^2 about the centre of mass
    PhysPoint mass_centre(const Instance& inst) const;  // room pixels

    // --- joints -------------------------------------------------------------------------
    JointId create_wheel_joint(const WheelJointDef& def);
    JointId create_revolute_joint(const RevoluteJointDef& def);
    JointId create_prismatic_joint(const PrismaticJointDef& def);
    JointId create_weld_joint(const WeldJointDef& def);
    bool joint_exists(JointId j) const;
    JointKind joint_kind(JointId j) const;
    void delete_joint(JointId j);
    void set_motor_enabled(JointId j, bool on);
    // Wheel and revolute: radians per second; prismatic: pixels per second.
    void set_motor_speed(JointId j, double speed);
    double motor_speed(JointId j) const;
    // Wheel and revolute: newton metres; prismatic: newtons.
    void set_max_motor(JointId j, double torque_or_force);
    // Wheel and weld: frequency in hertz and damping ratio.
    void set_spring(JointId j, double frequency, double damping_ratio);
    // Revolute: degrees; prismatic and wheel: pixels.
    void set_limits(JointId j, double lower, double upper);
    void set_limit_enabled(JointId j, bool on);
    double joint_translation(JointId j) const;  // wheel, prismatic: pixels along the axis
    double joint_angle(JointId j) const;        // revolute: degrees of b relative to a
    PhysPoint joint_anchor(JointId j) const;    // room pixels, on body a

    // --- queries ------------------------------------------------------------------------
    // First instance of one of `classes` (any class when empty) whose fixtures overlap the
    // fixtures of `self` placed at (x, y, rotation). Works while `self` is inactive; ignores
    // the contact rule.
    Instance* overlap(const Instance& self, double x, double y, double rotation,
                      std::span<const ClassInfo* const> classes) const;
    Instance* overlap(const Instance& self, double x, double y, double rotation,
                      std::initializer_list<const ClassInfo*> classes) const {
        return overlap(self, x, y, rotation,
                       std::span<const ClassInfo* const>(classes.begin(), classes.size()));
    }
    Instance* instance_at_point(double x, double y,
                                std::span<const ClassInfo* const> classes = {}) const;
    std::vector<DebugShape> debug_shapes(const Instance& inst) const;

    // Asks the contact rule again for every fixture of `inst` (after its answers changed).
    void refilter(const Instance& inst);
    // Removes the bodies of instances that are gone.
    void sweep();

    b2World& box2d() { return *world_; }  // for benchmarks and tests

private:
    struct BodyRec;
    struct FixtureRec;
    struct JointRec;
    struct PendingEvent;
    class Filter;
    friend class Filter;

    BodyRec* rec(const Instance& inst) const;
    BodyRec* ensure_body(Instance& inst);
    void update_kind(BodyRec& r);
    void destroy_rec(BodyRec& r);
    void forget_joints_of(BodyRec& r);
    void single_update();
    void run_follow_joints();
    void collect_contacts();
    void collect_kinematic_contacts();
    void record(BodyRec& a, BodyRec& b, const b2Vec2* points, int count, const b2Vec2& normal);
    void sync_instances();
    void dispatch_events();
    JointId add_joint(std::unique_ptr<JointRec> j);
    JointRec* joint(JointId j) const;
    bool joint_bodies(Instance* a, Instance* b, BodyRec*& ra, BodyRec*& rb, const char* what);
    double frame_rate() const;
    void warn(const std::string& msg) const;
    static bool pair_handled(const Instance& a, const Instance& b);

    Game& game_;
    WorldDef def_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Filter> filter_;
    bool paused_ = false;
    double accumulator_ = 0;
    std::uint64_t updates_ = 0;
    int last_frame_updates_ = 0;

    std::unordered_map<InstanceId, std::unique_ptr<BodyRec>> bodies_;
    std::unordered_map<FixtureId, std::unique_ptr<FixtureRec>> fixtures_;
    std::unordered_map<JointId, std::unique_ptr<JointRec>> joints_;
    std::vector<JointRec*> follow_joints_;
    FixtureId next_fixture_ = 0;
    JointId next_joint_ = 0;

    // This frame's touching pairs, in the order first seen; index by pair key.
    std::vector<PendingEvent> pending_;
    std::vector<PendingEvent> dispatching_;  // swapped with pending_, so neither is reallocated
    struct PairHash {
        std::size_t operator()(const std::pair<InstanceId, InstanceId>& p) const {
            return std::hash<InstanceId>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    std::unordered_map<std::pair<InstanceId, InstanceId>, std::size_t, PairHash> pending_index_;
};

}  // namespace rt
