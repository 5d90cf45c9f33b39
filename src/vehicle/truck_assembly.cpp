// The truck's build steps: user event 0 at creation, 1, 2 and 3 at the Start press, and 10
// (the parts atlas) then and after every loss of its render surface.
#include "combat/gun_parent.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/shaders.h"
#include "core/sound_manager.h"
#include "core/data_files.h"
#include "garage/car_tables.h"
#include "garage/upgrade_model.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"
#include "vehicle/truck_tuning.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double deg = M_PI / 180;

// Turns table coordinates into room distances. With 0.54 as the garage scale and a size_coef of 1,
// a point at 100 lies 54 from the truck's origin.
double car_scale(rt::Game& G) {
    return race::field_num(G, "main_draw_garage", "scale_garage", 0.54) * globals_of(G).size_coef;
}
// The garage screen's car wins over the saved one while that screen exists and has the field, so
// the result can differ from body.number in the save. The build steps use both.
int garage_car(rt::Game& G) {
    rt::Instance* gar = race::first_of(G, "main_draw_garage");
    if (gar && gar->has_field("car_num")) return static_cast<int>(gar->get("car_num").num(1));
    return save_int(globals_of(G).gameProgress, "body", "number");
}

// Throws instead of clamping, with the table and row in the message. Its callers sit inside the
// guarded block of build_upgrades_and_wheels, which logs the text and goes on to the wheels.
template <class Row>
const Row& row_at(const std::vector<Row>& rows, int i, const char* table) {
    if (i < 0 || i >= static_cast<int>(rows.size()))
        throw std::out_of_range(std::string(table) + ": no row " + std::to_string(i) + " (the table has " +
                                std::to_string(rows.size()) + ")");
    return rows[static_cast<std::size_t>(i)];
}

}  // namespace

// The steps lean on each other: 1 sets the mass from which 2 works out the torque, 3 creates the
// panels, and 10 packs the panels that exist at that moment into the atlas.
void truckRace_::on_user_event(int n) {
    switch (n) {
    case 0: build_particle_systems(); break;
    case 1: build_hull(); break;
    case 2: build_upgrades_and_wheels(); break;
    case 3: build_panels_and_gun(); break;
    case 10: build_atlas(); break;
    default: break;
    }
}

void truckRace_::build_particle_systems() {
    auto* pw = game().service<rt::ParticleWorld>();
    // Without the particle service the three system handles keep the values they had.
    if (!pw) return;
    part_sys_cr = pw->system_create(-5000, false);
    truck_state& ts = truck_state_of(game());
    ts.truck_moving_particle_system = pw->system_create(-5000, true);
    ts.truck_moving_particle_system_top_depth = pw->system_create(-5000, true);
}

