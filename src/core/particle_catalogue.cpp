/*
 * Builds the game's particle types from a table and keeps the systems and emitters that use them.
 * Each row names the catalogue field that receives its type number, and particles_catalogue binds
 * those same fields to global names, so other code can find a type by name. The drone destroy
 * system lives in the game globals and must exist before define_particle_catalogue runs, because
 * an emitter is created inside it. At room end that system is replaced and its emitter made anew,
 * while the types stay as they are.
 */
#include "core/particle_catalogue.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/anim/particles.h"
#include "runtime/kernel/game.h"

namespace {

// Red goes in the lowest byte and blue in the highest: rgb(255, 160, 64) is 0x40A0FF. A colour
// written as a usual RRGGBB hex number would come out with red and blue swapped.
constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int white = 0xFFFFFF, black = 0;
constexpr int fire1 = rgb(255, 255, 0), fire2 = rgb(255, 160, 64), fire3 = rgb(255, 0, 0);
constexpr int yellow = rgb(255, 255, 0), lime = rgb(128, 255, 0);

// Equal ends give a fixed value, as in the {1.2, 1.2} size of pt_drone_parts.
struct range {
    double min, max;
};

// One type: appearance, then motion. Every value is per frame; ranges are drawn at birth.
struct type_row {
    // A pointer to member, so one loop can fill differently named fields. Rows are paired with
    // type_names by position: a row moved or inserted here needs the same change there, or a
    // global name would lead to another type's number.
    int particle_catalogue::*field;
    const char* sprite;  // nullptr: the soft blob, tinted by the colours
    bool animated, random_frame;
    range size;
    // The increment adds up over a particle's life. For pt_drone_parts, 1.2 with -0.04 per frame
    // is 0.8 after 10 frames and reaches 0 at frame 30, which is also its longest life.
    double size_incr, size_wiggle;
    // Separate factors for width and height: the 0.1 by 0.2 of pt_parts_sand_wheel makes its blob
    // half as wide as it is tall.
    double scale_x, scale_y;
    range angle;
    double angle_incr, angle_wiggle;
    bool angle_follows_motion;
    // Three stages across the particle's life: birth, middle and death.
    // pt_up_arrow_upgrade_particles goes from yellow through lime to white.
    int colour[3];
    // The same three stages as the colours. The last is 0 in every row, so particles fade out
    // instead of vanishing at once; a first value of 0, as in {0, 1, 0}, makes them fade in too.
    double alpha[3];
    bool additive;
    // Only pt_dirt has false here. The zeros in its life, speed and direction columns never reach
    // the type, but its gravity does.
    bool sets_motion;  // false: life, speed and direction keep the facility's defaults
    range life;
    range speed;
    // The increment brakes or speeds up a particle frame by frame. Leaving wiggle aside, a
    // pt_dirt_splatter particle born at speed 10 with -0.2 per frame is down to 0 after 50 frames,
    // its shortest life.
    double speed_incr, speed_wiggle;
    // Degrees, with {0, 360} for a burst to all sides.
    range dir;
    double dir_incr, dir_wiggle;
    // A pull added to the motion in each frame towards gravity_dir: 0.8 amounts to a speed of 8
    // after 10 frames. With strength 0 the direction has no effect.
    double gravity, gravity_dir;
    // Only life and speed are rescaled. That is enough for the four rows that set this, because
    // their increments and gravity are all 0; a row with any of those would need them rescaled as
    // well.
    bool per_second;  // upgrade sparkles: life / k and speed * k, the same in seconds at any rate
};

using C = particle_catalogue;
const char* const money = "spr_particle_money";
const char* const debris = "spr_particle_drone_debris";
const char* const explosion = "spr_particle_explosion";
const char* const flash = "spr_particle_hit_flash";
const char* const plus = "spr_particle_plus";
const char* const arrow = "spr_particle_up_arrow";
const char* const smoke = "spr_particle_smoke";
const char* const flare = "spr_particle_flare";
const char* const engine_smoke = "spr_particle_engine_smoke";
const char* const flame = "spr_particle_flame";
const char* const mud = "spr_particle_mud";
const char* const spark = "spr_particle_laser_spark";
// A named null keeps the sprite column readable; define_type tests for it.
const char* const blob = nullptr;

// clang-format off
const type_row rows[particle_type_count] = {
    // field                                   sprite   anim   rnd    size          incr   wig   scale      angle       incr wig follow colours                                            alpha              add    motion life          speed        incr  wig   dir           incr  wig  gravity
    {&C::pt_money_baks,                        money,   true,  false, {0.05, 0.6},  -0.02, 0.1,  1, 1,     {-48, 65},  0,  0,  false, {white, white, white},                            {1, 0.52, 0},      false, true, {10, 20},    {3, 10},     0,    0,    {70, 119},    0,    0,   0, 0, false},
    {&C::pt_drone_parts,                       debris,  false, true,  {1.2, 1.2},   -0.04, 0,    1, 1,     {0, 0},     10, 0,  true,  {white, white, white},                            {1, 1, 0},         false, true, {10, 30},    {3, 20},     0,    0,    {0, 360},     0,    0,   0.9, 269, false},
    {&C::pt_boom_with_sprite,                  explosion, true, false, {1, 1.4},    0,     0.7,  1, 1,     {0, 360},   0,  0,  true,  {white, white, white},                            {1, 1, 0},         false, true, {10, 10},    {0, 0},      0,    0,    {0, 360},     0,    0,   0, 0, false},
    {&C::pt_boom_bullet,                       flash,   false, false, {2, 3},       0,     2.5,  1, 1,     {0, 0},     0,  0,  false, {white, white, white},                            {1, 1, 0},         true,  true, {4, 6},      {0, 0},      0,    0,    {0, 360},     0,    0,   0, 0, false},
    {&C::pt_boom_bullet_lite,                  flash,   false, false, {1, 1.8},     0,     1.3,  1, 1,     {0, 0},     0,  0,  false, {white, white, white},                            {1, 1, 0},         true,  true, {4, 6},      {0, 0},      0,    0,    {0, 360},     0,    0,   0, 0, false},
    {&C::pt_boom_climp_part,                   blob,    false, false, {0.2, 0.5},   0,     0.4,  1, 1,     {0, 0},     0,  0,  true,  {rgb(46, 48, 46), rgb(106, 106, 106), rgb(79, 79, 79)}, {1, 1, 0},    false, true, {5, 10},     {0, 0},      0,    0,    {0, 360},     0,    0,   0, 0, false},
    {&C::pt_parts_sand_wheel,                  blob,    false, false, {1, 1},       1,     0,    0.1, 0.2, {0, 360},   0,  0,  false, {rgb(244, 164, 83), rgb(244, 164, 83), rgb(244, 164, 83)}, {0.48, 1, 0}, false, true, {5, 10},   {20, 40},    0,    0,    {170, 170},   0,    -10, 0, 0, false},
    {&C::pt_plus_upgrade_particles,            plus,    false, false, {0.05, 0.2},  0,     0.05, 1, 1,     {0, 0},     0,  0,  false, {white, white, white},                            {0, 1, 0},         false, true, {15, 30},    {0, 0},      0,    0,    {90, 90},     0,    0,   0, 0, true},
    {&C::pt_up_arrow_upgrade_particles,        arrow,   false, false, {0.15, 0.4},  0,     0,    1, 1,     {0, 0},     0,  0,  false, {yellow, lime, white},                            {0, 1, 0},         false, true, {15, 30},    {1, 3},      0,    0,    {90, 90},     0,    0,   0, 0, true},
    {&C::pt_plus_upgrade_particles_no_GUI,     plus,    false, false, {0.05, 0.2},  0,     0.05, 0.5, 0.5, {0, 0},     0,  0,  false, {white, white, white},                            {0, 1, 0},         false, true, {15, 30},    {0, 0},      0,    0,    {90, 90},     0,    0,   0, 0, true},
    {&C::pt_up_arrow_upgrade_particles_no_GUI, arrow,   false, false, {0.15, 0.4},  0,     0,    0.5, 0.5, {0, 0},     0,  0,  false, {yellow, lime, white},                            {0, 1, 0},         false, true, {15, 30},    {0.5, 1.6},  0,    0,    {90, 90},     0,    0,   0, 0, true},
    {&C::pt_garage_car_smoke,                  blob,    false, false, {0.02, 0.3},  0,     0,    1, 1,     {0, 360},   6,  10, false, {rgb(45, 45, 45), rgb(58, 58, 58), rgb(255, 0, 0)},   {1, 1, 0},      false, true, {30, 45},    {0.3, 1.5},  0,    0,    {145, 172},   0,    20,  0.05, 90, false},
    {&C::pt_gas_baloon_phssss,                 smoke,   false, false, {0.1, 0.6},   0,     0,    1, 1,     {0, 360},   0,  0,  false, {rgb(192, 192, 192), rgb(192, 192, 192), rgb(192, 192, 192)}, {0.66, 1, 0}, false, true, {60, 90}, {0, 0},    0,    0,    {0, 0},       0,    0,   0, 0, false},
    // The engine smoke lives short: a puff grows all its life, so its oldest puffs were the
    // largest quads of the burning truck's fill.
    {&C::pt_part_engine_destroy_flare_small,   flare,   false, false, {0.08, 0.19}, 0,     0.05, 0.7, 1,   {0, 0},     0,  0,  true,  {fire1, fire2, fire3},                            {0, 0.61, 0},      false, true, {15, 50},    {2, 3},      0,    0,    {81, 130},    0,    15,  0, 0, false},
    {&C::pt_part_destroy_truck_engine_small,   engine_smoke, false, false, {0.1, 0.5}, 0,  0,    1.5, 1.5, {0, 360},   0,  0,  false, {rgb(51, 49, 51), rgb(81, 81, 81), rgb(35, 35, 35)},  {0.53, 0.59, 0},   false, true, {50, 75},    {1, 2},      0,    0,    {90, 110},    0,    0,   0, 0, false},
    {&C::pt_gas_barrel_smoke,                  smoke,   false, false, {0.1, 0.6},   0,     0,    1, 1,     {0, 360},   0,  0,  false, {rgb(64, 64, 64), rgb(62, 62, 62), rgb(69, 69, 69)},  {0.38, 0.46, 0},   false, true, {60, 90},    {0, 0},      0,    0,    {85, 95},     0,    0,   0, 0, false},
    {&C::pt_part_engine_destroy_flare,         flare,   false, false, {0.08, 0.15}, 0,     0,    1, 1,     {0, 0},     0,  0,  true,  {fire1, fire2, fire3},                            {0.77, 0.61, 0},   false, true, {15, 30},    {5, 5},      0,    0,    {81, 130},    0,    15,  0, 0, false},
    {&C::pt_part_destroy_truck_engine,         engine_smoke, false, false, {0.1, 0.5}, 0.01, 0.05, 1.5, 1.5, {0, 360}, 0,  0,  false, {rgb(51, 49, 51), rgb(81, 81, 81), rgb(35, 35, 35)},  {0.53, 0.59, 0},   false, true, {40, 100},   {1, 2},      0,    0,    {90, 110},    0,    0,   0, 0, false},
    {&C::pt_part_car_fire,                     flame,   false, false, {0.08, 0.4},  0,     0.1,  0.7, 1,   {0, 0},     0,  0,  true,  {fire1, fire2, fire3},                            {0, 0.59, 0},      false, true, {10, 50},    {2, 3},      0,    0,    {49, 131},    0,    20,  0, 0, false},
    {&C::pt_part_car_fire_exaust,              flame,   false, false, {0.08, 0.4},  0,     0.1,  1, 0.7,   {0, 0},     0,  0,  true,  {fire1, fire2, fire3},                            {0, 0.59, 0},      false, true, {10, 50},    {2, 3},      0,    0,    {153, 180},   0,    20,  0, 0, false},
    {&C::pt_helicopter_smoke,                  blob,    false, false, {0.6, 0.9},   0,     0,    1, 1,     {0, 360},   0,  0,  false, {rgb(95, 95, 95), rgb(69, 69, 69), rgb(85, 85, 85)},  {0, 1, 0},         false, true, {120, 160},  {1.5, 2.5},  0,    0,    {79, 107},    0,    0,   0, 0, false},
    {&C::pt_sparks_under_car,                  flare,   false, false, {0.4, 0.6},   0,     0.3,  0.5, 0.5, {0, 0},     0,  0,  true,  {white, rgb(242, 255, 155), white},               {0, 1, 0},         false, true, {20, 30},    {4, 10},     0,    0,    {82, 133},    0,    0,   0.4, 270, false},
    {&C::pt_dirt,                              smoke,   false, false, {0.3, 1},     -0.01, 0,    0.5, 0.5, {0, 360},   0,  0,  false, {rgb(67, 56, 35), rgb(67, 56, 35), rgb(92, 78, 53)},  {1, 1, 0},         false, false, {0, 0},     {0, 0},      0,    0,    {0, 0},       0,    0,   0.05, 270, false},
    {&C::pt_dirt_nitro,                        smoke,   false, false, {0.1, 0.2},   0.01,  0,    2.5, 2.5, {0, 0},     0,  0,  false, {rgb(95, 86, 65), rgb(148, 141, 107), rgb(128, 128, 128)}, {1, 0.75, 0}, false, true, {35, 50},   {1.5, 2},    0,    0,    {2, 66},      0,    15,  0.01, 270, false},
    {&C::pt_dirt_splatter,                     mud,     false, false, {0.5, 0.8},   -0.01, 0,    0.6, 1,   {90, 90},   0,  0,  true,  {rgb(73, 62, 40), rgb(73, 62, 40), rgb(116, 99, 63)},  {1, 1, 0},         false, true, {50, 80},    {10, 25},    -0.2, 5,    {112, 150},   0,    0,   0.8, 270, false},
    {&C::pt_laser_black_parts,                 flame,   false, false, {0.01, 0.05}, 0,     0,    1, 1,     {0, 0},     0,  0,  false, {black, black, black},                            {1, 1, 0},         false, true, {80, 80},    {0, 2},      -0.2, 0,    {0, 360},     0,    0,   0, 0, false},
    {&C::laser_sparks,                         spark,   false, false, {0.3, 0.6},   0,     0,    1, 1,     {0, 0},     0,  0,  false, {fire1, fire2, fire3},                            {1, 1, 0},         true,  true, {10, 20},    {1, 5},      0,    0,    {0, 360},     0,    0,   0, 0, false},
};
// clang-format on

const char* const type_names[particle_type_count] = {
    "pt_money_baks", "pt_drone_parts", "pt_boom_with_sprite", "pt_boom_bullet",
    "pt_boom_bullet_lite", "pt_boom_climp_part", "pt_parts_sand_wheel",
    "pt_plus_upgrade_particles", "pt_up_arrow_upgrade_particles",
    "pt_plus_upgrade_particles_no_GUI", "pt_up_arrow_upgrade_particles_no_GUI",
    "pt_garage_car_smoke", "pt_gas_baloon_phssss", "pt_part_engine_destroy_flare_small",
    "pt_part_destroy_truck_engine_small", "pt_gas_barrel_smoke", "pt_part_engine_destroy_flare",
    "pt_part_destroy_truck_engine", "pt_part_car_fire", "pt_part_car_fire_exaust",
    "pt_helicopter_smoke", "pt_sparks_under_car", "pt_dirt", "pt_dirt_nitro", "pt_dirt_splatter",
    "pt_laser_black_parts", "laser_sparks"};

// Copies one row into a freshly created type. The factor k is the frame rate coefficient and
// matters to per_second rows alone; it must not be 0, since their life is divided by it.
void define_type(rt::Game& game, rt::ParticleType& t, const type_row& r, double k) {
    // A row without a sprite leaves the type's own default look in place.
    if (r.sprite) t.set_sprite(sprite_named(game, r.sprite), r.animated, r.random_frame);
    t.set_size(r.size.min, r.size.max, r.size_incr, r.size_wiggle);
    t.scale_x = r.scale_x;
    t.scale_y = r.scale_y;
    t.set_orientation(r.angle.min, r.angle.max, r.angle_incr, r.angle_wiggle, r.angle_follows_motion);
    t.set_colour3(r.colour[0], r.colour[1], r.colour[2]);
    t.set_alpha3(r.alpha[0], r.alpha[1], r.alpha[2]);
    t.additive = r.additive;
    if (r.sets_motion) {
        // With k = 2, a life of 15 to 30 frames becomes 7.5 to 15 and a speed of 1 to 3 becomes 2
        // to 6. The fastest, longest-lived particle still travels 3 * 30 = 6 * 15 = 90.
        const double life_k = r.per_second ? 1 / k : 1, speed_k = r.per_second ? k : 1;
        t.set_life(r.life.min * life_k, r.life.max * life_k);
        t.set_speed(r.speed.min * speed_k, r.speed.max * speed_k, r.speed_incr, r.speed_wiggle);
        t.set_direction(r.dir.min, r.dir.max, r.dir_incr, r.dir_wiggle);
    }
    // Kept outside the motion block so that pt_dirt gets its pull of 0.05 too.
    t.set_gravity(r.gravity, r.gravity_dir);
}

}  // namespace

