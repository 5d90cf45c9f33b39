/*
 * Runs the shield's physics body, its ripples and its picture. User event 0 builds the body once,
 * inactive; on_end_step then ages the ripples, drags the body after the truck and switches it by
 * the global sheild_activate flag. Contacts feed add_impulse, which stores hits in the shield's
 * own frame, and on_draw sends them to the ripple shader through get_arr_impulses, which turns
 * them back to room coordinates. raise_sheild sets the flag and refills the truck's counter, from
 * which the opacity is drawn.
 */
#include "vehicle/sheild_car.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/physics_helpers.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_shaders.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {
constexpr double deg = M_PI / 180;
}

void sheild_car::declare_fields(rt::Fields<sheild_car>& f) {
    f.add("scale", &sheild_car::scale);
    f.add("scale_sprite_x", &sheild_car::scale_sprite_x);
    f.add("scale_sprite_y", &sheild_car::scale_sprite_y);
    f.add("collision_group", &sheild_car::collision_group);
    rt::FieldAccessor a;
    a.name = "list_impulces";
    // Hands out a copy, with each ripple as a list of three numbers; changing that copy does not
    // touch the live ripples.
    a.get = [](const rt::Instance& s) {
        rt::ValueList out;
        for (const auto& i : static_cast<const sheild_car&>(s).list_impulces) out.emplace_back(rt::ValueList{i[0], i[1], i[2]});
        return rt::Value(std::move(out));
    };
    f.table.add(std::move(a));
}

void sheild_car::on_create() {
    sprite_index = sprite_named(game(), "spr_sheild_full");
    image_xscale = image_yscale = scale;
    // Must follow the sprite and scale assignments, because the body is sized from both.
    user_event(0);
}

void sheild_car::on_user_event(int n) {
    if (n != 0) return;
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w) return;
    // Used when there is no renderer or the sprite has no width, so that a body is built all the
    // same.
    double sw = 620, sh = 440;
    if (rt::Renderer* r = renderer_of(game()))
        if (const rt::Sprite* s = r->sprites().get(sprite_index); s && s->width > 0) {
            sw = s->width;
            sh = s->height;
        }
    // Half axes of the ellipse, a quarter larger than the scaled sprite. With the fallback size
    // and default scales, a is 620 * 0.65 * 0.8 / 2 * 1.25 = 201.5 and b is 143.
    const double a = sw * scale * scale_sprite_x / 2 * 1.25, b = sh * scale * scale_sprite_y / 2 * 1.25;
    std::vector<rt::PhysPoint> pts;
    for (int i = 0; i < 8; ++i) {
        // Steps of 0.8 radian put the eight corners at 0 to 5.6, short of the full turn of about
        // 6.28, so the last corner does not double the first. The centre sits 25 above the body's
        // origin.
        const double t = 0.8 * i;
        pts.push_back({a * std::cos(t), -25 + b * std::sin(t)});
    }
    rt::FixtureDef d = rt::FixtureDef::polygon(std::move(pts));
    d.density = 10.2;
    d.restitution = 4.02;
    d.friction = 0.5;
    d.linear_damping = 0;
    d.angular_damping = 0;
    d.group = static_cast<int>(collision_group);
    d.kinematic = true;
    w->bind_fixture(*this, d);
    // Starts out of the simulation; on_end_step switches it on once the flag is up.
    w->set_active(*this, false);
}

void sheild_car::on_end_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // At most one ripple leaves per frame; older expired ones go in the frames after.
    for (std::size_t i = list_impulces.size(); i-- > 0;) {
        // Going from the newest back, younger ripples have aged before an expired one ends the
        // loop. At a coefficient of 1 a ripple goes from -0.5 to 8.3 in 22 steps and can be
        // removed on the next.
        if (list_impulces[i][2] < 8) {
            list_impulces[i][2] += 0.4 * g.coef_framerate;
        } else {
            list_impulces.erase(list_impulces.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    truckRace_* truck = G.first<truckRace_>();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!truck || !w || !w->has_body(*this)) return;
    move_phy_to_point(*this, g.car_pos_x, g.car_pos_y);
    // Read after move_phy_to_point, so the truck's speed is added on top of whatever velocity the
    // body has by then. The vertical part prefers the truck's own body and uses the global only
    // when there is none.
    const rt::PhysPoint v = w->velocity(*this);
    const double own_vy = w->has_body(*truck) ? w->velocity(*truck).y : g.car_phy_speed_y;
    w->set_velocity(*this, v.x + g.car_phy_speed_x, v.y + own_vy);
    w->set_rotation(*this, truck->hull_rotation());
    w->set_active(*this, g.sheild_activate > 0.5);
}

sheild_car::body_pose sheild_car::pose() const {
    if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this)) {
        const rt::PhysPoint p = w->position(*this);
        return {p.x, p.y, w->rotation(*this)};
    }
    return {x, y, 0};
}

bool sheild_car::add_impulse(double px, double py) {
    if (list_impulces.size() >= max_impulses) return false;
    const auto [sx, sy, rot] = pose();
    const double d = std::hypot(px - sx, py - sy);
    // Room y grows downwards, so it is negated to get a counter-clockwise angle, the sense that
    // the drawn angle uses.
    const double dir = std::atan2(-(py - sy), px - sx) / deg;
    // In the shield's own frame, so the ripple turns with it (its drawn angle is -rot).
    const double b = (dir + rot) * deg;
    // Offsets are kept in thousandths. A hit 200 to the right of an unturned shield is stored as
    // 0.2, 0; with the shield at rotation 90 the same hit is stored as 0, -0.2.
    list_impulces.push_back({d * std::cos(b) / 1000, -d * std::sin(b) / 1000, -0.5});
    return true;
}

