/*
 * Carries a bonus box from its level entry to its payout. make_entry checks the entry and fills
 * the fields, and timer 0 then builds the body and parachute from them. While the parachute holds,
 * the begin step overrides the physics position, until land() hands the box back to the world. A
 * pickup simply destroys the box, and on_destroy pays out through give_bonus unless erase was set
 * first. Removal without a reward therefore has to set erase before calling destroy().
 */
#include "track/box_bonus.h"

#include "track/entry_makers.h"
#include "track/level_entries.h"
#include "track/race_new_road.h"
#include "track/timer_add_fly_sprite.h"
#include "track/track_generation.h"

#include "combat/gun_parent.h"
#include "combat/machine_gun.h"
#include "combat/rocket_gun.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "core/view.h"
#include "runtime/anim/sequences.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double parachute_lift = 32;  // the parachute hangs this far above the box's origin
constexpr double pickup_reach = 180;

rt::SequenceSystem* sequences(rt::Game& game) { return game.service<rt::SequenceSystem>(); }

// The parachute's sequence, read from the bundle the first time a box needs it.
bool parachute_loaded(rt::SequenceSystem& s) {
    return s.find("seq_parachute") || s.load_file("sequences/seq_parachute.json");
}

}  // namespace

bonus_help_state& bonus_help_of(rt::Game& game) {
    if (auto* s = game.service<bonus_help_state>()) return *s;
    return game.attach(std::make_unique<bonus_help_state>());
}

void box_bonus::declare_fields(rt::Fields<box_bonus>& f) {
    f.add("bonus_type_n", &box_bonus::bonus_type_n);
    f.add("time_add", &box_bonus::time_add);
    f.add("with_parachute", &box_bonus::with_parachute);
    f.add("start_land", &box_bonus::start_land);
    f.add("is_need_help_robot", &box_bonus::is_need_help_robot);
    f.add("not_destroy", &box_bonus::not_destroy);
    f.add("erase", &box_bonus::erase);
    f.add("destroy_with_rocket", &box_bonus::destroy_with_rocket);
    f.add("rocket_destroy_pos", &box_bonus::rocket_destroy_pos);
    f.add("layer_name", &box_bonus::layer_name);
    f.add("sequance_layer_id", &box_bonus::sequance_layer_id);
    f.add("collision_group", &box_bonus::collision_group);
    f.add("density", &box_bonus::density);
}

rt::Instance* box_bonus::make_entry(track_generation& gen, const rt::Value& e) {
    rt::Game& G = gen.game();
    std::vector<level_problem> problems;
    const rt::ValueMap m = read_level_entry(*find_entry_kind("bonuses"), e, &problems);
    if (!problems.empty()) {
        for (const level_problem& p : problems)
            G.log().error("race room: bonus box left out: " + p.describe("level " + rt::Value::number_text(globals_of(G).level_selected)));
        return nullptr;
    }
    // The type, time and flags are written after create returns, so anything built from them has
    // to wait for timer 0, which on_create sets one frame ahead.
    box_bonus* b = G.create<box_bonus>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    b->bonus_type_n = entry_num(m, "bonus_type_n");
    if (b->type() == extra_time) b->time_add = entry_num(m, "time_add");
    // Trailing columns are optional and tested by entry length: five values reach with_parachute,
    // seven reach help. A shorter entry keeps the field's default of 0.
    if (e.size() > 4) b->with_parachute = entry_num(m, "with_parachute");
    if (e.size() >= 7 && entry_num(m, "help") > 0.5)
        b->is_need_help_robot = globals_of(G).gameProgress.get("player_viewed_first_help").num(0) == 0 ? 1 : 0;
    return b;
}

void box_bonus::on_create() {
    sprite_index = sprite_named(game(), "spr_circle_bonus");
    image_speed = 0;
    // The id makes the layer name this box's own, so remove_parachute can destroy the layer
    // without touching another box's.
    layer_name = "layer_draw_id_" + std::to_string(id());
    rocket_destroy_pos = rt::Value(rt::ValueList{x, y});
    set_timer(0, 1);
    set_timer(1, 15);
}

// Rounds, then clamps to the four enum values, so the result fits both the sprite frame and the
// switch in give_bonus: 1.6 gives 2, 7 gives repair and -1 gives ammunition.
int box_bonus::type() const { return static_cast<int>(std::clamp(std::round(bonus_type_n), 0.0, 3.0)); }