// The first call creates the catalogue, attaches it to the game and binds the names; later calls
// return the same object. The fields hold no usable type numbers until define_particle_catalogue
// has filled them.
particle_catalogue& particles_catalogue(rt::Game& game) {
    if (particle_catalogue* c = game.service<particle_catalogue>()) return *c;
    particle_catalogue& c = game.attach(std::make_unique<particle_catalogue>());
    rt::Globals& g = game.globals();
    // Binding passes the address of each field, not its value, so it can come before the numbers
    // exist. Both arrays are sized by particle_type_count, and a list that is too short would
    // still compile, with null entries at its end.
    for (int i = 0; i < particle_type_count; ++i) g.bind(type_names[i], &(c.*rows[i].field));
    g.bind("ammo_part_sys", &c.ammo_part_sys);
    g.bind("obstacle_destroy_sys", &c.obstacle_destroy_sys);
    g.bind("part_upgrade_system", &c.part_upgrade_system);
    g.bind("pe_boom_climp_part", &c.pe_boom_climp_part);
    g.bind("pe_plus_upgrade_particles_no_GUI", &c.pe_plus_upgrade_particles_no_GUI);
    g.bind("pe_up_arrow_upgrade_particles_no_GUI", &c.pe_up_arrow_upgrade_particles_no_GUI);
    return c;
}

