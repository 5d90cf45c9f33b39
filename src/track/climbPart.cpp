/*
 * Breaks a sprite into loose physics pieces and runs each piece until it disappears. break_def_of
 * records the state of the breaking body, and break_apart turns that record and a part table into
 * pieces, the later ones copied from the first together with its fixture. A piece then counts down
 * and fades in on_step, while a gas bag leaves that countdown and flies on timer 1 until it
 * explodes. Destruction releases the body and emits dust, unless erase was set beforehand. Gate
 * pieces are made separately, with an inactive body.
 */
#include "track/climbPart.h"

#include "track/break_apart_table.h"
#include "track/instance_box.h"
#include "track/sprite_particles.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "core/view.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double fade_frames = 7;
constexpr double nozzle_length = 98;
constexpr double nozzle_push = 70000000;
constexpr double bag_edge_margin = 150;
constexpr double endless = 1e9;

double rad(double deg) { return deg * std::numbers::pi / 180; }

// The scaled size of a sprite frame.
void scaled_size(rt::Game& game, const rt::Instance& inst, double& w, double& h) {
    // The size stays zero without a renderer or sprite, so callers apply their own minimum before
    // building a shape.
    w = h = 0;
    rt::Renderer* r = renderer_of(game);
    if (const rt::Sprite* s = r ? r->sprites().get(inst.sprite_index) : nullptr) {
        w = s->width * std::fabs(inst.image_xscale);
        h = s->height * std::fabs(inst.image_yscale);
    }
}

}  // namespace

void climbPart::declare_fields(rt::Fields<climbPart>& f) {
    f.add("start", &climbPart::start);
    f.add("phy_ang", &climbPart::phy_ang);
    f.add("dens", &climbPart::dens);
    f.add("density", &climbPart::density);
    f.add("collision_group", &climbPart::collision_group);
    f.add("restitution", &climbPart::restitution);
    f.add("is_sample_fixture_object", &climbPart::is_sample_fixture_object);
    f.add("is_door_part", &climbPart::is_door_part);
    f.add("erase", &climbPart::erase);
    f.add("is_barrel", &climbPart::is_barrel);
    f.add("time_boom", &climbPart::time_boom);
    f.add("timer_fly", &climbPart::timer_fly);
}

void climbPart::set_sprite(std::string_view name) {
    sprite_name = std::string(name);
    sprite_index = sprite_named(game(), name);
}

void climbPart::on_create() {
    rt::Game& G = game();
    const double a = static_cast<double>(G.random().integer(0, 45));
    const double b = static_cast<double>(G.random().integer(0, 20));
    // The smaller roll wins, so life is 75 to 95 frames before the division: rolls of 30 and 10
    // give 85.
    start = std::min(75 + a, 75 + b) / globals_of(G).coef_framerate;
}

void climbPart::on_user_event(int n) {
    if (n != 10) return;
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w) return;
    double sw = 0, sh = 0;
    scaled_size(game(), *this, sw, sh);
    rt::FixtureDef d;
    if (sprite_name == "spr_top_detail") {
        d = rt::FixtureDef::circle(std::max(1.0, std::min(sw, sh) / 2));
        d.friction = 0;
    } else {
        // The minimum of 16 keeps small pieces solid: a scaled width of 100 gives 23, while 60
        // would give 13 and is raised to 16.
        d = rt::FixtureDef::box(std::max(sw / 4 - 2, 16.0), std::max(sh / 4 - 2, 16.0));
        d.friction = 0.1;
    }
    d.group = static_cast<int>(collision_group);
    d.density = dens;
    d.restitution = restitution;
    // Drawn and physics angles have opposite signs, so the picture is turned by the negated
    // physics angle.
    image_angle = -phy_ang;
    // The old body goes before the new fixture is bound, so repeating the event does not build on
    // the earlier one. The rotation comes last because it needs the new body.
    w->destroy_body(*this);
    w->bind_fixture(*this, d);
    w->set_rotation(*this, phy_ang);
}