void truckRace_::build_hull() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = world();
    if (!w) return;
    const truck_tuning& tu = truck_tuning_of(G);
    // The placeholder goes before the real hull is bound, so the two never sit on the body
    // together.
    if (placeholder_ != rt::no_fixture && w->fixture_exists(placeholder_)) w->remove_fixture(placeholder_);
    placeholder_ = rt::no_fixture;
    const int saved = save_int(globals_of(G).gameProgress, "body", "number");
    // Smoke points come from the saved car, while the hull polygons below come from garage_car.
    const car_table& pts = car_body_points(G, saved);
    for (int k = 0; k < 3; ++k) smoke_points[k] = {pts.smoke[k].x, pts.smoke[k].y};
    // The garage sprite's centre offset; our sprites are centred, so it is normally none.
    double ox = 0, oy = 0;
    if (const sprite_info si = sprite_info_of(G, sprite_index); si.index >= 0) {
        // Zero for a centred origin. A sprite 200 wide with its origin at 90 and a scale of 0.54
        // gives (100 - 90) * 0.54 = 5.4, and the fixtures are shifted by -5.4 to match.
        ox = (si.width / 2 - si.xorigin) * image_xscale;
        oy = (si.height / 2 - si.yorigin) * image_yscale;
    }
    const double s = car_scale(G);
    const car_table& hull = car_body_points(G, garage_car(G));
    const double before = w->mass(*this);
    for (int k = 0; k < 2; ++k) {
        std::vector<rt::PhysPoint> poly;
        for (const car_point& p : hull.hull[static_cast<std::size_t>(k)]) poly.push_back({p.x * s, p.y * s});
        rt::FixtureDef d = rt::FixtureDef::polygon(poly);
        d.density = tu.hull_density;
        // The first polygon is the cabin and the second the body; they differ only in shape and
        // friction.
        d.friction = k == 0 ? tu.cabin_friction : tu.body_friction;
        d.linear_damping = tu.hull_linear_damping;
        d.angular_damping = tu.hull_angular_damping;
        d.group = -1;
        d.restitution = tu.hull_restitution;
        d.offset_x = -ox;
        d.offset_y = -oy;
        const rt::FixtureId f = w->bind_fixture(*this, d);
        // Only fixtures that were really bound are listed, so the list may hold fewer than two.
        if (f != rt::no_fixture) list_fixtures.push_back(f);
    }
    mass = tu.mass;
    torque = mass * tu.torque_per_mass;
    rt::MassDef m;
    m.mass = mass;
    // Set after both fixtures are bound, so the body is given the tuned mass, the same figure the
    // torque is worked out from.
    w->set_mass(*this, m);
    sd(G, rt::Value(rt::ValueList{"truck mass before", before, "after", w->mass(*this)}));
}

// Joins a wheel to the truck with the motor switched off but its speed and torque limit already
// filled in. torque and dampRat are read here, so both must be set before the call. Wheels of
// level 0 or 1 take the soft damping, higher levels take dampRat. Without physics it returns
// no_joint.
rt::JointId truckRace_::make_wheel_joint(rt::Instance& wheel, double ax, double ay, double motor, double frequency) {
    rt::PhysicsWorld* w = world();
    if (!w) return rt::no_joint;
    const int wheels_level = save_int(globals_of(game()).gameProgress, "wheels", "level");
    rt::WheelJointDef j;
    j.a = this;
    j.b = &wheel;
    j.anchor_x = ax;
    j.anchor_y = ay;
    j.motor = false;
    j.max_motor_torque = torque;
    j.motor_speed = motor;
    j.frequency = frequency;
    j.damping_ratio = wheels_level <= 1 ? truck_tuning_of(game()).spring_damping_soft : dampRat;
    return w->create_wheel_joint(j);
}

