/*
 * Places single bridge planks, their switch-off zones and free-standing support beams from level
 * entries. make_entry creates a plank and init_object copies the entry into it, then runs user
 * event 0 for the fixture and the zone and event 1 for the picture, rotation, top line and support
 * rows. The zone gives itself a sensor box a frame later and, on contact with the truck or a
 * wheel, makes the plank's body inactive through parent_id. Planks and support beams check on
 * timer 0 whether the truck has left them behind.
 */
#include "track/static_bridge_one_part.h"

#include "track/bridge_part.h"
#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "vehicle/new_wheel.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_race.h"

#include <cmath>

namespace {

constexpr double remove_behind = 4096;
constexpr double first_check = 150, check_every = 60;

// Plank types number differently from the beams of generated bridges.
beam_shape plank_shape(double type) {
    // Type 0 is a level plank here but an up-slope in generate_bridge_beam, and type 1 is up here
    // but level there, so the numbers cannot be passed from one to the other.
    return type == 1 ? beam_shape::up : type == 2 ? beam_shape::down : beam_shape::level;
}

bool far_behind(rt::Instance& self) { return self.x + remove_behind < globals_of(self.game()).car_pos_x; }

}  // namespace

// ---- static_bridge_one_part -----------------------------------------------------------------

void static_bridge_one_part::declare_fields(rt::Fields<static_bridge_one_part>& f) {
    f.add("type_part", &static_bridge_one_part::type_part);
    f.add("with_pillar", &static_bridge_one_part::with_pillar);
    f.add("support_y", &static_bridge_one_part::support_y);
    f.add("enable_off_zone", &static_bridge_one_part::enable_off_zone);
    f.add("off_zone", &static_bridge_one_part::off_zone);
    f.add("flat_platform_angle", &static_bridge_one_part::flat_platform_angle);
    f.add("dist_to_car", &static_bridge_one_part::dist_to_car);
    f.add("line_check_x1", &static_bridge_one_part::line_check_x1);
    f.add("line_check_y1", &static_bridge_one_part::line_check_y1);
    f.add("line_check_x2", &static_bridge_one_part::line_check_x2);
    f.add("line_check_y2", &static_bridge_one_part::line_check_y2);
    f.add("erase", &static_bridge_one_part::erase);
    f.add("list_draw", &static_bridge_one_part::list_draw);
}

void static_bridge_one_part::on_create() {
    // A level picture is used until event 1 chooses one, and it stays for a type outside 0 to 2.
    sprite_index = sprite_named(game(), beam_picture_of(beam_shape::level).sprite);
    set_timer(0, first_check);
}

void static_bridge_one_part::init_object(const rt::Value& e) {
    const rt::ValueMap m = entry_fields("bridge_one_part", e);
    type_part = entry_num(m, "type_part");
    with_pillar = entry_num(m, "with_pillar");
    support_y = entry_num(m, "support_y");
    // Entries may stop early: the zone fields are read from seven values on and the tilt from
    // nine, and shorter entries keep the defaults. An entry with the flag at 1 must carry
    // off_zone, since the lookup is used directly.
    if (e.size() > 6) {
        enable_off_zone = entry_num(m, "enable_off_zone");
        if (enable_off_zone == 1) off_zone = *m.find("off_zone");
    }
    if (e.size() >= 9) flat_platform_angle = entry_num(m, "flat_platform_angle");
    // Event 0 comes first because event 1 turns the body only if one exists already.
    on_user_event(0);
    on_user_event(1);
}

void static_bridge_one_part::on_user_event(int n) {
    rt::Game& G = game();
    if (n == 0) {
        // Types other than 0 to 2 are solid as a level plank.
        fixture = bind_beam_fixture(*this, plank_shape(type_part), fixture);
        if (enable_off_zone == 1) {
            auto* zone = G.create<deactivate_one_bridge_part>(x, y, -1000);
            // The zone's on_create has already run when these fields are set, which is why it
            // builds its box on a timer.
            zone->parent_id = this;
            zone->off_zone = off_zone;
        }
        return;
    }
    if (n != 1) return;
    // Starting from an empty list keeps a repeated event from doubling the support rows.
    list_draw = rt::Value::list();
    if (type_part != 0 && type_part != 1 && type_part != 2) return;
    const beam_shape s = plank_shape(type_part);
    sprite_index = sprite_named(G, beam_picture_of(s).sprite);
    // Only a level plank takes the entry's tilt; slopes use the angle that belongs to their
    // picture.
    image_angle = s == beam_shape::level ? flat_platform_angle : beam_picture_of(s).drawn_angle;
    // The body takes the opposite sign of the picture: image_angle 10 becomes a rotation of -10.
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_rotation(*this, -image_angle);
    const top_line t = beam_top_line(x, y, beam_width(G, s), image_angle);
    line_check_x1 = t.x1;
    line_check_y1 = t.y1;
    line_check_x2 = t.x2;
    line_check_y2 = t.y2;
    if (with_pillar < 0.5) return;
    // The support offsets do not turn with a tilted level plank.
    if (s == beam_shape::level) {
        set_balka(G, list_draw, support_y, x + 286, y + 203);
        add_draw_row(list_draw, sprite_named(G, "spr_bridge_platform_pillar_head"), x + 287, y + 139);
    } else if (s == beam_shape::up) {
        set_balka(G, list_draw, support_y, x + 209, y + 160);
        add_draw_row(list_draw, sprite_named(G, "spr_bridge_platform_bracket"), x + 147, y + 47);
    } else {
        set_balka(G, list_draw, support_y, x + 43, y + 234);
        add_draw_row(list_draw, sprite_named(G, "spr_bridge_platform_bracket"), x + 106, y + 151, -1, 1);
    }
}