void climbPart::on_step() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    // A pause stops the countdown, and a flying gas bag is left out because its own timer ends it.
    if (g.now_paused < 0.5 && is_barrel < 0.5) {
        start -= 1;
        // Opacity falls linearly over the last 7 frames: 3.5 frames left give 0.5.
        if (start <= fade_frames) image_alpha = std::max(0.0, start / fade_frames);
        if (start <= 0) {
            destroy();
            return;
        }
    }
    // Out of the view a piece is gone, unless it is a hidden gate piece or a bag in flight.
    if (is_barrel > 0.5) return;
    // An inactive gate piece survives outside the view; once its body is active it is removed
    // there like other pieces.
    if (is_door_part > 0.5) {
        const rt::PhysicsWorld* w = rt::physics_world(G);
        if (w && !w->active(*this)) return;
    }
    const room_box b = instance_box(G, *this);
    if (b.right < g.cam0_x || b.left > g.cam0_right || b.bottom < g.cam0_y || b.top > g.cam0_bottom) destroy();
}

void climbPart::on_timer(int n) {
    if (n != 1) return;
    if (is_barrel < 0.5) {
        // The first firing turns a gas bag into a flying one and picks its flight time in seconds;
        // later firings go straight to the flight. Pieces with another sprite ignore the timer.
        if (sprite_name != gas_bag_sprite) return;
        is_barrel = 1;
        time_boom = game().random().real(0.5, 1.3);
    }
    gas_bag_flight();
}

void climbPart::gas_bag_flight() {
    rt::Game& G = game();
    // Flight lasts until the time is used up or the bag leaves the camera's margin: 0.5 seconds at
    // a room speed of 60 is 30 firings.
    if (timer_fly < time_boom * G.room_speed() && check_object_in_camera(G, x, y, bag_edge_margin)) {
        timer_fly += 1;
        const double a = rad(image_angle);
        // The nozzle offset turns with the picture. At angle 0 and scale 1 it is (0, -98), so
        // smoke appears above the bag and the impulse, which is the offset negated and divided by
        // nozzle_push, points down.
        const double ox = -nozzle_length * image_xscale * std::sin(a);
        const double oy = -nozzle_length * image_xscale * std::cos(a);
        particles_of(G).create_particles(particles_catalogue(G).obstacle_destroy_sys, x + ox, y + oy,
                                         particles_catalogue(G).pt_gas_barrel_smoke, 1);
        if (rt::PhysicsWorld* w = rt::physics_world(G))
            w->apply_impulse(*this, x + ox, y + oy, -ox / nozzle_push, -oy / nozzle_push);
        // Setting the timer for one frame keeps the flight going; without it the bag would stop
        // being pushed and never explode.
        set_timer(1, 1);
        return;
    }
    explosion_effect(G, x, y, 0.9, 2);
    destroy();
}

void climbPart::on_destroy() {
    rt::Game& G = game();
    // The body is released before the erase check, so a piece removed at room end gives up its
    // body too.
    if (rt::PhysicsWorld* w = rt::physics_world(G)) w->destroy_body(*this);
    if (erase > 0.5) return;
    const particle_catalogue& c = particles_catalogue(G);
    rt::ParticleWorld& pw = particles_of(G);
    const room_box b = instance_box(G, *this);
    pw.emitter_region(c.pe_boom_climp_part, {b.left, b.right, b.top, b.bottom, rt::EmitterShape::ellipse});
    pw.emitter_burst(c.pe_boom_climp_part, c.pt_boom_climp_part, 5);
}

void climbPart::on_room_end() {
    // Must be set before destroy, because on_destroy reads it to leave out the dust.
    erase = 1;
    destroy();
}

break_def break_def_of(rt::Game& game, const rt::Instance& body, const std::vector<prop_part>* parts) {
    const rt::PhysicsWorld* w = rt::physics_world(game);
    const bool has_body = w && w->has_body(body);
    break_def d;
    d.parts = parts;
    d.x = body.x;
    d.y = body.y;
    d.angle = body.image_angle;
    // Without a body the rotation is taken from the drawn angle, negated to match the physics
    // sign, and the velocity below stays zero.
    d.phy_rotation = has_body ? w->rotation(body) : -body.image_angle;
    d.xscale = body.image_xscale;
    d.yscale = body.image_yscale;
    d.depth = body.depth;
    if (has_body) {
        const rt::PhysPoint v = w->velocity(body);
        d.vx = v.x;
        d.vy = v.y;
    }
    return d;
}