void truckRace_::build_upgrades_and_wheels() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const rt::Value& save = g.gameProgress;
    const car_upgrade_config& cfg = g.struct_car_upgrade_config;
    const truck_tuning& tu = truck_tuning_of(G);
    // Set outside the guarded block, so the wheel joints have spring values even when a table row
    // is missing.
    mFreq = tu.spring_frequency;
    dampRat = tu.spring_damping;
    // One guarded block: a step that fails stops the rest of it, and what was set stays set.
    try {
        const int ei = get_level_detail(save, "engine"), wi = get_level_detail(save, "wheels"),
                  ni = get_level_detail(save, "nitro");
        // The first three rows are fetched before any member is changed; a bad engine, wheels or
        // nitro index therefore leaves all the values below as they were.
        const auto& E = row_at(cfg.engine_levels, ei, "engine_levels");
        const auto& W = row_at(cfg.wheels_levels, wi, "wheels_levels");
        const auto& N = row_at(cfg.nitro_levels, ni, "nitro_levels");
        sd(G, rt::Value(rt::ValueList{"engine", ei, E[0], E[1], "wheels", wi, W[0], "nitro", ni, N[0], N[1], N[2], N[3]}));
        const int b = save_int(save, "body", "level"), c = save_int(save, "body", "number");
        const int nitro_level = save_int(save, "nitro", "level");
        fire_nitro = nitro_level >= 2;
        car_level = c;
        max_nitro_speed = nitro_level > 1 ? 100 : N[3];
        // A heavier deduction for later cars and body levels: car 4 at body level 5 gives 29 / 29
        // and loses the whole 0.2, car 0 at level 0 loses nothing.
        increment_speed = E[0] - (6.0 * c + b) / 29 * 0.2;
        wspeed = E[1];
        g.wheels_coef_friction = W[0];
        // N[1] is divided by just below. Throwing here also skips the body defence, damage and
        // shield settings that follow.
        if (N[1] <= 0) throw std::domain_error("nitro_levels: tank size " + rt::Value::number_text(N[1]));
        // The drain per step: a tank size of 2 at a coefficient of 1 gives 0.85 / 60, about
        // 0.0142.
        boost_decrease = 0.85 * g.coef_framerate / (30 * N[1]);
        // The coefficient cancels out, leaving 0.85 * N[0] / N[1]: with N[0] at 1 and N[1] at 2
        // the tank starts at 0.425 at any frame rate.
        current_value_boost = boost_decrease * N[0] * 30 / g.coef_framerate;
        speed_boost = N[2] * g.coef_framerate * 0.9;
        seconds_nitro_available = N[1];
        const int di = get_level_detail(save, "body");
        const auto& D = row_at(cfg.body_defence_levels, di, "body_defence_levels");
        sd(G, rt::Value(rt::ValueList{"body", di, D[0], D[1]}));
        g.coef_destroying_car = D[0];
        g.coef_destroying_object = D[1];
        g.coef_destroying_cars = coef_cars_destroy_load(G);
        // A level the damage table lacks deals no extra damage; the build goes on.
        const std::string key = rt::Value::number_text(g.level_selected);
        const rt::Value& entry = g.coef_destroying_cars.get(key);
        double v = 0;
        if (entry.at(0).is_number()) v = entry.at(0).num();
        else sd(G, rt::Value("car_destroy_config.json has no entry for level " + key + "; its factor is 0"));
        // Maps the table value to a multiplier: 0 gives 1, 0.5 gives 5.5 and 1 gives 10.
        g.coef_destroying_car_add = 1 + 9 * v;
        sd(G, rt::Value(rt::ValueList{"coef_destroying_car_add", g.coef_destroying_car_add}));
        // Nine seconds counted in steps, so 540 at a room speed of 60. Lower car numbers keep the
        // sheild_max they had.
        if (c >= 4) sheild_max = G.room_speed() * 9;
    } catch (const std::exception& e) {
        sd(G, rt::Value(std::string("truck build: ") + e.what()));
    }

    // Outside the guarded block and ahead of the anchor check, so the engine is heard even if
    // either of them fails.
    engine_sound = sm(G).play("snd_car_engine", true, sound_effects, true);
    const int car = garage_car(G);
    const std::vector<car_point> P = get_wheel_positions(G, car);
    // Back and front anchors are both read without further checks below, so two is the least that
    // will do.
    if (P.size() < 2) {
        G.log().error("truck build: car " + std::to_string(car) + " has no wheel anchors; it gets no wheels");
        return;
    }
    const double s = car_scale(G);
    // Stored unscaled, like the three smoke points that build_hull takes from the table.
    smoke_points[3] = {P[1].x, P[1].y};
    // Has to come before the first call of make, because make_wheel_joint copies torque into the
    // joint as its motor limit.
    torque = mass * tu.torque_per_mass;
    // Creates one wheel at its scaled anchor, builds it and only then joins it, as the joint takes
    // the wheel as its second body. The same scaled offset is kept for drawing: an anchor at 100,
    // 50 with a scale of 0.54 gives 54, 27.
    auto make = [&](const car_point& p, double wdepth, double motor, double freq) {
        new_wheel* wh = G.create<new_wheel>(x + p.x * s, y + p.y * s, wdepth);
        wh->build();
        wh->joint = make_wheel_joint(*wh, wh->x, wh->y, motor, freq);
        wh->x_shift_draw = p.x * s;
        wh->y_shift_draw = p.y * s;
        return wh;
    };
    // The order of the anchors is fixed: the first is the back wheel, the second the front and the
    // third the middle.
    new_wheel* back = make(P[0], depth - 20, wspeed, mFreq);
    back->is_back = 1;
    back_wheel_object = back;
    back_wheel_joint = back->joint;
    new_wheel* front = make(P[1], depth - 20, wspeed, mFreq);
    front->is_front = 1;
    front->pos_shift_create_joint = {P[1].x * s, P[1].y * s};
    front_wheel_object = front;
    front_wheel_joint = front->joint;
    // The third wheel needs both car 4 and a third anchor. It gets 0.3 of the motor speed and 0.6
    // of the spring frequency of the others.
    if (P.size() >= 3 && car == 4) {
        new_wheel* mid = make(P[2], depth - 10, wspeed * 0.3, mFreq * 0.6);
        mid->is_middle = 1;
        middle_wheel_object = mid;
        middle_wheel_joint = mid->joint;
    }
}

