/*
 * Builds, draws and removes bridge beams, and switches a whole bridge off when the car touches its
 * sensor. The shape chosen for a beam decides its picture, its tilt and its collision outline.
 * set_shape records that choice, user event 0 binds the fixture for it, and user event 1 lists the
 * supports, which on_draw_end then paints. The free functions work on plain instances, so other
 * bridge pieces can use them. Beams and sensors share one clean-up timer scheme based on the
 * camera's left edge.
 */
#include "track/bridge_part.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/sprite_info.h"

#include <cmath>
#include <vector>

namespace {

constexpr double clean_up_every = 60;

// With the camera's left edge at 5000, a piece goes once its x is below 1600.
bool left_behind(rt::Instance& i) { return i.x + 300 < globals_of(i.game()).cam0_x - beam_remove_behind; }

// Points are relative to the beam's origin and describe the untilted picture; the slope comes from
// turning the body, not from these numbers.
const std::vector<rt::PhysPoint>& outline(beam_shape s) {
    static const std::vector<rt::PhysPoint> up = {{-26, 4}, {270, 4}, {293, 24}, {293, 47}, {-10, 47}};
    static const std::vector<rt::PhysPoint> down = {{1, 0}, {323, 0}, {269, 45}, {-41, 45}, {-46, 33}};
    return s == beam_shape::up ? up : down;
}

// The level beam's picture when the bundle has none (tests without sprites).
constexpr double level_fallback_w = 256, level_fallback_h = 48;

}  // namespace

const beam_picture& beam_picture_of(beam_shape s) {
    static const beam_picture level{"spr_bridge_platform", 0};
    static const beam_picture up{"spr_bridge_platform_side_left", 23};
    static const beam_picture down{"spr_bridge_platform_side_right", -23};
    return s == beam_shape::up ? up : s == beam_shape::down ? down : level;
}

double beam_width(rt::Game& game, beam_shape s) {
    const sprite_info si = sprite_info_of(game, beam_picture_of(s).sprite);
    if (si.exists) return si.width;
    return s == beam_shape::level ? level_fallback_w : s == beam_shape::up ? 322 : 372;
}

rt::FixtureId bind_beam_fixture(rt::Instance& beam, beam_shape s, rt::FixtureId fix) {
    rt::PhysicsWorld* w = rt::physics_world(beam.game());
    if (!w) return rt::no_fixture;
    // The old fixture goes first, so binding again after a change of shape leaves one outline on
    // the beam instead of two.
    if (fix != rt::no_fixture) w->remove_fixture(fix);
    rt::FixtureDef d;
    if (s == beam_shape::level) {
        const sprite_info si = sprite_info_of(beam.game(), beam_picture_of(s).sprite);
        const double pw = si.exists ? si.width : level_fallback_w, ph = si.exists ? si.height : level_fallback_h;
        const double ox = si.exists ? si.xorigin : 0, oy = si.exists ? si.yorigin : 0;
        // The box takes half sizes and a centre measured from the sprite's origin. A picture 256
        // wide gives a half width of 128, with the centre 128 to the right if the origin is at its
        // left edge, or at 0 if the origin is in the middle.
        d = rt::FixtureDef::box(pw / 2, ph / 2);
        d.centre_x = pw / 2 - ox;
        d.centre_y = ph / 2 - oy;
    } else {
        d = rt::FixtureDef::polygon(outline(s));
    }
    d.density = 0;
    d.restitution = 0.02;
    d.group = 1;
    d.linear_damping = d.angular_damping = 0.1;
    d.friction = 3.1;
    const rt::FixtureId id = w->bind_fixture(beam, d);
    // Binding also switches the beam on, so a beam that had been switched off becomes solid again.
    w->set_active(beam, true);
    return id;
}

top_line beam_top_line(double x, double y, double width, double drawn_angle) {
    const double a = drawn_angle * M_PI / 180;
    // y grows downward, so the sine is subtracted and a positive angle lifts the far end: 322 px
    // at 23 degrees ends about 296 to the right of x and 126 above y.
    return {x, y + 7, x + width * std::cos(a), y - width * std::sin(a)};
}

