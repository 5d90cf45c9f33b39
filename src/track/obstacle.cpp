/*
 * Runs an obstacle from level entry to wreck. make_entry reads the entry, builds the body and then
 * sets the class, and each step relies on the one before. Truck contact, hard bounces and burning
 * lower current_box_health, and on_end_step destroys the obstacle once nothing is left. A contact
 * also shares damage with the truck, using the speeds that on_draw records. As with other props
 * here, erase makes on_destroy skip the explosion, reward and pieces.
 */
#include "track/obstacle.h"

#include "track/blast_wave.h"
#include "combat/box_guns_part.h"
#include "track/break_apart_table.h"
#include "track/climbPart.h"
#include "track/instance_box.h"
#include "track/kill_rewards.h"
#include "track/level_entries.h"
#include "track/track_generation.h"
#include "track/obstacle_classes.h"
#include "track/sprite_particles.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/physics_helpers.h"
#include "core/sound_manager.h"
#include "core/tween_manager.h"
#include "core/utils.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/car_damage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double remove_behind = 4096;
constexpr double fallen_y = 40000;
constexpr double check_every = 15;
constexpr double hit_sound_quiet = 20;
constexpr int fire_count = 3;
// Near the start of a level loose obstacles break easily and hardly hurt the truck.
constexpr double easy_stretch = 4000;
// Used as coef_destroying, this works both ways: the obstacle takes 0.96 of a hit, and truck_share
// leaves the truck 1 - 0.96 = 0.04 of it.
constexpr double easy_fragility = 0.96;

// Gives the signed shortest turn from b to a, between -180 and 180. For 350 and 10 the difference
// of 340 folds to -20.
double angle_diff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

// The hooks are created on first use, so a caller can register or run them without any setup.
obstacle_contact_hooks& obstacle_hooks(rt::Game& game) {
    if (auto* h = game.service<obstacle_contact_hooks>()) return *h;
    return game.attach(std::make_unique<obstacle_contact_hooks>());
}

void obstacle::declare_fields(rt::Fields<obstacle>& f) {
    f.add("erase", &obstacle::erase);
    f.add("current_box_health", &obstacle::current_box_health);
    f.add("start_box_health", &obstacle::start_box_health);
    f.add("coef_destroying", &obstacle::coef_destroying);
    f.add("obstacle_type_n", &obstacle::obstacle_type_n);
    f.add("is_static", &obstacle::is_static);
    f.add("static_obstacle_type", &obstacle::static_obstacle_type);
    f.add("frict", &obstacle::frict);
    f.add("start_angle", &obstacle::start_angle);
    f.add("wiggle_coef", &obstacle::wiggle_coef);
    f.add("prev_direction", &obstacle::prev_direction);
    f.add("last_hit_snd", &obstacle::last_hit_snd);
    f.add("destroy_with_rocket", &obstacle::destroy_with_rocket);
    f.add("fire_draw", &obstacle::fire_draw);
    f.add("val_black_sprite", &obstacle::val_black_sprite);
    f.add("rect_width", &obstacle::rect_width);
    f.add("rect_height", &obstacle::rect_height);
}

rt::Instance* obstacle::make_entry(track_generation& gen, const rt::Value& entry) {
    rt::Game& G = gen.game();
    const entry_kind* kind = find_entry_kind("obstacles");
    if (!kind) return nullptr;
    const rt::ValueMap m = read_level_entry(*kind, entry);
    auto num = [&](std::string_view k) { return m.find(k) ? m.find(k)->num() : 0; };
    auto* o = G.create<obstacle>(num("x"), num("y"), num("depth"));
    o->set_sprite(m.find("sprite") ? m.find("sprite")->text() : std::string());
    o->image_xscale = o->image_yscale = num("scale");
    // The sprite and scale must be set by now: event 0 looks up tables by sprite name and spaces
    // tower pieces by the scale. Event 1 then fills in the class values.
    o->user_event(0);
    o->user_event(1);
    o->image_angle = num("angle");
    rt::PhysicsWorld* w = rt::physics_world(G);
    // The physics angle has the opposite sign to image_angle, so the body gets the negated value.
    if (w && w->has_body(*o)) w->set_rotation(*o, -num("angle"));
    globals_of(G).obstacles_counter += 1;
    const double px = w && w->has_body(*o) ? w->position(*o).x : o->x;
    // Has to follow event 1, since set_class overwrites coef_destroying. Static obstacles keep the
    // value of their class.
    if (px < easy_stretch && o->is_static < 0.5) o->coef_destroying = easy_fragility;
    return o;
}