// Places the rider, creates the panels that are not already there and, on the first pass only,
// mounts the gun. It can run again: panels still attached from an earlier pass are kept, and
// part_creation_iteration tells the passes apart.
void truckRace_::build_panels_and_gun() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = world();
    const double s = car_scale(G);
    int c = garage_car(G);
    const car_point rider = get_racer_position_in_car(G, c);
    pos_rider = {rider.x * s, rider.y * s};
    // Angle in degrees from the truck's origin to the rider, with y negated because it grows
    // downwards: an offset of 30, -30 gives 45.
    dir_rider = std::atan2(-pos_rider[1], pos_rider[0]) / deg;
    sprite_index = sprite_info_of(G, car_frame_sprites[0]).index;
    image_xscale = image_yscale = s;
    const car_table& pts = car_body_points(G, c);
    exhaust_point_spawn = {pts.exhaust.x, pts.exhaust.y};
    sparks_under_car_pos = {pts.sparks.x, pts.sparks.y};

    // From here on c is the saved car, not the garage's; the panel, region, indicator and gun
    // tables are read with it.
    c = save_int(g.gameProgress, "body", "number");
    const int lvl_car = save_int(g.gameProgress, "body", "level");
    const std::vector<plate_row> plates = get_update_parts_with_lvl(G, lvl_car, c);
    const std::vector<region_row> regions = get_type_positions_car_details(G, c);
    const std::vector<indicator_row> indicators = indicator_names_parts(G, c);
    const std::vector<body_row> rows = body_car_with_lvl(G, c);
    static const char* region_names[] = {"back", "center", "front"};
    truck_state& ts = truck_state_of(G);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const body_row& row = rows[i];
        // A row that names one of the frame sprites becomes the truck's own picture, replacing the
        // one set above, and makes no panel.
        if (std::find_if(car_frame_sprites.begin(), car_frame_sprites.end(),
                         [&](const char* f) { return row.sprite == f; }) != car_frame_sprites.end()) {
            sprite_index = sprite_info_of(G, row.sprite).index;
            continue;
        }
        bool kept = false;
        G.each<car_parts>([&](car_parts& p) {
            // Only panels of earlier passes count, so two rows with the same sprite in one pass
            // each get a panel. A panel that has come off does not count either and is made anew.
            if (p.part_sprite == row.sprite && p.attached() && p.iteration_creation < part_creation_iteration) kept = true;
        });
        if (kept) continue;
        // Each later row gets a lower depth. Skipped rows use up their number too, so a panel's
        // depth depends on its place in the table and not on what was kept.
        car_parts* p = G.create<car_parts>(x + row.x * s, y + row.y * s, depth - static_cast<double>(i));
        p->x_shift_start = row.x * s;
        p->y_shift_start = row.y * s;
        p->iteration_creation = part_creation_iteration;
        p->name_part = "";
        p->part_sprite = row.sprite;
        p->sprite_index = sprite_info_of(G, row.sprite).index;
        p->scale = s;
        p->image_xscale = p->image_yscale = s;
        auto rr = std::find_if(regions.begin(), regions.end(), [&](const region_row& r) { return r.sprite == row.sprite; });
        // A panel with no region row gets factor 1 and is not destructible; with a row, a factor
        // below 0.96 makes it so. Regions outside 0 to 2 join no list but still pass on their
        // factor.
        if (rr != regions.end()) {
            if (rr->region >= 0 && rr->region <= 2) map_detail_lists[region_names[rr->region]].emplace_back(p);
            p->destructibility_factor_relative_to_other_parts = rr->factor;
            p->is_destroing_part = rr->factor < 0.96;
        } else {
            p->destructibility_factor_relative_to_other_parts = 1;
            p->is_destroing_part = 0;
        }
        auto ir = std::find_if(indicators.begin(), indicators.end(), [&](const indicator_row& r) { return r.sprite == row.sprite; });
        // The same 0.96 limit applies here, so a panel that is not destructible never enters the
        // indicator map, even if the table has a row for it.
        if (ir != indicators.end() && p->destructibility_factor_relative_to_other_parts < 0.96) {
            p->part_indicator_name = ir->region;
            ts.map_info_car_parts_indicator[ir->region].emplace_back(p);
        }
        // Runs after the sprite, scale and factor are set, so the panel's handler can read them,
        // but before the plates and the joint exist.
        p->user_event(0);
        for (const plate_row& pl : plates)
            if (pl.panel == row.sprite) p->list_draw_update.push_back({pl.plate, pl.x * s - row.x * s, pl.y * s - row.y * s});
        // build_atlas paints plates in list order, so reversing the list changes which plate lies
        // on top.
        if (row.sprite == "spr_car_3_door_front1") std::reverse(p->list_draw_update.begin(), p->list_draw_update.end());
        // Copied after the reversal, so both lists agree; build_atlas reads this one.
        p->list_joints_armor = p->list_draw_update;
        if (w) {
            rt::RevoluteJointDef j;
            j.a = this;
            j.b = p;
            j.anchor_x = x + row.x * s;
            j.anchor_y = y + row.y * s;
            // The limit is switched on and no angles are given, so the joint keeps the default
            // range of its definition.
            j.limit = true;
            p->joint = w->create_revolute_joint(j);
        }
        p->pos_shift_create_joint = {row.x * s, row.y * s};
    }

    // Later passes skip the whole block, so rebuilding panels never adds a second gun.
    if (gun_created < 0.5) {
        int k = save_int(g.gameProgress, "gun", "number");
        if (k < 0 || k > 2) {
            sd(G, rt::Value("gun number " + std::to_string(k) + " is outside 0..2; clamped"));
            // The number picks from the three class names below, so it has to lie in 0 to 2.
            k = std::clamp(k, 0, 2);
        }
        const int gl = std::clamp(save_int(g.gameProgress, "gun", "level"), 0, 5);
        const rt::ValueMap params = gun_parameter_map(G, k, gl);
        // The body's position is preferred over the instance's own x and y, so that the weld
        // anchor matches where the hull is in the simulation.
        const rt::PhysPoint hp = w && w->has_body(*this) ? w->position(*this) : rt::PhysPoint{x, y};
        const car_point mount = gun_positions(G, k, c);
        // The mount uses a fixed 0.54, the same figure handed to the gun as its scale, and not the
        // truck's s.
        const double gx = hp.x + mount.x * 0.54, gy = hp.y + mount.y * 0.54;
        static const char* gun_classes[] = {"machine_gun", "rocket_gun", "electro_gun"};
        auto* gi = dynamic_cast<gun_parent*>(G.create_by_name(gun_classes[k], gx, gy, depth - 30));
        if (gi) {
            rt::JointId joint = rt::no_joint;
            if (w && w->has_body(*gi)) {
                rt::WeldJointDef wd;
                wd.a = this;
                wd.b = gi;
                wd.anchor_x = gx;
                wd.anchor_y = gy;
                wd.frequency = 30;
                wd.damping_ratio = 0;
                joint = w->create_weld_joint(wd);
            }
            gi->global_gun_scale = 0.54;
            // The joint travels as a plain number, with -1 standing for no weld.
            gi->set_parameters(joint == rt::no_joint ? -1 : static_cast<double>(joint), gl, params);
            gun = gi;
        }
        gun_created = 1;
    }
    // Raised last, so that panels made in this pass count as earlier ones in the next.
    part_creation_iteration += 1;
    // Set once map_info_car_parts_indicator has been filled by the loop above.
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) hud->set_timer(0, 1);
}

