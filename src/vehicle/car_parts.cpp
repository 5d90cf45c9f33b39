/*
 * Runs a truck panel from hinged part to loose debris and draws it from the shared atlas surface.
 * Each step turns the truck's overall health into the panel's own, loosens the hinge as that falls
 * and lets the panel go at 0. Letting go and rejoining both rebuild the fixture, whose kind
 * depends on collision_group at that moment. Drawing follows the body's position and angle, and
 * retires loose panels that have fallen far away.
 */
#include "vehicle/car_parts.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_tuning.h"

#include <cmath>

void car_parts::declare_fields(rt::Fields<car_parts>& f) {
    f.add("x_shift_start", &car_parts::x_shift_start);
    f.add("y_shift_start", &car_parts::y_shift_start);
    f.add("iteration_creation", &car_parts::iteration_creation);
    f.add("destructibility_factor_relative_to_other_parts", &car_parts::destructibility_factor_relative_to_other_parts);
    f.add("is_destroing_part", &car_parts::is_destroing_part);
    f.add("part_indicator_name", &car_parts::part_indicator_name);
    f.add("name_part", &car_parts::name_part);
    f.add("health_detail", &car_parts::health_detail);
    f.add("previous_value", &car_parts::previous_value);
    f.add("max_add_angle", &car_parts::max_add_angle);
    f.add("collision_group", &car_parts::collision_group);
    f.add("is_end_destroyed", &car_parts::is_end_destroyed);
    f.add("surface_texture", &car_parts::surface_texture);
    f.add("texture_x", &car_parts::texture_x);
    f.add("texture_y", &car_parts::texture_y);
    f.add("texture_width", &car_parts::texture_width);
    f.add("texture_height", &car_parts::texture_height);
    f.add("texture_offset_x", &car_parts::texture_offset_x);
    f.add("texture_offset_y", &car_parts::texture_offset_y);
    // -1 while loose, as the game's other code tests it.
    rt::FieldAccessor j;
    // The accessor gets a getter and no setter here, since the value is worked out from attached()
    // and not stored in that form.
    j.name = "joint";
    j.get = [](const rt::Instance& s) {
        const auto& p = static_cast<const car_parts&>(s);
        return rt::Value(p.attached() ? static_cast<double>(p.joint) : -1.0);
    };
    f.table.add(std::move(j));
}

// Replaces the panel's fixture with a box fitted to its sprite. The group is read for this build
// and then set to 1, so the first build gives a kinematic body and a later one a loose body,
// unless the caller sets the group again as rejoin does.
void car_parts::rebuild_fixture() {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w) return;
    if (is_end_destroyed > 0.5) collision_group = 1;
    if (fixture_ != rt::no_fixture) w->remove_fixture(fixture_);
    fixture_ = rt::no_fixture;
    const sprite_info si = sprite_info_of(game(), sprite_index);
    const truck_tuning& tu = truck_tuning_of(game());
    // The box covers the picture as drawn: origin and size both at the panel's scale.
    const double ox = si.xorigin * scale, oy = si.yorigin * scale;
    // Sides are at least 2 pixels, so a tiny or empty picture still gives a valid box. A sprite
    // 200 wide at scale 0.54 gives 108, passed as a half width of 54.
    const double wpx = std::max(2.0, si.width * scale), hpx = std::max(2.0, si.height * scale);
    rt::FixtureDef d = rt::FixtureDef::box(wpx / 2, hpx / 2);
    // Moves the box from the origin to the picture's middle: with the origin at 27 and a width of
    // 108, the centre lies 27 to the right.
    d.centre_x = -ox + wpx / 2;
    d.centre_y = -oy + hpx / 2;
    d.density = tu.panel_density;
    d.restitution = tu.panel_restitution;
    d.angular_damping = tu.panel_angular_damping;
    d.linear_damping = 0;
    d.friction = tu.panel_friction;
    d.group = static_cast<int>(collision_group);
    d.kinematic = collision_group != 1;
    fixture_ = w->bind_fixture(*this, d);
    w->set_active(*this, true);
    physics_off_ = false;
    collision_group = 1;
}