// The name is kept beside the index because the class, tower, pieces and reward are all looked up
// by name.
void obstacle::set_sprite(std::string_view name) {
    sprite_name = std::string(name);
    sprite_index = sprite_named(game(), name);
}

void obstacle::on_create() {
    rocket_destroy_pos = {x, y};
    // Timer 0 drives the regular removal check. Timer 1 takes the rest angle a little later, which
    // gives make_entry time to turn the body first.
    set_timer(0, check_every);
    set_timer(1, 5);
}

void obstacle::on_user_event(int n) {
    if (n == 0) build_body();
    else if (n == 1) set_class();
}

// The old body goes before a new one is bound, and the tower comes after, because its joints need
// this body to exist.
void obstacle::build_body() {
    rt::Game& G = game();
    part = get_prop_parts(G, sprite_name);
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        w->destroy_body(*this);
        std::vector<rt::PhysPoint> box = sprite_box_outline(G, *this);
        if (box.empty()) box = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
        rt::FixtureDef d = rt::FixtureDef::polygon(std::move(box));
        // is_static is set here as well as in set_class, so the flag is already right between the
        // two events. Zero density goes with the fixed body.
        if (obstacle_class_of(sprite_name).is_static) {
            is_static = 1;
            d.density = 0;
            d.restitution = 0.8;
        } else {
            d.density = 0.8;
            d.restitution = 0.1;
        }
        d.group = 1;
        d.friction = frict;
        w->bind_fixture(*this, d);
        w->set_active(*this, true);
    }
    build_tower();
    if (globals_of(G).gameProgress.get("gun").get("number").num(0) == 2) {
        fire_draw = 1;
        array_points_fire.clear();
        rt::Renderer* r = renderer_of(G);
        const rt::Sprite* s = r ? r->sprites().get(sprite_index) : nullptr;
        const double w = s ? s->width : 0, h = s ? s->height : 0;
        const double xo = s ? s->xorigin : 0, yo = s ? s->yorigin : 0;
        for (int i = 0; i < fire_count; ++i) {
            // Picks a point in the sprite, then shifts it by the origin so it can be rotated about
            // x, y when drawn. A width of 100 gives 0 to 75, and one below 25 gives 0 instead of a
            // negative bound.
            const double fx = static_cast<double>(G.random().integer(0, static_cast<long long>(std::max(0.0, w - 25))));
            const double fy = static_cast<double>(G.random().integer(0, static_cast<long long>(std::max(0.0, h - 20))));
            array_points_fire.push_back({fx - xo, fy - yo});
        }
    }
}

void obstacle::build_tower() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    for (const tower_piece& row : tower_pieces(sprite_name)) {
        auto* p = G.create<box_guns_part>(x + row.x * image_xscale, y + row.y * image_yscale, depth + row.depth);
        p->sprite_index = sprite_named(G, row.sprite);
        p->image_xscale = image_xscale;
        p->image_yscale = image_yscale;
        init_fixture_with_origin(*p, p->fix, {.shape = shape_sprite_frame, .scale = 1, .friction = 0.2});
        p->is_main_gun = row.main_gun ? 1 : 0;
        p->is_additional_gun = row.additional_gun ? 1 : 0;
        // A joint needs both bodies. Without them the piece is still created and listed, just not
        // attached.
        if (w && w->has_body(*this) && w->has_body(*p)) {
            rt::RevoluteJointDef j;
            j.a = this;
            j.b = p;
            j.anchor_x = p->x;
            j.anchor_y = p->y;
            j.limit = true;
            j.lower = -90;
            j.upper = 90;
            p->joint = w->create_revolute_joint(j);
        }
        p->init_gun();
        // Remembered so that on_destroy can bring the pieces down with the obstacle.
        list_delete_phy_parts.emplace_back(p);
    }
}