void box_bonus::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        image_index = type();
        build_body();
        // A separate copy, because on_step clears is_need_help_robot as the explanation starts,
        // while not_destroy keeps its value.
        not_destroy = is_need_help_robot;
    } else if (n == 1) {
        // Far behind the truck, or fallen out of the world: gone without a bonus.
        if (x + 4096 < globals_of(G).car_pos_x || y > 40000) {
            // Must come before destroy(), or on_destroy would pay out a bonus nobody picked up.
            erase = 1;
            destroy();
            return;
        }
        set_timer(1, 15);
    }
}

void box_bonus::build_body() {
    rt::Game& G = game();
    fix.density = density;
    fix.collision_group = static_cast<int>(collision_group);
    fixture_with_origin_def d;
    d.shape = 1;  // the bounding box
    d.friction = 0.2;
    d.collision_group = static_cast<int>(collision_group);
    d.angular_damping = 0.1;
    if (!init_fixture_with_origin(*this, fix, d)) return;  // restitution 0.02, damping 0.1
    hang_x = x;
    hang_y = y;
    if (with_parachute > 0.5)
        if (rt::SequenceSystem* s = sequences(G); s && parachute_loaded(*s)) {
            const int layer = s->layer_create(depth - 1, layer_name);
            const int seq = s->sequence_create(layer, "seq_parachute", x, y - parachute_lift);
            s->sequence_pause(seq);
            sequance_layer_id = seq;
        }
}

void box_bonus::on_begin_step() {
    // A hanging box stays where it hangs, a sinking one comes down a pixel a frame; the world's
    // gravity would pull it faster.
    if (with_parachute < 0.5 || !body_made()) return;
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w || !w->has_body(*this)) return;
    // Once sinking, a box hung at y 500 is held at 560 after 60 frames. Position and both
    // velocities are rewritten on each pass, which wipes out what gravity added in between.
    if (start_land > 0.5) hang_y += 1;
    w->set_position(*this, hang_x, hang_y);
    w->set_velocity(*this, 0, start_land > 0.5 ? 1 : 0);
    w->set_angular_velocity(*this, 0);
}

void box_bonus::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (with_parachute > 0.5 && body_made()) {
        // Sinking starts just before the box comes into view: for a box at x 1000 the camera's
        // right edge has to pass 900.
        if (start_land < 0.5 && g.cam0_right + 100 > x) start_land = 1;
        // Under an open parachute, closeness counts as a pickup: less than 180 px on each axis, so
        // a square rather than a circle. The box must already be sinking and a truck must exist.
        if (start_land > 0.5 && std::fabs(g.car_pos_x - x) < pickup_reach && std::fabs(g.car_pos_y - y) < pickup_reach &&
            G.count<truckRace_>() > 0) {
            destroy();
            return;
        }
    }
    // Tests the sequence and not with_parachute, so a released parachute still follows the box
    // after land() has cleared that field.
    if (rt::SequenceSystem* s = sequences(G); s && s->sequence_exists(static_cast<int>(sequance_layer_id)))
        s->sequence_position(static_cast<int>(sequance_layer_id), x, y - parachute_lift);
    // The tutorial stops the race as the truck comes near; a repair box explains nothing.
    if (is_need_help_robot > 0.5 && x - 800 < g.car_pos_x && type() != repair) {
        // Cleared before the call so that the explanation starts once per box. A box at x 2000
        // triggers it when the truck passes 1200.
        is_need_help_robot = 0;
        explain_bonus(G, *this);
    }
}

bool box_bonus::handles_collision_with(const rt::Instance& other) const {
    return other.is<car_>() || other.is<new_wheel>() || other.is<sheild_car>() || race::is_ground_piece(other);
}

void box_bonus::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    // handles_collision_with admits the shield whether raised or not, so its state is checked
    // here; touching a lowered one does nothing.
    if (other.is<car_>() || other.is<new_wheel>() || (other.is<sheild_car>() && globals_of(game()).sheild_activate > 0.5)) {
        destroy();
        return;
    }
    if (with_parachute > 0.5 && (other.is<race_new_road>() || race::is_class(other, "bridge_part"))) land();
}

