/*
 * Builds a press from its track entry, drives its head and settles the blow on the truck. The
 * entry's numbers reach the press after it is created, so its own body comes first, while the
 * head, the head's fixture and the joint wait for a timer one frame later. From then on each step
 * moves the place in the cycle, and the draw turns it into a motor speed and tells the head
 * whether it is on its downstroke. The head counts contacts during that stroke and on a crush
 * switches off both bodies, which also ends the motor updates in the draw.
 */
#include "track/press.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/sprite_info.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double remove_behind = 4096;
constexpr double crush_damage = 0.35;
constexpr double reset_frames = 10;
// Column pictures are this tall at y scale 1.
constexpr double column_height = 330;

// Without the curve the head makes an even stroke there and back: 0.25 gives 0.5, 0.5 gives 1 and
// 0.75 gives 0.5 again.
double cycle_curve(rt::Game& game, double pos) {
    if (const rt::AnimCurve* c = curves_of(game).find("ac_press_cycle")) return c->evaluate(0, pos);
    return pos < 0.5 ? pos * 2 : 2 - pos * 2;
}

struct box {
    double top = 0, bottom = 0;
};

// The vertical extent of an instance's sprite box as drawn (turned and scaled).
box vertical_box(rt::Game& game, const rt::Instance& inst) {
    const rt::Sprite* s = sprite_of(game, inst.sprite_index);
    // Without a usable sprite the box has no height, so such a head can never straddle anything.
    if (!s || s->bbox_right < s->bbox_left) return {inst.y, inst.y};
    const double a = inst.image_angle * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    box b{1e300, -1e300};
    // The box's right and bottom edges are inclusive pixels, hence the + 1. Unturned at scale 1,
    // rows 0 to 99 with yorigin 10 at y 500 span 490 to 590.
    for (double u : {double(s->bbox_left), double(s->bbox_right + 1)})
        for (double v : {double(s->bbox_top), double(s->bbox_bottom + 1)}) {
            const double lx = (u - s->xorigin) * inst.image_xscale, ly = (v - s->yorigin) * inst.image_yscale;
            const double yy = inst.y - lx * sn + ly * c;
            b.top = std::min(b.top, yy);
            b.bottom = std::max(b.bottom, yy);
        }
    return b;
}

}  // namespace

// ---- press ----------------------------------------------------------------------------------

void press::declare_fields(rt::Fields<press>& f) {
    f.add("press_height", &press::press_height);
    f.add("press_speed", &press::press_speed);
    f.add("angle", &press::angle);
    f.add("scale", &press::scale);
    f.add("curve_pos", &press::curve_pos);
    f.add("head_press_pos", &press::head_press_pos);
    f.add("erase", &press::erase);
    f.add("head", &press::head);
}

void press::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        // The frame the head slides in; it meets nothing.
        rt::FixtureDef d = rt::FixtureDef::box(20, 20);
        d.density = 0;
        d.sensor = true;
        w->bind_fixture(*this, d);
    }
    // The wait of one frame lets make_entry fill in the height, speed and angle that the head and
    // its joint are built from.
    set_timer(0, 1);
    set_timer(1, 180);
}

// y grows downwards, so angle 0 sends the travel straight down the screen and angle 90 sends it
// towards larger x.
void press::head_target(double share, double& tx, double& ty) const {
    const double a = angle * M_PI / 180;
    const double ly = share * press_height * scale;
    tx = xstart + ly * std::sin(a);
    ty = ystart + ly * std::cos(a);
}

void press::on_timer(int n) {
    rt::Game& G = game();
    if (n == 1) {
        // A press at x 1000 goes once the truck is past 5096, and takes its head along if that is
        // still there.
        if (x + remove_behind < globals_of(G).car_pos_x) {
            erase = 1;
            if (press_head* h = head.get()) {
                h->erase = 1;
                h->destroy();
            }
            destroy();
            return;
        }
        set_timer(1, 60);
        return;
    }
    // Without a height above 0 the speed below would have no usable divisor and the joint no
    // travel, so no head is made.
    if (n != 0 || !(press_height > 0)) return;
    // A taller press cycles more slowly, so its head moves as fast as a short one's.
    press_speed /= press_height / 100;
    auto* h = G.create<press_head>(x, y, depth - 1);
    h->parent_id = this;
    head = h;
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return;
    const sprite_info si = sprite_info_of(G, h->sprite_index);
    const double hw = si.exists ? si.width / 2 - 4 : 200, hh = si.exists ? (si.height - si.yorigin) / 2 : 55;
    rt::FixtureDef d = rt::FixtureDef::box(hw, hh);
    // Moving the box down by half its height puts its top at the head's origin and its bottom at
    // the picture's lower edge.
    d.centre_y = hh;
    d.density = 0.5;
    d.friction = 0.5;
    w->bind_fixture(*h, d);
    w->set_fixed_rotation(*h, true);
    // The added 270 makes angle 0 the axis (0, 1), down the screen, and angle 90 the axis (1, 0):
    // the same line that head_target follows.
    const double a = (angle + 270) * M_PI / 180;
    rt::PrismaticJointDef j;
    j.a = this;
    j.b = h;
    j.anchor_x = x;
    j.anchor_y = y;
    j.axis_x = std::cos(a);
    j.axis_y = -std::sin(a);
    j.limit = true;
    j.lower = 0;
    j.upper = press_height;
    j.motor = true;
    j.motor_speed = 0;
    j.max_motor_force = 70000;
    j.collide_connected = false;
    joint = w->create_prismatic_joint(j);
}