// Resets the health to 1 and replaces any earlier coef_destroying, so adjustments belong after
// this call.
void obstacle::set_class() {
    const obstacle_class c = obstacle_class_of(sprite_name);
    obstacle_type_n = c.grade;
    coef_destroying = c.coef_destroying;
    is_static = c.is_static ? 1 : 0;
    static_obstacle_type = c.static_obstacle_type;
    start_box_health = current_box_health = 1;
}

void obstacle::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        // Removes an obstacle left more than 4096 px behind the car or fallen below y 40000. It
        // goes with erase set, so it costs no explosion and pays no reward, and the timer is not
        // started again.
        if (x + remove_behind < globals_of(G).car_pos_x || y > fallen_y) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(0, check_every);
    } else if (n == 1) {
        if (const rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) start_angle = w->rotation(*this);
    }
}

void obstacle::on_step() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w || !w->has_body(*this)) return;
    w->set_active(*this, visible);
    const double dir = w->direction(*this);
    if (is_static < 0.5) {
        const double v = w->speed(*this) / globals_of(G).coef_framerate;
        // A sharp change of direction at speed counts as a knock for loose obstacles. With full
        // health 1, coef_destroying 0.5 and v 20 the loss is 0.5 * 0.3 * 20 / 30 = 0.1.
        if (std::fabs(angle_diff(dir, prev_direction)) > 10 && v > 10)
            current_box_health -= start_box_health * coef_destroying * 0.3 * v / 30;
    }
    prev_direction = dir;
    // Counts steps since the last truck contact; truck_contact sets it back to 0.
    last_hit_snd += 1;
}

void obstacle::on_end_step() {
    rt::Game& G = game();
    // The wobble turns about the rest angle, once that has been taken.
    if (is_static > 0.5 && !timer_running(1)) {
        if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) {
            const double t = G.clock().now_ms();
            w->set_rotation(*this, start_angle + 12 * std::sin(t / 150) * wiggle_coef);
        }
        // The swing of up to 12 * wiggle_coef degrees shrinks by a tenth each step and is down to
        // about 35% after ten.
        wiggle_coef *= 0.9;
    }
    // The one place where lost health leads to destruction. Code that deals damage just lowers the
    // number, so the object survives until its step is finished.
    if (current_box_health <= 0) destroy();
}

bool obstacle::handles_collision_with(const rt::Instance& other) const { return other.is<car_>(); }

void obstacle::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (other.is<car_>()) truck_contact(other);
}

double obstacle::truck_share(double s, double health_before, bool from_above) const {
    if (from_above) return 0;
    const game_globals& g = globals_of(game());
    // The weaker the obstacle, the less it hurts. With s 0.5, full health, coef_destroying 0.96
    // and the global factors at 1, the truck takes 0.5 * 0.04 = 0.02.
    return s * std::clamp(health_before, 0.0, 1.0) * g.coef_destroying_car * g.coef_destroying_car_add *
           g.coef_reply_level_decrease_damage * (1 - coef_destroying);
}

bool obstacle::truck_from_above(const rt::Instance& truck) const {
    rt::Game& G = game();
    const room_box t = instance_box(G, truck);
    const double cx = instance_box(G, *this).centre_x();
    // Takes the side of the truck nearer to the obstacle's centre, since that is the part that
    // meets it.
    const double edge = std::fabs(t.left - cx) < std::fabs(t.right - cx) ? t.left : t.right;
    // Uses the heights before this step, when the contact had not yet pushed the two apart. Above
    // means within 65 degrees either side of 90.
    const double d = point_direction(xprevious, yprevious, edge, truck.yprevious);
    return d > 25 && d < 155;
}