// Draws into whatever target is set, so the caller must have made the atlas the target first, and
// the panel's texture fields must already describe its place there.
void truckRace_::paint_decal(car_parts& p, const decal& d, bool new_angle) {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    const int shd = core_shader(*r, "shd_alpha");
    r->shader_set(shd);
    // With alpha writes off, the decal changes colours only; the panel's outline in the atlas
    // stays as it was and no mark shows in the empty space around it.
    r->set_colour_write(true, true, true, false);
    const rt::Matrix before = r->world_matrix();
    // The decal lands where the hit lies on the panel's unturned picture.
    r->set_world_matrix(rt::Matrix::build(p.texture_x + p.texture_offset_x, p.texture_y + p.texture_offset_y, d.rotation, 1, 1));
    rt::SpriteDraw sd_;
    sd_.sprite = sprite_info_of(game(), "spr_explosion_decal_2").index;
    sd_.x = d.dx;
    sd_.y = d.dy;
    sd_.xscale = sd_.yscale = d.scale;
    // The picture's own spin is not part of the stored decal, so a repaint after an atlas rebuild
    // keeps place, size and opacity but draws a new angle.
    sd_.angle = new_angle ? static_cast<double>(game().random().integer(0, 360)) : 0;
    sd_.alpha = d.alpha;
    r->draw_sprite(sd_);
    // Matrix, colour mask and shader are all put back, since the next panel or decal is drawn
    // straight after this.
    r->set_world_matrix(before);
    r->set_colour_write(true, true, true, true);
    r->shader_reset();
}