int break_apart(rt::Game& game, const break_def& def) {
    if (!def.parts || def.parts->empty()) return 0;
    rt::PhysicsWorld* w = rt::physics_world(game);
    const double a = rad(def.angle);
    const double c = std::cos(a), s = std::sin(a);
    climbPart* first = nullptr;
    int made = 0;
    // Walking backwards makes the last row the first piece, so that row's sprite decides the shape
    // which the others copy.
    for (auto it = def.parts->rbegin(); it != def.parts->rend(); ++it) {
        const prop_part& row = *it;
        // Turns the row's offset by the drawn angle with y pointing down: at 90 degrees an offset
        // of (10, 0) lands 10 pixels above the centre.
        const double px = def.x + row.x * c + row.y * s;
        const double py = def.y - row.x * s + row.y * c;
        const double dx = px - def.blast_x, dy = py - def.blast_y;
        climbPart* p = nullptr;
        double vx = 0, vy = 0;
        if (!first) {
            p = first = game.create<climbPart>(px, py, def.depth);
            p->set_sprite(row.sprite);
            p->image_xscale = def.xscale;
            p->image_yscale = def.yscale;
            if (def.obstacle_debris) {
                p->image_blend = def.blend;
                p->set_timer(1, 1);
            }
            p->restitution = def.sprite == "spr_barrier_1_lvl_9" ? 1 : 0;
            p->is_sample_fixture_object = 1;
            p->phy_ang = def.phy_rotation + row.angle;
            // Builds the fixture now, since the event reads the sprite, scales, restitution and
            // angle set above, and the copies below need a finished fixture.
            p->user_event(10);
            vx = def.vx;
            vy = def.vy;
            // The first piece keeps the body's velocity and adds half the blast, while copies get
            // the full blast alone. With dx 40 and a coefficient of 0.1, the first gains 2 and a
            // copy gets 4. Without an explosion copies start at rest.
            if (def.explosive) {
                vx += dx * 0.5 * def.impulse_coef;
                vy += dy * 0.5 * def.impulse_coef;
            }
        } else {
            rt::Instance* copy = game.copy_instance(*first);
            p = copy ? static_cast<climbPart*>(copy) : nullptr;
            // A failed copy ends the break early, and the result counts only the pieces made so
            // far.
            if (!p) break;
            p->x = p->xprevious = px;
            p->y = p->yprevious = py;
            p->set_sprite(row.sprite);
            // Copies lose 0 to 30 frames of the first piece's life, so the pieces vanish at
            // different moments and none outlasts the first by countdown.
            p->start = first->start - static_cast<double>(game.random().integer(0, 30));
            p->phy_ang = def.phy_rotation + row.angle;
            p->image_angle = -p->phy_ang;
            if (w) w->copy_fixtures(*first, *p);
            if (def.explosive) {
                vx = dx * def.impulse_coef;
                vy = dy * def.impulse_coef;
            }
        }
        if (w && w->has_body(*p)) w->set_velocity(*p, vx, vy);
        ++made;
    }
    return made;
}

climbPart* make_gate_piece(rt::Game& game, std::string_view sprite, double x, double y, double depth, double scale) {
    auto* p = game.create<climbPart>(x, y, depth);
    p->set_sprite(sprite);
    p->image_xscale = p->image_yscale = scale;
    // A huge life keeps the on_step countdown, which also runs for hidden pieces, from fading or
    // removing a waiting gate piece.
    p->start = endless;
    p->is_door_part = 1;
    if (rt::PhysicsWorld* w = rt::physics_world(game)) {
        double sw = 0, sh = 0;
        scaled_size(game, *p, sw, sh);
        rt::FixtureDef d = rt::FixtureDef::box(std::max(sw / 4, 1.0), std::max(sh / 4, 1.0));
        d.friction = 0.2;
        d.group = static_cast<int>(p->collision_group);
        // Takes density, not the dens used by event 10, so a gate piece is denser than ordinary
        // debris: 0.0002 against 0.000001 by default.
        d.density = p->density;
        w->bind_fixture(*p, d);
        // on_step tests this inactive state to keep the piece while it is off screen.
        w->set_active(*p, false);
    }
    p->visible = false;
    return p;
}