void obstacle::truck_contact(rt::Instance& truck_inst) {
    rt::Game& G = game();
    auto& truck = static_cast<car_&>(truck_inst);
    game_globals& g = globals_of(G);
    if (is_static > 0.5) {
        // The task runs later, when the truck may be gone, so it holds a reference that can be
        // tested and not a bare pointer.
        rt::Ref<car_> ref(&truck);
        create_task(*this, 0.01, [ref](obstacle& o) {
            const car_* t = ref.get();
            if (!t || t->overload_value <= 30) return;
            const double vx = t->list_speeds.front()[1] / 4;
            for (const auto& f : obstacle_hooks(o.game()).hard_hit) f(vx);
        });
    }
    double mx = 0, my = 0;
    for (const auto& r : truck.list_speeds) {
        mx += r[1];
        my += r[2];
    }
    // Counts an empty speed list as one entry, which avoids a division by zero.
    const double n = static_cast<double>(std::max<std::size_t>(1, truck.list_speeds.size()));
    // The impact is the truck's average velocity minus a recorded one of the obstacle, so pushing
    // something that moves along with the truck hardly counts. A difference of 30 becomes 0.5, and
    // anything under 2 is treated as rest.
    double s = std::hypot(mx / n - list_box_speed[1][1], my / n - list_box_speed[1][2]);
    if (s < 2) s = 0;
    s /= 60;
    // Takes the larger value, so a soft touch does not cut short a strong wobble.
    if (is_static > 0.5) wiggle_coef = std::max(wiggle_coef, s / 45);
    if (last_hit_snd > hit_sound_quiet) sm(G).play(obstacle_hit_sound);
    // Reset on each contact, played or not, so steady rubbing stays silent until there has been a
    // pause of more than 20 steps.
    last_hit_snd = 0;
    // Taken before the damage below, so the truck's share depends on how sound the obstacle was
    // when it was hit.
    const double h = std::clamp(current_box_health, 0.0, 1.0);
    // Crushed from above or rammed, the obstacle takes its share either way.
    current_box_health -= s * coef_destroying * g.coef_destroying_object;
    const bool above = truck_from_above(truck);
    if (s > 0.2)
        for (const auto& f : obstacle_hooks(G).contact) f(s);
    // An active shield spares the truck, but the obstacle has already lost its health above.
    if (s > 0 && g.sheild_activate < 0.5) set_damage_car(G, truck_share(s, h, above));
}

void obstacle::on_draw() {
    rt::Game& G = game();
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) {
        const rt::PhysPoint v = w->velocity(*this);
        // Adds the newest velocity and drops the oldest, so the length stays constant.
        // truck_contact reads index 1, so at least two entries must remain.
        list_box_speed.push_back({std::hypot(v.x, v.y), v.x, v.y});
        list_box_speed.pop_front();
    }
    // Runs before the sprite is drawn because it sets the tint used there.
    if (fire_draw > 0.5) draw_burning();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    r->draw_sprite({sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha});
    if (fire_draw > 0.5 && val_black_sprite < 1) {
        const int fire = sprite_named(G, "spr_fire_electro");
        // More flames show as the value falls: 0.9 gives round(1.5) = 2, and 0.35 gives
        // round(3.15) = 3.
        const int fires = std::clamp(static_cast<int>(std::round(3 * (1.4 - val_black_sprite))), 0, fire_count);
        const double a = image_angle * std::numbers::pi / 180;
        const double t = G.clock().now_ms();
        for (int i = 0; i < fires && i < static_cast<int>(array_points_fire.size()); ++i) {
            const auto& p = array_points_fire[static_cast<std::size_t>(i)];
            // Scales the stored point first and then turns it with the sprite, so the flames stay
            // on the same spots of a tilted or enlarged obstacle.
            const double px = p[0] * image_xscale, py = p[1] * image_yscale;
            r->draw_sprite({fire, t / 20 + 5 * i, x + px * std::cos(a) + py * std::sin(a),
                            y - px * std::sin(a) + py * std::cos(a), 0.35, 0.35, 0, 0xFFFFFF, 1});
        }
    }
    if (globals_of(G).debug > 0.5) {
        const room_box b = instance_box(G, *this);
        r->draw_rectangle(b.left - 60, b.top - 60, b.right + 60, b.bottom + 60, 0x0000FF, 1, true);
    }
}