void truckRace_::draw_sprite_on_armor(double px, double py) {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || !r->surface_exists(texture_atlas)) return;
    // Picked once per hit, so the panels that share a hit show it with the same size and opacity.
    const double scl = G.random().real(0.07, 0.13), alpha = G.random().real(0.45, 0.6);
    std::vector<car_parts*> hit;
    G.each<car_parts>([&](car_parts& p) {
        // The panel's box in the room, widened by the decal's reach.
        const double left = p.x - p.texture_offset_x, top = p.y - p.texture_offset_y;
        // Clamping gives the point of the box nearest to the hit. For a box from 0 to 100, a hit
        // at 108 on the same height is 8 away and counts, while one at 112 does not.
        const double cx = std::clamp(px, left, left + p.texture_width), cy = std::clamp(py, top, top + p.texture_height);
        if (std::hypot(px - cx, py - cy) <= 10) hit.push_back(&p);
    });
    if (hit.empty()) return;
    if (!r->surface_set_target(texture_atlas)) return;
    for (car_parts* p : hit) {
        // Kept relative to the panel's origin along with its rotation at the time, so it stays
        // valid when the atlas layout changes.
        const decal d{px - p->x, py - p->y, -p->image_angle, scl, alpha};  // the panel's physics rotation
        paint_decal(*p, d, true);
        // Remembered by panel id, which is how build_atlas finds the marks to repaint on a new
        // surface.
        map_points_decal[p->id()].push_back(d);
    }
    r->surface_reset_target();
}