// The joint goes first, then the fixture is rebuilt for a free body. The handle is cleared even
// without a physics world, so attached() is false afterwards in every case.
void car_parts::let_go(bool at_end) {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (w && attached()) w->delete_joint(joint);
    joint = rt::no_joint;
    if (at_end) is_end_destroyed = 1;
    if (w) w->set_velocity(*this, 0, 0);
    rebuild_fixture();
}

void car_parts::rejoin(rt::Instance& hull) {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w || attached()) return;
    // Must come before the rebuild: an earlier build left the group at 1, which would make the
    // panel a loose body again.
    collision_group = -1;
    rebuild_fixture();
    // The anchor as the hull now lies: the offset turned by the hull's drawn angle.
    const double a = hull.image_angle * M_PI / 180;
    // With the hull at 90 degrees, an offset of (40, 10) lands 10 to the right of the hull and 40
    // above it.
    const double px = hull.x + pos_shift_create_joint[0] * std::cos(a) + pos_shift_create_joint[1] * std::sin(a);
    const double py = hull.y - pos_shift_create_joint[0] * std::sin(a) + pos_shift_create_joint[1] * std::cos(a);
    // The panel is moved and turned into place before the joint is made, because the joint is
    // anchored at this world point.
    w->set_position(*this, px, py);
    w->set_rotation(*this, w->rotation(hull));
    rt::RevoluteJointDef j;
    j.a = &hull;
    j.b = this;
    j.anchor_x = px;
    j.anchor_y = py;
    j.limit = true;
    joint = w->create_revolute_joint(j);
}

void car_parts::on_user_event(int n) {
    if (n == 0) rebuild_fixture();
}

void car_parts::on_step() {
    if (is_destroing_part < 0.5) return;
    const double f = destructibility_factor_relative_to_other_parts;
    if (f <= 0) return;
    // The panel uses up the top share f of the truck's health. With f at 0.4, an overall 0.8
    // leaves it 0.5, and it breaks off at 0.6.
    health_detail = (globals_of(game()).health_precent - (1 - f)) / f;
    if (health_detail <= 0 && attached()) {
        let_go(false);
        return;
    }
    if (health_detail != previous_value) {
        if (attached() && health_detail < 0.8) {
            // Below 0.8 the hinge opens wider as health drops: 3.5 degrees each way at 0.5,
            // approaching 7 near 0.
            max_add_angle = (1 - health_detail) * 7;
            if (rt::PhysicsWorld* w = rt::physics_world(game())) w->set_limits(joint, -max_add_angle, max_add_angle);
        }
        previous_value = health_detail;
    }
}

void car_parts::on_draw() {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (physics_off_ || !w || !w->has_body(*this)) return;
    game_globals& g = globals_of(game());
    // Only loose panels are skipped when outside the camera's left and right edges; attached ones
    // are drawn regardless.
    if (!attached()) {
        const double left = x - texture_offset_x;
        if (left + texture_width < g.cam0_x || left > g.cam0_right) {
            // Far below the road it will never be seen again: it leaves the simulation.
            if (y > 300000) {
                w->set_active(*this, false);
                // Stops further drawing until rebuild_fixture makes the body active again and
                // clears the flag.
                physics_off_ = true;
            }
            return;
        }
    }
    rt::Renderer* r = renderer_of(game());
    const int surf = static_cast<int>(surface_texture);
    if (!r || surf < 0 || !r->surface_exists(surf)) return;
    const double a = image_angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    rt::SurfaceDraw d;
    d.surface = surf;
    d.left = texture_x;
    d.top = texture_y;
    d.width = texture_width;
    d.height = texture_height;
    // Turns the offset inside the atlas cell by the panel's angle, so that the panel's origin
    // stays on the body's position. At angle 0 this is a plain subtraction.
    d.x = x - c * texture_offset_x - s * texture_offset_y;
    d.y = y - c * texture_offset_y + s * texture_offset_x;
    d.angle = image_angle;
    d.alpha = image_alpha;
    r->draw_surface(d);
}
