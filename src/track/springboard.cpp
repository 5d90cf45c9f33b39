/*
 * Builds two obstacles: a ramp put together from a few sprites with one four-point body, and a
 * heap of rocks made of many polygons that damages and slows the truck. Both call build() from
 * timer 0, because the makers write angle and scale after on_create. A repeated build() first
 * drops the old fixtures, so bodies do not pile up. Further timers destroy the ramp once the truck
 * is far past it, and the rocks once the camera is.
 */
#include "track/springboard.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "core/utils.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double remove_behind = 4096;
constexpr double rock_remove_behind = 3100;
constexpr double hold_frames = 10;

// One sprite of a ramp. The offset is from the ramp's origin, before the ramp's own turn and
// scale; the angle is added to the ramp's.
struct piece {
    const char* sprite;
    double dx, dy, angle;
};
// The outline is the body's polygon in the same unturned units as the pieces. build() binds it
// only when it has exactly four points.
struct shape_def {
    std::vector<piece> pieces;
    std::vector<rt::PhysPoint> outline;
};

// The comparison is exact, so any number but 0 and 1, such as 0.5, gives null and the ramp gets
// neither pictures nor a body. The table is static, so the pointer stays valid.
const shape_def* shape_of(double n) {
    static const shape_def shapes[2] = {
        {{{"spr_springboard_plank", 0, 0, 23.68}, {"spr_springboard_plank", 150, -66, 23.68},
          {"spr_bridge_platform_bracket", 319, -40, 0}},
         {{0, 0}, {406, -176}, {437, -142}, {43, 28}}},
        {{{"spr_springboard_plank", 0, 0, 29.55}, {"spr_springboard_plank", 227, -130, 29.55},
          {"spr_bridge_platform_bracket", 264, -41, 7.06}},
         {{0, 0}, {467, -264}, {505, -235}, {45, 25}}},
    };
    if (n == 0) return &shapes[0];
    if (n == 1) return &shapes[1];
    return nullptr;
}

// A point turned counter-clockwise on screen by `deg` and scaled.
rt::PhysPoint turn(double px, double py, double deg, double s) {
    // Screen y grows downwards, so the sine signs are the reverse of the textbook ones: (100, 0)
    // turned by 90 at scale 1 goes to (0, -100), which is up.
    const double a = deg * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    return {(px * c + py * sn) * s, (-px * sn + py * c) * s};
}

}  // namespace

// ---- springboard ----------------------------------------------------------------------------

void springboard::declare_fields(rt::Fields<springboard>& f) {
    f.add("type_springboard_n", &springboard::type_springboard_n);
    f.add("angle", &springboard::angle);
    f.add("scale", &springboard::scale);
    f.add("collision_group", &springboard::collision_group);
    f.add("erase", &springboard::erase);
    f.add("list_draw", &springboard::list_draw);
}

void springboard::on_create() {
    // The generator sets shape, angle and scale after this.
    set_timer(0, 1);
    set_timer(1, 2);
    set_timer(2, 15);
}

void springboard::build() {
    // Emptied before the shape is looked up, so a second build does not double the rows and an
    // unknown shape leaves nothing to draw.
    list_draw = rt::Value::list();
    outline.clear();
    const shape_def* s = shape_of(type_springboard_n);
    if (!s) return;
    rt::Game& G = game();
    for (const piece& p : s->pieces) {
        const rt::PhysPoint o = turn(p.dx, p.dy, angle, scale);
        // on_draw reads these rows by index, so the order must stay: sprite, x offset, y offset,
        // angle. The offsets already include the scale; at angle 0 and scale 2, an offset of (150,
        // -66) is stored as (300, -132).
        list_draw.as_list().emplace_back(rt::ValueList{sprite_named(G, p.sprite), o.x, o.y, p.angle + angle});
    }
    // The angle goes into the points themselves, so the body is left without a rotation of its
    // own. Setting one as well would turn the ramp twice.
    for (const rt::PhysPoint& q : s->outline) outline.push_back(turn(q.x, q.y, angle, scale));
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w || outline.size() != 4) return;
    // The old fixture must go first, or a rebuilt ramp would keep its former shape as well.
    if (fixture != rt::no_fixture) w->remove_fixture(fixture);
    rt::FixtureDef d = rt::FixtureDef::polygon(outline);
    d.density = 0;
    d.restitution = 0.02;
    d.group = static_cast<int>(collision_group);
    d.linear_damping = d.angular_damping = 0.1;
    d.friction = 3.1;
    fixture = w->bind_fixture(*this, d);
    w->set_active(*this, true);
}