void box_bonus::land() {
    // From here on_begin_step no longer holds the box and the physics world moves it. The distance
    // pickup in on_step ends as well.
    with_parachute = 0;
    start_land = 0;
    if (rt::SequenceSystem* s = sequences(game()); s && s->sequence_exists(static_cast<int>(sequance_layer_id)))
        s->sequence_play(static_cast<int>(sequance_layer_id));
}

void box_bonus::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    rt::SpriteDraw d;
    d.sprite = sprite_index;
    d.frame = type();
    d.x = x;
    d.y = y;
    d.xscale = image_xscale;
    d.yscale = image_yscale;
    d.angle = image_angle;
    d.alpha = image_alpha;
    r->draw_sprite(d);
    if (!body_made()) return;
    d.sprite = r->sprites().lookup("spr_timer_active");
    d.xscale = image_xscale * 1.2;
    d.yscale = image_yscale * 1.2;
    // The second sprite reuses d, so position, frame and alpha carry over, but it stays upright
    // while the badge turns with the body.
    d.angle = 0;
    r->draw_sprite(d);
}

void box_bonus::on_destroy() {
    if (erase < 0.5) give_bonus();
    if (rt::PhysicsWorld* w = rt::physics_world(game())) w->destroy_body(*this);
    fix.fix_grnd_id = rt::no_fixture;
    remove_parachute();
}

void box_bonus::remove_parachute() {
    rt::SequenceSystem* s = sequences(game());
    if (!s) return;
    // The sequence goes before the layer that holds it. Both are looked up first and the id ends
    // at -1, so a box without a parachute, or a second call, finds nothing to remove.
    if (s->sequence_exists(static_cast<int>(sequance_layer_id))) s->sequence_destroy(static_cast<int>(sequance_layer_id));
    const int layer = s->layer_find(layer_name);
    if (layer >= 0) s->layer_destroy(layer);
    sequance_layer_id = -1;
}

void box_bonus::on_room_end() {
    erase = 1;
    destroy();
}

void box_bonus::give_bonus() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    race::play_effect(G, "snd_bonus_pickup");
    const auto at = standard_coords_to_GUI(G, x, y);
    const car_destroying_indicator* hud = G.first<car_destroying_indicator>();
    // Without an indicator the icon targets are measured from the middle of the view, 64 px above
    // its bottom edge. In a 1280 by 720 view that is (640, 656), which sends the ammunition icon
    // to (878, 621).
    const double hx = hud ? hud->x : g.view_width / 2, hy = hud ? hud->y : g.view_height - 64;
    std::array<double, 2> to{g.view_width / 2, 80};
    switch (type()) {
        case ammunition:
            G.each<gun_parent>([&](gun_parent& gun) {
                if (auto* mg = dynamic_cast<machine_gun*>(&gun)) {
                    // Machine guns gain 30 rounds up to their limit, so 90 of 100 becomes 100.
                    // Other guns are filled completely, and one already full is skipped along with
                    // its sound.
                    mg->all_bullets = std::min(mg->all_bullets + 30, mg->max_bullets);
                } else if (gun.current_ammo < gun.max_ammo) {
                    race::play_effect(G, dynamic_cast<rocket_gun*>(&gun) ? "snd_rocket_reload" : "snd_electro_recharge");
                    gun.current_ammo = gun.max_ammo;
                }
            });
            G.each<car_destroying_indicator>([](car_destroying_indicator& h) { h.refresh_indicator(); });
            to = {hx + 238, hy - 35};
            break;
        case nitro:
            G.each<car_>([](car_& c) { c.add_value_boost(0.3); });
            to = {hx - 238, hy - 35};
            break;
        case extra_time:
            // A NaN or infinite time_add would spoil the clock for good, so it counts as 0.
            g.track_timer_value += std::isfinite(time_add) ? time_add : 0;
            break;
        case repair: {
            added_health_car(G, 0.15);
            if (truckRace_* truck = G.first<truckRace_>())
                G.each<car_parts>([&](car_parts& p) {
                    if (!p.attached()) p.rejoin(*truck);
                });
            to = {hx, hy};
            break;
        }
    }
    timer_add_fly_sprite* icon = G.create<timer_add_fly_sprite>(at[0], at[1], -14000);
    icon->image_index = type();
    icon->fly_to = to;
    icon->start_point = {at[0], at[1]};
}
