// The enemy robot's ragdoll: a sensor leg base (`robot_leg_part` without a sprite) with two
// jointed legs (`robot_leg`), each with a jointed lower leg. The robot moves the base and shows
// the ragdoll only while it attacks; the legs swing under physics within their joint limits.
// The functions below build jointed pieces from sprites for any such tree.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/fixture_def.h"
#include "runtime/physics/world.h"

#include <string>
#include <variant>
#include <vector>

// What a piece's fixture is made of.
struct fixture_props {
    double density = 0;
    double restitution = 0;
    int collision_group = 0;
    double linear_damping = 0.1;
    bool is_sensor = false;
    double friction_value = 0.2;
};

// The sprite's frame rectangle about its origin, scaled, with the properties. The caller binds
// it. Null shape (no points) when the sprite is unknown.
rt::FixtureDef create_fixture_sprite(rt::Game& game, int sprite, double scale, const fixture_props& props);

// One piece of a bone tree: its sprite and scale, its joint point relative to the tree's base
// point (already scaled), its joint limits and its fixture.
struct bone_struct {
    int sprite = -1;
    double scale = 1;
    double xx = 0, yy = 0;
    double min_angle = 0, max_angle = 0;
    rt::FixtureDef fixture_id;
};
bone_struct bone_struct_constructor(rt::Game& game, int sprite, double x, double y, double min_angle, double max_angle,
                                    double scale, const fixture_props& props);

// A bone tree: records, and after a record the nested tree of the pieces that hang from it.
struct bone_tree_node;
using bone_tree = std::vector<bone_tree_node>;
struct bone_tree_node {
    std::variant<bone_struct, bone_tree> v;
};

class robot_leg_part;

// Makes the tree's pieces below `parent`, each at the base point plus its joint point, one depth
// unit behind its parent, jointed to it within its limits; nested trees hang from the piece made
// just before them. A nested tree with nothing before it is skipped (and logged).
void create_bones(rt::Instance& parent, const bone_tree& tree, double base_x, double base_y);

// What the two piece kinds share.
class robot_leg_part : public rt::Instance {
    RT_OBJECT(robot_leg_part, rt::Instance)
public:
    rt::Value list_childs = rt::Value::list();  // ids of the pieces jointed below it
    double now_instance_destroy = 0;            // 1: gone on its next step
    rt::FixtureId binded_fixture = rt::no_fixture;
    rt::JointId joint_id = rt::no_joint;        // to its parent

    static void declare_fields(rt::Fields<robot_leg_part>& f);
    void add_child(const rt::Instance& child);

    void on_step() override;
    void on_draw() override;
    void on_room_end() override { destroy(); }
};

// An upper leg: made at its hip, it hangs its lower leg from its knee.
class robot_leg : public robot_leg_part {
    RT_OBJECT(robot_leg, robot_leg_part)
public:
    static constexpr double leg_scale = 0.6;
    static fixture_props leg_props();
    // Binds the upper leg's fixture and builds the lower leg below it.
    void on_create() override;
};