void static_bridge_one_part::on_timer(int n) {
    if (n == 0) clean_up_or_recheck(*this, erase, far_behind(*this), check_every);
}

void static_bridge_one_part::on_draw() { draw_beam(*this, dist_to_car); }

void static_bridge_one_part::on_draw_end() { draw_rows(game(), list_draw); }

void static_bridge_one_part::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* static_bridge_one_part::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("bridge_one_part", e);
    auto* p = gen.game().create<static_bridge_one_part>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    p->init_object(e);
    return p;
}

// ---- deactivate_one_bridge_part -------------------------------------------------------------

void deactivate_one_bridge_part::declare_fields(rt::Fields<deactivate_one_bridge_part>& f) {
    f.add("parent_id", &deactivate_one_bridge_part::parent_id);
    f.add("off_zone", &deactivate_one_bridge_part::off_zone);
}

void deactivate_one_bridge_part::on_create() { set_timer(0, 1); }

void deactivate_one_bridge_part::on_timer(int n) {
    if (n != 0) return;
    const double x1 = off_zone.at(0).num(), y1 = off_zone.at(1).num();
    // Corners 100, 200 and 500, 400 give half sizes 200 and 100 and the centre 300, 300. Swapped
    // corners make the halves negative, but the centre comes out the same, and the absolute values
    // below restore the size.
    const double hw = (off_zone.at(2).num() - x1) / 2, hh = (off_zone.at(3).num() - y1) / 2;
    rt::PhysicsWorld* w = rt::physics_world(game());
    x = x1 + hw;
    y = y1 + hh;
    // A zone without width or height gets no sensor, so it does not switch the plank off.
    if (!w || !(std::fabs(hw) > 0) || !(std::fabs(hh) > 0)) return;
    rt::FixtureDef d = rt::FixtureDef::box(std::fabs(hw), std::fabs(hh));
    d.sensor = true;
    d.density = 0;
    d.group = 1;
    w->bind_fixture(*this, d);
}

void deactivate_one_bridge_part::on_room_end() { destroy(); }

bool deactivate_one_bridge_part::handles_collision_with(const rt::Instance& other) const {
    return other.is<truckRace_>() || other.is<new_wheel>();
}

void deactivate_one_bridge_part::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (!handles_collision_with(other)) return;
    rt::PhysicsWorld* w = rt::physics_world(game());
    // The zone stays until the room ends while the plank can be removed earlier, so the reference
    // may be empty by now.
    if (static_bridge_one_part* p = parent_id.get(); p && w && w->has_body(*p)) w->set_active(*p, false);
}

// ---- static_bridge_one_part_beam_support ----------------------------------------------------

void static_bridge_one_part_beam_support::declare_fields(rt::Fields<static_bridge_one_part_beam_support>& f) {
    f.add("height_beam", &static_bridge_one_part_beam_support::height_beam);
    f.add("xx_support_plate", &static_bridge_one_part_beam_support::xx_support_plate);
    f.add("yy_support_plate", &static_bridge_one_part_beam_support::yy_support_plate);
    f.add("erase", &static_bridge_one_part_beam_support::erase);
}

void static_bridge_one_part_beam_support::on_create() {
    sprite_index = sprite_named(game(), "spr_bridge_platform_support_beam");
    xx_support_plate = x;
    yy_support_plate = y;
    set_timer(0, first_check);
}

void static_bridge_one_part_beam_support::init_object(const rt::Value& e) {
    const rt::ValueMap m = entry_fields("one_part_beam_support", e);
    height_beam = entry_num(m, "height_beam");
    image_angle = entry_num(m, "angle");
    const sprite_info si = sprite_info_of(game(), sprite_index);
    // A beam of 512 on a picture 256 high is drawn at scale 2; 256 also serves when the sprite has
    // no usable height.
    image_yscale = height_beam / (si.exists && si.height > 0 ? si.height : 256);
    // The plate sits at the far end of the beam. Angle 0 gives 270 degrees, hence a plate
    // height_beam below the start; angle 90 gives 360, hence one the same distance to the right.
    // The sine is subtracted because room y grows downward.
    const double a = (image_angle + 270) * M_PI / 180;
    xx_support_plate = x + height_beam * std::cos(a);
    yy_support_plate = y - height_beam * std::sin(a);
}

void static_bridge_one_part_beam_support::on_timer(int n) {
    if (n == 0) clean_up_or_recheck(*this, erase, far_behind(*this), check_every);
}

void static_bridge_one_part_beam_support::on_draw_end() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    rt::SpriteDraw d;
    d.sprite = sprite_index;
    d.x = x;
    d.y = y;
    d.yscale = image_yscale;
    d.angle = image_angle;
    r->draw_sprite(d);
    d.sprite = sprite_named(game(), "spr_bridge_bottom_beam_supp");
    d.x = xx_support_plate;
    d.y = yy_support_plate;
    // The plate keeps the beam's angle but must not inherit its stretch.
    d.yscale = 1;
    r->draw_sprite(d);
}

void static_bridge_one_part_beam_support::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* static_bridge_one_part_beam_support::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("one_part_beam_support", e);
    auto* s = gen.game().create<static_bridge_one_part_beam_support>(entry_num(m, "x"), entry_num(m, "y"),
                                                                      entry_num(m, "depth"));
    s->init_object(e);
    return s;
}