// Creates the particle world on first use and gives it the renderer at that moment only; later
// calls just look it up.
rt::ParticleWorld& particles_of(rt::Game& game) {
    if (rt::ParticleWorld* p = game.service<rt::ParticleWorld>()) return *p;
    rt::ParticleWorld& p = game.attach(std::make_unique<rt::ParticleWorld>(game));
    p.set_renderer(renderer_of(game));
    return p;
}

// Overwrites the stored system number without destroying the system it named, so a caller that
// replaces a system must destroy the old one first. Unlike the other systems here it is created
// with false, and draw_drone_destroy_sys draws it explicitly.
void make_drone_destroy_sys(rt::Game& game) {
    globals_of(game).drone_destroy_sys = particles_of(game).system_create(-12000, false);
}

// Call make_drone_destroy_sys first. Each call creates a whole new set of types, systems and
// emitters and overwrites the numbers in the catalogue; it does not look for an earlier set.
void define_particle_catalogue(rt::Game& game) {
    rt::ParticleWorld& pw = particles_of(game);
    particle_catalogue& c = particles_catalogue(game);
    // Read once and worked into the types, so a later change of the coefficient does not reach
    // types already defined.
    const double k = globals_of(game).coef_framerate;
    for (const type_row& r : rows) {
        const int id = pw.type_create();
        // Stored through the row's member pointer, which also makes the number visible under the
        // bound global name.
        c.*r.field = id;
        define_type(game, *pw.type(id), r, k);
    }
    c.ammo_part_sys = pw.system_create(-5000, true);
    // Shares depth -15000 with the upgrade system but stays separate from it, so room end can
    // clear obstacle particles and leave the upgrade particles alone.
    c.obstacle_destroy_sys = pw.system_create(-15000, true);
    // This emitter belongs to the drone destroy system, whose number must already be valid here.
    c.pe_boom_climp_part = pw.emitter_create(static_cast<int>(globals_of(game).drone_destroy_sys));
    c.part_upgrade_system = pw.system_create(-15000, true);
    // Both upgrade emitters live in part_upgrade_system, so that system has to be created before
    // them.
    c.pe_plus_upgrade_particles_no_GUI = pw.emitter_create(c.part_upgrade_system);
    c.pe_up_arrow_upgrade_particles_no_GUI = pw.emitter_create(c.part_upgrade_system);
}

