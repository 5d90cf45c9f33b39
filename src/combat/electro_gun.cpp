/*
 * Turns a held fire control into random electric strikes and draws them as bolts. Each step rolls
 * for a number of strikes, picks that many of the nearest targets ahead, applies the damage at
 * once and stores the end points in lightning_draw_list. The draw-end pass then draws a bolt from
 * the muzzle to each stored point and empties the list, so that list is the only link between step
 * and drawing. User event 0 has to run before anything shows properly, because it builds the
 * picture, the ball and muzzle offsets and the spark particles.
 */
#include "combat/electro_gun.h"

#include "combat/enemy_robot.h"
#include "combat/gun_targets.h"
#include "combat/lightning.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "core/utils.h"
#include "garage/upgrade_model.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_shaders.h"
#include "vehicle/race_shoot_btn.h"

#include <algorithm>
#include <cmath>
#include <queue>

// A level outside 0 to 5 gives white, the same as level 0, so a bad saved value never indexes past
// the table. Level 2, for example, gives {0.3, 1, 0.49}.
std::array<double, 3> lightning_colour_of_level(int level) {
    static constexpr std::array<std::array<double, 3>, 6> colours{{{1, 1, 1},
                                                                    {0.92, 0.914, 0},
                                                                    {0.3, 1, 0.49},
                                                                    {0.021, 0.865, 0.933},
                                                                    {0.631, 0.101, 0.699},
                                                                    {0.91, 0.12, 0.23}}};
    return level >= 0 && level < 6 ? colours[static_cast<std::size_t>(level)] : std::array<double, 3>{1, 1, 1};
}

void electro_gun::declare_fields(rt::Fields<electro_gun>& f) {
    f.add("shooting_number_targets", &electro_gun::shooting_number_targets);
    f.add("shooting", &electro_gun::shooting);
    f.add("strikes", &electro_gun::strikes);
}

void electro_gun::on_create() {
    Super::on_create();
    gun_type = 2;
    global_gun_scale = 1;
    lightning_color = lightning_colour_of_level(save_int(globals_of(game()).gameProgress, "gun", "level"));
}

void electro_gun::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    picture.build(G, 2, std::clamp(static_cast<int>(level_gun), 0, 5), global_gun_scale);
    // The two offsets are kept as length and direction, so drawing only has to add global_angle to
    // turn them with the gun. At scale 1 the ball sits about 67.5 px from the origin and the
    // muzzle about 114.2 px.
    ball_len_ = std::hypot(8.0, -67.0) * global_gun_scale;
    ball_dir_ = point_direction(0, 0, 8, -67);
    muzzle_len_ = std::hypot(91.0, -69.0) * global_gun_scale;
    muzzle_dir_ = point_direction(0, 0, 91, -69);
    // Drops the particles of an earlier run of this event; without it the ids below would be
    // overwritten and the old system and type left behind.
    free_particles();
    rt::ParticleWorld& pw = particles_of(G);
    spark_system = pw.system_create(-5000);
    spark_type = pw.type_create();
    if (rt::ParticleType* t = pw.type(spark_type)) {
        t->shape = rt::ParticleShape::sphere;
        t->set_colour_hsv(165, 185, 130, 155, 255, 255);
        t->set_life(2, 3);
        t->set_alpha2(1, 0);
        t->set_size(0.2, 0.5, -0.1, 0.7);
        t->additive = true;
    }
}

// Both ids go back to -1, so a repeated call does nothing. That matters because the rebuild, the
// room end and the destroy event all come through here.
void electro_gun::free_particles() {
    rt::ParticleWorld* pw = game().service<rt::ParticleWorld>();
    if (!pw) return;
    if (spark_system >= 0) pw->system_destroy(spark_system);
    if (spark_type >= 0) pw->type_destroy(spark_type);
    spark_system = spark_type = -1;
}

void electro_gun::on_destroy() {
    free_particles();
    Super::on_destroy();
}

void electro_gun::on_room_end() {
    free_particles();
    Super::on_room_end();
}

double electro_gun::range() const {
    // Saved level 3 gives 1000 + 300 = 1300 px.
    return 1000 + 100 * save_int(globals_of(game()).gameProgress, "gun", "level");
}

// Measures the gap between bounding boxes rather than centres, queues what qualifies and pops up
// to count entries. The result may be shorter than count, or empty.
std::vector<rt::Instance*> electro_gun::find_nearest_obj_to_shoot(int count) {
    rt::Game& G = game();
    const double reach = range();
    const rt::PhysPoint me = phy_position();
    const room_box mine = instance_box(G, *this);
    struct entry {
        double d;
        rt::Instance* inst;
        // std::priority_queue keeps its largest element on top, so the comparison is reversed to
        // bring the smallest gap out first.
        bool operator<(const entry& o) const { return d > o.d; }  // nearest on top
    };
    std::priority_queue<entry> queue;
    scan_targets(G, [&](rt::Instance& i, int kind) {
        // A robot in hit_car is already holding on to a truck panel, so the gun passes over it.
        if (kind == kind_robot && i.get("state").text() == "hit_car") return true;
        if (i.x <= me.x) return true;
        const double d = box_gap(instance_box(G, i), mine);
        // A target whose box is within 10 px of the gun's is left out, as is one at or beyond the
        // reach.
        if (d > 10 && d < reach) queue.push({d, &i});
        return true;
    });
    std::vector<rt::Instance*> out;
    while (!queue.empty() && static_cast<int>(out.size()) < count) {
        out.push_back(queue.top().inst);
        queue.pop();
    }
    return out;
}