void springboard::on_timer(int n) {
    if (n == 0) {
        build();
    } else if (n == 1) {
        visible_check(*this);
        set_timer(1, 3);
    } else if (n == 2) {
        if (x + remove_behind < globals_of(game()).car_pos_x) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(2, 15);
    }
}

void springboard::on_draw() {
    rt::Renderer* r = renderer_of(game());
    const rt::ValueList* rows = list_draw.list_ptr();
    if (!r || !rows) return;
    for (const rt::Value& row : *rows) {
        rt::SpriteDraw d;
        d.sprite = static_cast<int>(row.at(0).num());
        d.x = x + row.at(1).num();
        d.y = y + row.at(2).num();
        d.xscale = d.yscale = scale;
        d.angle = row.at(3).num();
        r->draw_sprite(d);
    }
}

void springboard::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* springboard::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("springboard", e);
    auto* s = gen.game().create<springboard>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    s->type_springboard_n = entry_num(m, "type_springboard_n");
    // An entry of four elements or fewer carries no angle or scale; the fields then keep the
    // values they were created with.
    if (e.size() > 4) {
        s->angle = entry_num(m, "angle");
        s->scale = entry_num(m, "scale");
    }
    return s;
}

// ---- springboard_rock -----------------------------------------------------------------------

const std::vector<std::vector<rt::PhysPoint>>& rock_pieces() {
    // Points are relative to the heap's origin at scale 1. Neighbouring pieces share corners, such
    // as (-13, -65) in the first three, so a moved point must be moved in each piece that has it.
    static const std::vector<std::vector<rt::PhysPoint>> p = {
        {{-13, -65}, {13, -90}, {60, -90}, {94, -54}},
        {{-81, -71}, {-49, -85}, {-13, -65}},
        {{-81, -71}, {-13, -65}, {94, -54}, {178, -42}, {214, -3}},
        {{94, -54}, {126, -72}, {178, -42}},
        {{-166, -85}, {-131, -108}, {-81, -71}},
        {{-166, -85}, {-81, -71}, {214, -3}, {-247, -60}},
        {{-247, -60}, {-212, -99}, {-166, -85}},
        {{214, -3}, {253, -30}, {279, 2}},
        {{-327, -75}, {-300, -88}, {-247, -60}},
        {{279, 2}, {316, -20}, {352, 13}},
        {{214, -3}, {279, 2}, {352, 13}},
        {{-371, -79}, {-347, -95}, {-327, -75}},
        {{-371, -79}, {-327, -75}, {-247, -60}, {-421, -71}},
        {{-421, -71}, {-247, -60}, {214, -3}},
        {{-421, -71}, {214, -3}, {352, 13}, {396, 30}, {423, 114}, {-498, 34}, {-454, -32}},
        {{-498, 34}, {423, 114}, {429, 180}, {-497, 181}},
    };
    return p;
}

// Falls evenly on both sides of the heap: 0.25 at its origin, 0.125 at 450 away, 0 at 900. Farther
// out it is negative, so the caller has to test the sign.
double rock_damage(double dx) { return 0.25 * (1 - std::fabs(dx) / 900); }

void springboard_rock::declare_fields(rt::Fields<springboard_rock>& f) {
    f.add("set_phy_rot", &springboard_rock::set_phy_rot);
    f.add("hit_auto", &springboard_rock::hit_auto);
    f.add("pos_respawn_x", &springboard_rock::pos_respawn_x);
    f.add("pos_respawn_y", &springboard_rock::pos_respawn_y);
    f.add("erase", &springboard_rock::erase);
}

void springboard_rock::on_create() {
    sprite_index = sprite_named(game(), "spr_springboard_rocks");
    // Only a starting scale: make_entry replaces it before timer 0 builds the pieces.
    image_xscale = image_yscale = 1.15;
    set_timer(0, 1);
    set_timer(3, 60);
}

