/*
 * Builds jointed physics pieces from sprites and draws them where the physics world puts them. A
 * bone record is first made with its scaled joint point and fixture; create_bones then turns the
 * records into instances, binding each fixture and joining the piece to its parent. robot_leg uses
 * this path for its lower leg, after binding its own fixture.
 */
#include "combat/robot_leg.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/joint_def.h"
#include "runtime/physics/physics.h"
#include "vehicle/sprite_info.h"

// The corners run from the top left around the frame, relative to the sprite origin. A 20 by 60
// sprite with origin (10, 5) at scale 0.5 spans (-5, -2.5) to (5, 27.5). The other properties are
// filled in even when there is no shape, so callers test the points.
rt::FixtureDef create_fixture_sprite(rt::Game& game, int sprite, double scale, const fixture_props& p) {
    rt::FixtureDef d = rt::FixtureDef::polygon({});
    if (const rt::Sprite* s = sprite_of(game, sprite); s && s->width > 0 && s->height > 0) {
        const double ox = s->xorigin * scale, oy = s->yorigin * scale, w = s->width * scale, h = s->height * scale;
        d.points = {{-ox, -oy}, {-ox + w, -oy}, {-ox + w, -oy + h}, {-ox, -oy + h}};
    }
    d.density = p.density;
    d.restitution = p.restitution;
    d.group = p.collision_group;
    d.linear_damping = p.linear_damping;
    d.sensor = p.is_sensor;
    d.friction = p.friction_value;
    return d;
}

// The joint point is given in unscaled sprite pixels and scaled here; the angle limits are passed
// on as they are.
bone_struct bone_struct_constructor(rt::Game& game, int sprite, double x, double y, double min_angle, double max_angle,
                                    double scale, const fixture_props& props) {
    return {sprite, scale, x * scale, y * scale, min_angle, max_angle, create_fixture_sprite(game, sprite, scale, props)};
}

void create_bones(rt::Instance& parent, const bone_tree& tree, double base_x, double base_y) {
    rt::Game& G = parent.game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    robot_leg_part* last = nullptr;
    for (const bone_tree_node& node : tree) {
        if (const auto* nested = std::get_if<bone_tree>(&node.v)) {
            // The base point is handed down unchanged, so nested joint points count from the
            // tree's base and not from the bone they hang on.
            if (last) create_bones(*last, *nested, base_x, base_y);
            else G.log().once("create_bones:orphan", rt::Log::Level::error, "create_bones: a nested tree follows no bone; skipped");
            continue;
        }
        const bone_struct& b = std::get<bone_struct>(node.v);
        // The piece's own position is also its joint anchor, so its sprite origin has to sit on
        // the joint.
        const double px = base_x + b.xx, py = base_y + b.yy;
        auto* piece = G.create<robot_leg_part>(px, py, parent.depth + 1);
        piece->sprite_index = b.sprite;
        piece->image_xscale = piece->image_yscale = b.scale;
        // Without a physics world or a shape the piece still exists and can carry children, but it
        // has no fixture or joint.
        if (w && !b.fixture_id.points.empty()) {
            piece->binded_fixture = w->bind_fixture(*piece, b.fixture_id);
            rt::RevoluteJointDef j;
            j.a = &parent;
            j.b = piece;
            j.anchor_x = px;
            j.anchor_y = py;
            j.limit = true;
            j.lower = b.min_angle;
            j.upper = b.max_angle;
            piece->joint_id = w->create_revolute_joint(j);
        }
        // A parent of another class gets the joint but keeps no list of its pieces.
        if (auto* p = dynamic_cast<robot_leg_part*>(&parent)) p->add_child(*piece);
        last = piece;
    }
}

void robot_leg_part::declare_fields(rt::Fields<robot_leg_part>& f) {
    f.add("list_childs", &robot_leg_part::list_childs);
    f.add("now_instance_destroy", &robot_leg_part::now_instance_destroy);
}

void robot_leg_part::add_child(const rt::Instance& child) {
    // The list holds ids, so it neither owns the children nor keeps them alive.
    list_childs.as_list().emplace_back(static_cast<double>(child.id()));
}

void robot_leg_part::on_step() {
    // Only this piece goes; the pieces in list_childs are not passed the flag here.
    if (now_instance_destroy > 0.5) destroy();
}

void robot_leg_part::on_draw() {
    rt::Game& G = game();
    if (sprite_index < 0 || globals_of(G).now_paused > 0.5) return;
    rt::Renderer* r = renderer_of(G);
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!r || !w || !w->has_body(*this)) return;
    // One velocity step ahead, so the legs keep up with the robot drawn the same way.
    const rt::PhysPoint p = w->position(*this), v = w->velocity(*this);
    // Physics and drawing count rotation in opposite directions, hence the minus sign.
    r->draw_sprite({sprite_index, 0, p.x + v.x, p.y + v.y, image_xscale, image_yscale, -w->rotation(*this), image_blend, image_alpha});
}

fixture_props robot_leg::leg_props() {
    return {.density = 0.3, .restitution = 0.02, .collision_group = -1, .linear_damping = 0.1, .is_sensor = false, .friction_value = 0};
}

void robot_leg::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_robot_leg_1");
    image_xscale = image_yscale = leg_scale;
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        // The shape comes from a separate collision sprite, not from the one that is drawn. It is
        // bound before create_bones, which joins the lower leg to this piece.
        const rt::FixtureDef d = create_fixture_sprite(G, sprite_named(G, "spr_robot_leg_1_collision"), leg_scale, leg_props());
        if (!d.points.empty()) binded_fixture = w->bind_fixture(*this, d);
    }
    const int lower = sprite_named(G, "spr_robot_leg_2");
    // At scale 0.6 the knee point (4, 58) becomes (2.4, 34.8) from the hip.
    create_bones(*this, {{bone_struct_constructor(G, lower, 4, 58, -122, 4, leg_scale, leg_props())}}, x, y);
}