void obstacle::draw_burning() {
    const int grey = static_cast<int>(std::round(std::clamp(val_black_sprite, 0.0, 1.0) * 255));
    // Repeating one value in the three colour bytes gives a grey that darkens the sprite evenly;
    // 0.35 becomes 89 of 255.
    image_blend = grey | grey << 8 | grey << 16;
    if (val_black_sprite < 1) {
        const int fires = std::clamp(static_cast<int>(std::round(3 * (1.4 - val_black_sprite))), 0, fire_count);
        val_black_sprite = std::max(0.35, val_black_sprite - 0.001);
        // Burning eats health with each draw. Three flames take 0.0027, so full health of 1 lasts
        // about 370 draws.
        current_box_health -= 0.0009 * fires;
        if (current_box_health <= 0) {
            // Marks the coming break as explosive and centred on the obstacle; on_end_step carries
            // it out.
            destroy_with_rocket = 1;
            rocket_destroy_pos = {x, y};
        }
    }
}

void obstacle::on_draw_end() {
    // The bar stays hidden until the obstacle has been hurt.
    if (current_box_health == start_box_health) return;
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const room_box b = instance_box(G, *this);
    const int bar = sprite_named(G, "spr_obstacle_health_inicator");
    const double bx = b.centre_x() - rect_width, by = b.top - 10 - rect_height;
    r->draw_sprite({bar, 0, bx, by, 1, 1, 0, 0xFFFFFF, 1});
    // Used as the horizontal scale of the filled frame, so a quarter of the health draws a quarter
    // of the bar. The test keeps a start health of 0 out of the division.
    const double share = start_box_health > 0 ? std::clamp(current_box_health / start_box_health, 0.0, 1.0) : 0;
    r->draw_sprite({bar, 1, bx, by, share, 1, 0, 0x0000FF, 1});
}

void obstacle::explode() {
    rt::Game& G = game();
    const obstacle_class c = obstacle_class_of(sprite_name);
    const room_box b = instance_box(G, *this);
    const double cx = b.centre_x(), cy = b.centre_y();
    if (c.explosion == obstacle_explosion::tower) {
        add_event_destroying_objects(G, 2);
        explosion_effect(G, cx, cy, 1.9, 2.2);
        create_blast_wave(G, cx, cy + 80 * image_xscale, 700);
    } else if (c.explosion == obstacle_explosion::gas) {
        add_event_destroying_objects(G, 1);
        explosion_effect(G, cx, cy, 1.1, 2);
        create_blast_wave(G, cx, cy, 550);
    } else {
        // An ordinary obstacle explodes only if it was burning and the fire finished it; otherwise
        // the event is merely counted.
        if (fire_draw > 0.5 && destroy_with_rocket > 0.5) {
            explosion_effect(G, cx, cy, G.random().real(0.9, 1.1), 2.5);
            create_blast_wave(G, cx, cy, 550);
        }
        add_event_destroying_objects(G, 0);
    }
}

void obstacle::on_destroy() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (erase < 0.5) {
        explode();
        if (const char* snd = obstacle_class_of(sprite_name).break_sound) sm(G).play(snd);
        // The reward is paid on this branch alone, so obstacles removed for distance or at the end
        // of the room earn nothing.
        add_kill_reward(G, sprite_name, obstacle_cost(G, obstacle_type_n, "obstacle"));
        for (rt::Ref<>& p : list_delete_phy_parts)
            if (rt::Instance* i = p.get()) i->destroy();
        break_def d = break_def_of(G, *this, part);
        d.sprite = sprite_name;
        d.explosive = destroy_with_rocket > 0.5;
        d.blast_x = rocket_destroy_pos[0];
        d.blast_y = rocket_destroy_pos[1];
        d.obstacle_debris = true;
        // Passes the tint on, so a charred obstacle breaks into charred pieces.
        d.blend = image_blend;
        break_apart(G, d);
    }
    if (w) w->destroy_body(*this);
    list_delete_phy_parts.clear();
    list_box_speed.clear();
}

void obstacle::on_room_end() {
    // Must be set before destroy, or leaving the room would blow up and reward whatever was still
    // standing.
    erase = 1;
    destroy();
}