void springboard_rock::build() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return;
    // Pieces from an earlier build are removed, so that calling build() again after a change of
    // scale leaves one set.
    for (rt::FixtureId f : binded_fixture_list) w->remove_fixture(f);
    binded_fixture_list.clear();
    // The pieces are bound at their points less the offset of the picture's centre from its
    // origin, taken at the picture's scale (none for a picture whose origin is its centre).
    const sprite_info si = sprite_info_of(G, sprite_index);
    // The x scale serves both axes, which on_create and make_entry keep equal.
    const double s = image_xscale;
    // For a picture 900 wide with its origin at 400 and a scale of 1.15, this is (450 - 400) *
    // 1.15 = 57.5, and the pieces move left by that much.
    const double cx = si.exists ? (si.width / 2 - si.xorigin) * s : 0;
    const double cy = si.exists ? (si.height / 2 - si.yorigin) * s : 0;
    for (const auto& pts : rock_pieces()) {
        std::vector<rt::PhysPoint> scaled;
        for (const rt::PhysPoint& p : pts) scaled.push_back({p.x * s, p.y * s});
        rt::FixtureDef d = rt::FixtureDef::polygon(std::move(scaled));
        d.density = 0;
        d.friction = 0.8;
        d.restitution = 0.1;
        d.group = 1;
        d.offset_x = -cx;
        d.offset_y = -cy;
        binded_fixture_list.push_back(w->bind_fixture(*this, d));
    }
    image_angle = set_phy_rot;
    // The pieces are given unturned, so the whole body is turned once they are bound, with the
    // sign opposite to the picture's.
    w->set_rotation(*this, -set_phy_rot);
}

void springboard_rock::on_timer(int n) {
    if (n == 0) {
        build();
    } else if (n == 3) {
        const rt::Sprite* sp = sprite_of(game(), sprite_index);
        const sprite_info si = sprite_info_of(game(), sprite_index);
        // bbox_right is the last column inside the box, hence the 1 added. At x 5000 with
        // bbox_right 899, origin 450 and scale 1.15, the edge is 5517.5, and the heap goes once
        // cam0_x passes 8617.5. Without a sprite, x itself is the edge.
        const double right = sp ? x + (sp->bbox_right + 1 - si.xorigin) * std::fabs(image_xscale) : x;
        if (right < globals_of(game()).cam0_x - rock_remove_behind) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(3, 60);
    }
}

bool springboard_rock::handles_collision_with(const rt::Instance& other) const {
    return other.is<truckRace_>() || other.is<new_wheel>();
}

void springboard_rock::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (!handles_collision_with(other)) return;
    rt::Game& G = game();
    // Restarted by each contact, before the test for an earlier hit, so the slowing lasts until 10
    // frames after the latest touch while the damage is done once. on_timer does nothing for this
    // timer; on_draw only asks whether it is running.
    set_timer(2, hold_frames);
    if (hit_auto != 0) return;
    hit_auto = 1;
    sm(G).play("snd_explosion", true, sound_effects);
    truckRace_* truck = G.first<truckRace_>();
    rt::PhysicsWorld* w = rt::physics_world(G);
    // The body's own position is preferred; the shared car_pos_x serves when there is no truck or
    // it has no body.
    const double tx = truck && w && w->has_body(*truck) ? w->position(*truck).x : globals_of(G).car_pos_x;
    const double amount = rock_damage(tx - x);
    if (amount > 0) set_damage_car(G, amount);
    if (auto* hud = G.first<car_destroying_indicator>()) hud->redraw_indicator();
    // A wheel can cause the damage too, but this value is set only when the hull made the first
    // contact.
    if (other.is<truckRace_>()) globals_of(G).alpha_vinyetka_to = 1;
}

void springboard_rock::on_draw() {
    rt::Game& G = game();
    if (rt::Renderer* r = renderer_of(G)) {
        rt::SpriteDraw d;
        d.sprite = sprite_index;
        d.x = x;
        d.y = y;
        d.xscale = image_xscale;
        d.yscale = image_yscale;
        d.angle = image_angle;
        r->draw_sprite(d);
    }
    // The speed limit is applied here, after the picture is drawn, for as long as timer 2 runs.
    if (!timer_running(2)) return;
    truckRace_* truck = G.first<truckRace_>();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!truck || !w || !w->has_body(*truck)) return;
    const race_boost_btn* boost = G.first<race_boost_btn>();
    // The limit is higher only while nitro is active and some boost is left. At a speed of 15 the
    // truck is cut to 8 without nitro and left alone with it; -12 becomes -8. Vertical speed is
    // not touched.
    const double m = boost && boost->active_nitro > 0.5 && globals_of(G).car_boost_value > 0 ? 20 : 8;
    const double vx = w->velocity(*truck).x;
    if (vx > m || vx < -m) w->set_velocity_x(*truck, std::clamp(vx, -m, m));
}

void springboard_rock::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* springboard_rock::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("springboard_rock", e);
    auto* s = gen.game().create<springboard_rock>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    s->set_phy_rot = entry_num(m, "set_phy_rot");
    s->pos_respawn_x = entry_num(m, "pos_respawn_x");
    s->pos_respawn_y = entry_num(m, "pos_respawn_y");
    s->image_xscale = s->image_yscale = entry_num(m, "scale");
    return s;
}