void add_draw_row(rt::Value& list_draw, int sprite, double x, double y, double xs, double ys) {
    list_draw.as_list().emplace_back(rt::ValueList{sprite, x, y, xs, ys});
}

void set_balka(rt::Game& game, rt::Value& list_draw, double support_y, double ax, double ay) {
    const sprite_info beam = sprite_info_of(game, "spr_bridge_platform_support_beam");
    // A missing sprite or a zero height falls back to 256, which also keeps the division below
    // valid.
    const double h = beam.exists && beam.height > 0 ? beam.height : 256;
    // The stretch spans from ay - 30 to support_y + 75, as long as ay lies above support_y + 105.
    // With support_y 500, ay 349 and a height of 256 the scale is 1, and the beam runs from 319 to
    // 575.
    const double s = std::fabs(ay - (support_y + 105)) / h;
    add_draw_row(list_draw, sprite_named(game, "spr_bridge_platform_support_beam"), ax, support_y + 75 - h * s, 1, s);
    add_draw_row(list_draw, sprite_named(game, "spr_bridge_platform_foot_plate"), ax, support_y + 75);
}

void draw_rows(rt::Game& game, const rt::Value& list_draw) {
    rt::Renderer* r = renderer_of(game);
    const rt::ValueList* rows = list_draw.list_ptr();
    if (!r || !rows) return;
    // Rows are painted in list order, so a bracket added after its support beam lies on top of it.
    for (const rt::Value& row : *rows) {
        rt::SpriteDraw d;
        d.sprite = static_cast<int>(row.at(0).num());
        d.x = row.at(1).num();
        d.y = row.at(2).num();
        d.xscale = row.at(3).num();
        d.yscale = row.at(4).num();
        r->draw_sprite(d);
    }
}

void draw_beam(rt::Instance& beam, double& dist_to_car) {
    dist_to_car = std::fabs(globals_of(beam.game()).car_pos_x - beam.x);
    draw_own_frame(beam);
}

void clean_up_or_recheck(rt::Instance& piece, double& erase, bool gone, double every) {
    if (gone) {
        erase = 1;
        piece.destroy();
        return;
    }
    // The timer has to be set again after each look, or the piece would never be checked a second
    // time.
    piece.set_timer(0, every);
}

// ---- bridge_part ----------------------------------------------------------------------------

void bridge_part::declare_fields(rt::Fields<bridge_part>& f) {
    f.add("type_platform", &bridge_part::type_platform);
    f.add("is_left_side", &bridge_part::is_left_side);
    f.add("is_right_side", &bridge_part::is_right_side);
    f.add("before_flat_part", &bridge_part::before_flat_part);
    f.add("before_right_side", &bridge_part::before_right_side);
    f.add("is_end", &bridge_part::is_end);
    f.add("is_start_tramplin", &bridge_part::is_start_tramplin);
    f.add("is_end_tramplin", &bridge_part::is_end_tramplin);
    f.add("supp_back", &bridge_part::supp_back);
    f.add("support_beam_draw", &bridge_part::support_beam_draw);
    f.add("support_y", &bridge_part::support_y);
    f.add("part_id", &bridge_part::part_id);
    f.add("line_check_x1", &bridge_part::line_check_x1);
    f.add("line_check_y1", &bridge_part::line_check_y1);
    f.add("line_check_x2", &bridge_part::line_check_x2);
    f.add("line_check_y2", &bridge_part::line_check_y2);
    f.add("dist_to_car", &bridge_part::dist_to_car);
    f.add("erase", &bridge_part::erase);
    f.add("list_draw", &bridge_part::list_draw);
}

void bridge_part::on_create() {
    sprite_index = sprite_named(game(), beam_picture_of(beam_shape::level).sprite);
    set_timer(0, clean_up_every);
}

void bridge_part::set_shape(beam_shape s) {
    shape = s;
    sprite_index = sprite_named(game(), beam_picture_of(s).sprite);
    image_angle = beam_picture_of(s).drawn_angle;
    // The body takes the opposite sign of the drawn angle. A beam without a body yet gets its
    // rotation from user event 0, after the fixture is bound.
    if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this)) w->set_rotation(*this, -image_angle);
}