// The step that finds curve_pos at 1 only rewinds it, so the head's target holds still for that
// step.
void press::on_step() {
    if (curve_pos < 1) {
        head_press_pos = cycle_curve(game(), curve_pos);
        curve_pos = std::clamp(curve_pos + press_speed, 0.0, 1.0);
    } else {
        curve_pos = 0;
    }
}

void press::on_draw() {
    rt::Game& G = game();
    if (rt::Renderer* r = renderer_of(G)) {
        const double a = angle * M_PI / 180, c = std::cos(a), sn = std::sin(a);
        const char* columns[] = {"spr_press_2_column_1", "spr_press_2_column_2"};
        const double at[] = {-254, 245};
        for (int i = 0; i < 2; ++i) {
            rt::SpriteDraw d;
            d.sprite = sprite_named(G, columns[i]);
            d.x = xstart + at[i] * scale * c;
            d.y = ystart - at[i] * scale * sn;
            d.xscale = scale;
            // A press of height 165 draws its columns at half their length.
            d.yscale = scale * press_height / column_height;
            d.angle = angle;
            r->draw_sprite(d);
        }
    }
    rt::PhysicsWorld* w = rt::physics_world(G);
    press_head* h = head.get();
    if (!w || !h || !w->has_body(*this) || !w->active(*this)) return;
    double tx = 0, ty = 0;
    head_target(head_press_pos, tx, ty);
    // The gap to the target, as pixels per frame.
    const double fps = G.room_speed() > 0 ? G.room_speed() : 30;
    // A gap of 3 px at 60 steps a second asks for 180 px a second, enough to close it in about one
    // frame unless the motor's force limit holds the head back.
    w->set_motor_speed(joint, (ty - h->y) * fps);
    // Contacts outside roughly the first sixth of the cycle cannot crush, since on_collision asks
    // for this flag.
    h->moving_down = curve_pos < 0.166 ? 1 : 0;
    if (w->rotation(*this) != -angle) w->set_rotation(*this, -angle);
}

void press::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* press::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("press", e);
    // Put as "not above 0" so that a NaN height is turned away too.
    if (!(entry_num(m, "press_height") > 0)) {
        gen.game().log().error("race room: the press at x " + rt::Value::number_text(entry_num(m, "x")) +
                               " is skipped: its height is not above 0");
        return nullptr;
    }
    auto* p = gen.game().create<press>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    p->press_height = entry_num(m, "press_height");
    p->press_speed = entry_num(m, "press_speed");
    p->angle = entry_num(m, "angle");
    p->scale = 1;
    return p;
}

// ---- press_head -----------------------------------------------------------------------------

void press_head::declare_fields(rt::Fields<press_head>& f) {
    f.add("parent_id", &press_head::parent_id);
    f.add("moving_down", &press_head::moving_down);
    f.add("steps_collision", &press_head::steps_collision);
    f.add("is_collided", &press_head::is_collided);
    f.add("erase", &press_head::erase);
}

void press_head::on_create() {
    sprite_index = sprite_named(game(), "spr_press_2_head");
    set_timer(1, 150);
}

void press_head::on_timer(int n) {
    if (n == 0) {
        // Clears the count so that brief touches in separate strokes do not add up to a crush;
        // after a crush it is left as it is.
        if (is_collided == 0) steps_collision = 0;
    } else if (n == 1) {
        if (x + remove_behind < globals_of(game()).car_pos_x) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(1, 60);
    }
}

void press_head::on_room_end() {
    erase = 1;
    destroy();
}

bool press_head::handles_collision_with(const rt::Instance& other) const { return other.is<car_>(); }

bool press_head::straddles_top_of(const rt::Instance& other) const {
    rt::Game& G = game();
    const box mine = vertical_box(G, *this), theirs = vertical_box(G, other);
    // With the other's top at 150, a head from 100 to 200 qualifies, while one from 160 to 260 is
    // already wholly below that edge and does not.
    return mine.bottom > theirs.top && mine.top < theirs.top;
}

void press_head::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (!other.is<car_>() || is_collided != 0 || moving_down != 1 || !straddles_top_of(other)) return;
    rt::Game& G = game();
    steps_collision += 1;
    // At coef_framerate 1 the second counted contact crushes, at 0.5 the third.
    if (steps_collision > 1 / globals_of(G).coef_framerate) {
        is_collided = 1;
        if (rt::PhysicsWorld* w = rt::physics_world(G)) {
            w->set_active(*this, false);
            if (press* p = parent_id.get(); p && w->has_body(*p)) w->set_active(*p, false);
        }
        sm(G).play("snd_explosion", true, sound_effects);
        set_damage_car(G, crush_damage);
        if (auto* hud = G.first<car_destroying_indicator>()) hud->redraw_indicator();
    }
    // Each counted contact starts this wait afresh, so the count clears only after the contacts
    // stop.
    set_timer(0, reset_frames);
}