// Clears what should not carry over into the next room. The drone destroy system is replaced in
// either case, whether or not the catalogue has been defined.
void particles_room_end(rt::Game& game, bool parts_created) {
    rt::ParticleWorld& pw = particles_of(game);
    particle_catalogue& c = particles_catalogue(game);
    // Without parts_created the catalogue's system numbers have not been filled in, so there is
    // nothing valid to clear. Types are not touched, and neither is part_upgrade_system.
    if (parts_created) {
        pw.system_clear(c.ammo_part_sys);
        pw.system_clear(c.obstacle_destroy_sys);
        pw.emitter_destroy_all(c.obstacle_destroy_sys);
    }
    // Its emitter goes with it; the new one always belongs to the current system.
    pw.system_destroy(static_cast<int>(globals_of(game).drone_destroy_sys));
    // Must come after the destruction above: it overwrites the stored number, so in the reverse
    // order the new system would be destroyed and the old one lost track of.
    make_drone_destroy_sys(game);
    // The old emitter number went stale along with its system. If the parts were never created
    // there is no emitter to replace, and define_particle_catalogue will make the first one.
    if (parts_created)
        c.pe_boom_climp_part = pw.emitter_create(static_cast<int>(globals_of(game).drone_destroy_sys));
}

void draw_drone_destroy_sys(rt::Game& game) {
    // Looks the world up directly instead of calling particles_of, so that drawing never creates
    // one; without a world nothing is drawn.
    if (rt::ParticleWorld* pw = game.service<rt::ParticleWorld>())
        pw->system_draw(static_cast<int>(globals_of(game).drone_destroy_sys));
}