void bridge_part::init_vars(const rt::Value& row) {
    // The order of these pointers is the column order of the template row, so moving one shifts
    // the meaning of the data. A row of six values sets the first six fields and leaves the other
    // four as they were.
    double* fields[] = {&type_platform, &is_left_side, &is_right_side, &before_flat_part, &before_right_side,
                        &is_end, &is_start_tramplin, &is_end_tramplin, &supp_back, &support_beam_draw};
    const std::size_t n = std::min<std::size_t>(row.size(), 10);
    for (std::size_t i = 0; i < n; ++i) *fields[i] = row.at(i).num();
}

void bridge_part::on_user_event(int n) {
    if (n == 0) {
        fixture = bind_beam_fixture(*this, shape, fixture);
        if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this)) w->set_rotation(*this, -image_angle);
        return;
    }
    if (n != 1) return;
    rt::Game& G = game();
    // Starting from an empty list lets the event run again without doubling the supports.
    // support_y must be set by then, since the lengths computed below depend on it.
    list_draw = rt::Value::list();
    const double px = x, py = y;
    if (is_left_side == 1 && is_end == 0 && support_beam_draw == 1) {
        set_balka(G, list_draw, support_y, px + 209, py + 160);
        add_draw_row(list_draw, sprite_named(G, "spr_bridge_platform_bracket"), px + 147, py + 47);
    }
    // Unlike the two side cases, this pillar ignores is_end and support_beam_draw.
    if (type_platform == 1) {
        set_balka(G, list_draw, support_y, px + 286, py + 203);
        add_draw_row(list_draw, sprite_named(G, "spr_bridge_platform_pillar_head"), px + 287, py + 139);
    }
    if (type_platform == 2 && is_end == 0 && support_beam_draw == 1) {
        set_balka(G, list_draw, support_y, px + 43, py + 234);
        // The x scale of -1 mirrors the bracket, so it faces the other way from the one on the
        // left side.
        add_draw_row(list_draw, sprite_named(G, "spr_bridge_platform_bracket"), px + 106, py + 151, -1, 1);
    }
}

void bridge_part::on_timer(int n) {
    if (n == 0) clean_up_or_recheck(*this, erase, left_behind(*this), clean_up_every);
}

void bridge_part::on_draw_end() {
    // The beam is painted first and its supports over it. on_draw is left empty, so the picture is
    // not drawn there as well.
    draw_beam(*this, dist_to_car);
    draw_rows(game(), list_draw);
}

void bridge_part::on_room_end() {
    erase = 1;
    destroy();
}

// ---- bridge_sensor --------------------------------------------------------------------------

void bridge_sensor::declare_fields(rt::Fields<bridge_sensor>& f) {
    f.add("bridge_id", &bridge_sensor::bridge_id);
    f.add("is_collided", &bridge_sensor::is_collided);
    f.add("erase", &bridge_sensor::erase);
}

void bridge_sensor::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        rt::FixtureDef d = rt::FixtureDef::polygon({{0, 0}, {800, 0}, {800, 50}, {0, 50}});
        // A sensor reports contact without pushing back, so the car drives through this 800 by 50
        // strip.
        d.sensor = true;
        d.group = 1;
        d.friction = 1.1;
        w->bind_fixture(*this, d);
    }
    set_timer(0, clean_up_every);
}

void bridge_sensor::on_timer(int n) {
    if (n == 0) clean_up_or_recheck(*this, erase, left_behind(*this), clean_up_every);
}

void bridge_sensor::on_room_end() { destroy(); }

bool bridge_sensor::handles_collision_with(const rt::Instance& other) const { return other.is<car_>(); }

void bridge_sensor::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (is_collided == 1 || !other.is<car_>()) return;
    // Set on the first touch, so later contacts return early and the beams are switched off by
    // this sensor once.
    is_collided = 1;
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w) return;
    game().each<bridge_part>([&](bridge_part& b) {
        // The match is by number alone. Both ids start at -1, so a sensor that was never given a
        // bridge would switch off the beams that were never numbered.
        if (b.part_id == bridge_id) w->set_active(b, false);
    });
}