namespace {

void bolt_effect(rt::Game& G, rt::Instance& t, int kind) {
    switch (kind) {
    case kind_obstacle: {
        push_obstacle(G, t);  // a static obstacle takes the damage without the push
        const double h = t.get("current_box_health").num(0) - G.random().real(0.05, 0.3);
        // Each strike darkens the obstacle by 0.1 down to a floor of 0.37; starting from 1, the
        // seventh strike reaches the floor.
        t.set("val_black_sprite", std::clamp(t.get("val_black_sprite").num(1) - 0.1, 0.37, 1.0));
        if (h <= 0) {
            blast_obstacle_at(t, t.x, t.y);
        }
        t.set("current_box_health", h);
        break;
    }
    case kind_box_bonus: t.destroy(); break;
    case kind_helicopter:
    case kind_helicopter_lasers: t.set("health_helicopter", t.get("health_helicopter").num(0) - 0.03); break;
    // The bomb is not destroyed here; its own timer 0 is set to run out almost at once.
    case kind_bomb: t.set_timer(0, 1); break;
    case kind_robot:
        if (auto* robot = dynamic_cast<enemy_robot*>(&t)) robot->hit_by_bolt();
        break;
    default:
        if (is_drone_kind(kind)) destroy_drone(t);
    }
}

}  // namespace

void electro_gun::select_enemy_and_shoot_electric() {
    rt::Game& G = game();
    int n = 0;
    // Each roll succeeds when a number between -1 and 1 is above 0.5, one time in four. With the
    // default two rolls, a step gives no strike 9 times in 16, one 6 times and two once.
    for (int i = 0; i < static_cast<int>(shooting_number_targets); ++i) n += G.random().real(-1, 1) > 0.5;
    if (n == 0) return;
    const std::vector<rt::Instance*> targets = find_nearest_obj_to_shoot(n);
    for (rt::Instance* t : targets) {
        // The list was collected before the first strike, and the effect of one strike may have
        // ended a target later in the list.
        if (!t->alive()) continue;
        lightning_draw_list.push_back({t->x, t->y});
        bolt_effect(G, *t, target_kind_of(*t));
        // Ammo is not checked between strikes, so it can drop below zero: two hits from 2 leave
        // -2. Tests for an empty gun therefore use <= 0.
        current_ammo -= 2;
        strikes += 1;
    }
    if (targets.empty()) {
        // A bolt into the air still costs its energy.
        current_ammo -= 2;
        // The stray bolt points somewhere within the 90 degrees that start at the gun's angle. It
        // costs 2 however many rolls succeeded, and does not count in strikes.
        const double dir = static_cast<double>(G.random().integer(static_cast<long long>(global_angle), static_cast<long long>(global_angle + 90)));
        const double len = static_cast<double>(G.random().integer(60, 400));
        const rt::PhysPoint p = phy_position();
        lightning_draw_list.push_back({p.x + lengthdir_x(len, dir), p.y + lengthdir_y(len, dir)});
    }
}

void electro_gun::on_step() {
    Super::on_step();
    rt::Game& G = game();
    global_angle = image_angle;
    // An empty gun takes the touch off the button before shooting is worked out below. The key
    // branch there tests the ammo itself, but the button branch does not.
    if (current_ammo <= 0)
        if (race_shoot_btn* b = G.first<race_shoot_btn>()) {
            b->mt_devId_p = -1;
            b->mt_over = false;
        }
    shooting = (button_held() && !now_paused()) || (current_ammo > 0 && fire_key_held()) ? 1 : 0;
    if (shooting > 0.5) select_enemy_and_shoot_electric();
}

void electro_gun::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || !picture.built()) return;
    for (const gun_picture::layer& l : picture.layers) {
        rt::SpriteDraw d;
        d.sprite = l.sprite;
        d.x = x;
        d.y = y;
        d.angle = global_angle;
        r->draw_sprite(d);
        // The ball is drawn straight after a layer 0 sprite, so later entries in the list are
        // painted over it.
        if (l.layer != 0) continue;
        const rt::PhysPoint p = phy_position();
        rt::SpriteDraw ball;
        ball.sprite = sprite_named(G, "spt_ball_of_electricity");
        ball.frame = image_index_draw_ball;
        ball.x = p.x + lengthdir_x(ball_len_, ball_dir_ + global_angle);
        ball.y = p.y + lengthdir_y(ball_len_, ball_dir_ + global_angle);
        ball.xscale = ball.yscale = 0.85;
        ball.angle = global_angle;
        r->draw_sprite(ball);
        // Runs through frames 0 to 8, one per draw, then starts again.
        image_index_draw_ball = image_index_draw_ball >= 8 ? 0 : image_index_draw_ball + 1;
    }
}

void electro_gun::on_draw_end() {
    rt::Game& G = game();
    // During a pause the list is kept, so strikes not yet drawn appear on the first draw after it.
    if (now_paused() || lightning_draw_list.empty()) return;
    const double sx = x + lengthdir_x(muzzle_len_, muzzle_dir_ + global_angle);
    const double sy = y + lengthdir_y(muzzle_len_, muzzle_dir_ + global_angle);
    rt::ParticleWorld& pw = particles_of(G);
    draw_lightning_bolts(G, sx, sy, lightning_draw_list, lightning_color, "snd_electro_discharge", [&](double ex, double ey) {
        if (spark_system < 0) return;
        pw.create_particles(spark_system, sx, sy, spark_type, 2);
        pw.create_particles(spark_system, ex, ey, spark_type, 2);
    });
    // Clearing here makes a bolt last one drawn frame; otherwise old end points would be drawn
    // again from the moving muzzle.
    lightning_draw_list.clear();
}