std::vector<float> sheild_car::get_arr_impulses() const {
    const auto [sx, sy, rot] = pose();
    const double a = -rot * deg;  // the drawn angle, counter-clockwise on screen
    std::vector<float> out;
    for (const auto& i : list_impulces) {
        const double ox = i[0] * 1000, oy = i[1] * 1000;
        // Undoes the turn made in add_impulse with the present rotation. The stored 0, -0.2 at
        // rotation 90 gives an offset of 200, 0 again; at another rotation the ripple has moved
        // round with the shield.
        const double wx = sx + ox * std::cos(a) + oy * std::sin(a);
        const double wy = sy - ox * std::sin(a) + oy * std::cos(a);
        out.push_back(static_cast<float>(wx / 1000));
        out.push_back(static_cast<float>(wy / 1000));
        out.push_back(static_cast<float>(i[2]));
    }
    return out;
}

bool sheild_car::handles_collision_with(const rt::Instance& other) const {
    return race::is_class(other, "obstacle") || race::is_class(other, "enemy_robot");
}

void sheild_car::on_collision(rt::Instance& other, const rt::CollisionInfo& c) {
    // The body's active state follows the flag only in on_end_step, so the flag is tested here as
    // well.
    if (globals_of(game()).sheild_activate < 0.5) return;
    if (race::is_class(other, "obstacle")) {
        // Each contact point makes its own ripple; once ten are live add_impulse refuses the rest,
        // and the obstacle is destroyed regardless.
        for (int i = 0; i < c.point_count; ++i) add_impulse(c.point_x[static_cast<std::size_t>(i)], c.point_y[static_cast<std::size_t>(i)]);
        other.destroy();
    } else if (race::is_class(other, "enemy_robot")) {
        // Robots are not destroyed here, only marked and put into their "destroying" state.
        other.set("destroy_on_shield", 1);
        other.set("state", "destroying");
    }
}

void sheild_car::on_draw() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (g.sheild_activate < 0.5) return;
    const truckRace_* truck = G.first<truckRace_>();
    // Without a truck the ratio is 0 / 1, so the shield is drawn fully transparent and nothing
    // divides by zero.
    const double counter = truck ? truck->sheild_counter : 0, full = truck ? truck->sheild_max : 1;
    const double angle = truck ? -truck->hull_rotation() : 0;
    if (rt::Renderer* r = renderer_of(G)) {
        r->draw_sprite({sprite_index, 1, g.car_pos_x, g.car_pos_y, scale, scale, angle, 0xFFFFFF,
                        full > 0 ? counter / full * 0.75 : 0});
        if (!list_impulces.empty()) {
            const int shd = race_shader(*r, "shd_sheld_impulse");
            if (shd >= 0) {
                r->shader_set(shd);
                double sw = 620, sh = 440;
                if (const rt::Sprite* s = r->sprites().get(sprite_index); s && s->width > 0) {
                    sw = s->width;
                    sh = s->height;
                }
                // In thousandths, the same unit as the ripple positions: 620 * 0.65 / 1000 =
                // 0.403.
                const float res[2] = {float(sw * scale / 1000), float(sh * scale / 1000)};
                r->shader_set_float(r->shader_uniform(shd, "iResolution"), std::span<const float>(res, 2));
                const int n = static_cast<int>(list_impulces.size());
                r->shader_set_int(r->shader_uniform(shd, "arrayElements"), std::span<const int>(&n, 1));
                const std::vector<float> arr = get_arr_impulses();
                r->shader_set_float_array(r->shader_uniform(shd, "circlesArray"), arr);
            }
            // Opaque until the counter falls below 30, then fading: with a full time of 540, a
            // counter of 15 gives 0.5. A full time under 30 fades over its whole length.
            const double alpha = std::min(full > 0 ? counter / std::min(full, 30.0) : 0, 1.0);
            r->draw_sprite({sprite_index, 0, g.car_pos_x, g.car_pos_y, scale, scale, angle, 0xFFFFFF, alpha});
            // Without the reset, later sprites would be drawn with the ripple shader too.
            if (shd >= 0) r->shader_reset();
        }
    }
    // No robot strikes while the shield is up.
    race::each_of(G, "enemy_robot", [](rt::Instance& r) {
        if (r.get("state").text() == "hit_car") r.set("state", "jump_on_car");
    });
}

void sheild_car::on_key_press(int key) {
    // Desktop developer key: S raises the shield as its button does.
    if (key == 'S' && globals_of(game()).developer_keys_on()) raise_sheild(game());
}

void raise_sheild(rt::Game& game) {
    game_globals& g = globals_of(game);
    // Refills the counter rather than adding to it, so raising the shield twice does not stack
    // time.
    if (truckRace_* t = game.first<truckRace_>()) t->sheild_counter = t->sheild_max;
    g.sheild_activate = 1;
    if (sheild_car* s = game.first<sheild_car>()) {
        // Puts the shield at the truck at once instead of leaving the first move to on_end_step.
        // The instance's own place is set too, because pose falls back on it without a body.
        s->x = g.car_pos_x;
        s->y = g.car_pos_y;
        if (rt::PhysicsWorld* w = rt::physics_world(game); w && w->has_body(*s)) w->set_position(*s, g.car_pos_x, g.car_pos_y);
    }
}