void truckRace_::build_atlas() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const int c = save_int(globals_of(G).gameProgress, "body", "number");
    const int aw = c >= 3 ? 1024 : 512, ah = 1024;
    // The old surface is released before its handle is overwritten; otherwise it could no longer
    // be freed.
    r->surface_free(texture_atlas);
    texture_atlas = r->surface_create(aw, ah);
    if (!r->surface_set_target(texture_atlas)) return;
    r->clear(0, 0);
    double sx = 0, sy = 0, next = 0;
    const double gap = 30;
    // Packs the panels in rows from left to right, each panel drawn with its plates as one
    // picture. sx and sy are the next free corner, and next is the top of the following row.
    G.each<car_parts>([&](car_parts& p) {
        const sprite_info si = sprite_info_of(G, p.sprite_index);
        const double s = p.scale;
        // Edges measured from the panel's origin. A width of 120 with its origin at 50 and a scale
        // of 0.5 gives -25 and 35, so 60 across.
        double l = -si.xorigin * s, t = -si.yorigin * s, rr = (si.width - si.xorigin) * s, b = (si.height - si.yorigin) * s;
        std::vector<sprite_info> plate_info;
        for (const car_parts::plate& pl : p.list_joints_armor) {
            const sprite_info pi = sprite_info_of(G, pl.sprite);
            plate_info.push_back(pi);
            // Plates may stick out beyond the panel, so the box grows to take them in; otherwise
            // they would be painted over a neighbour's space.
            l = std::min(l, pl.x - pi.xorigin * s);
            rr = std::max(rr, pl.x + (pi.width - pi.xorigin) * s);
            t = std::min(t, pl.y - pi.yorigin * s);
            b = std::max(b, pl.y + (pi.height - pi.yorigin) * s);
        }
        const double W = std::ceil(rr - l), H = std::ceil(b - t);
        // With a width of 512, a panel 100 wide at sx 400 needs 400 + 100 + 30 = 530 and so starts
        // a new row.
        if (sx + W + gap > aw) {
            sx = 0;
            sy = next;
        }
        rt::SpriteDraw d;
        d.sprite = p.sprite_index;
        d.frame = p.image_index;
        // Subtracting the left edge puts it exactly on sx: with l at -25 the origin is drawn at sx
        // + 25.
        d.x = sx - l;
        d.y = sy - t;
        d.xscale = d.yscale = s;
        r->draw_sprite(d);
        for (std::size_t i = 0; i < p.list_joints_armor.size(); ++i) {
            rt::SpriteDraw pd = d;
            pd.sprite = plate_info[i].index;
            pd.frame = 0;
            pd.x = sx - l + p.list_joints_armor[i].x;
            pd.y = sy - t + p.list_joints_armor[i].y;
            r->draw_sprite(pd);
        }
        p.surface_texture = texture_atlas;
        p.texture_x = sx;
        p.texture_y = sy;
        p.texture_width = W;
        p.texture_height = H;
        // Distance from the box's corner to the panel's origin. draw_sprite_on_armor uses it to
        // find the box in the room, and paint_decal to find the origin in the atlas.
        p.texture_offset_x = -l;
        p.texture_offset_y = -t;
        sx += W + gap;
        // Takes the lowest bottom edge so far, so a short panel at the end of a row cannot pull
        // the next row up into a taller one.
        next = std::max(next, sy + H + gap);
    });
    // The new surface starts cleared, so earlier hits are painted again, now that each panel has
    // its new place in the atlas.
    G.each<car_parts>([&](car_parts& p) {
        auto it = map_points_decal.find(p.id());
        if (it == map_points_decal.end()) return;
        for (const decal& d : it->second) paint_decal(p, d, true);
    });
    r->surface_reset_target();
    if (main_controller* mc = G.first<main_controller>()) {
        // Reached only when the atlas was really rebuilt; the early returns above leave the
        // controller's timer and counter alone.
        mc->set_timer(3, 5);
        mc->prefetch_restart_counter = 0;
    }
}
