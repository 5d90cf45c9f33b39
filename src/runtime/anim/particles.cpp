/*
 * Holds particle types, the systems that own live particles and the emitters that feed them, and
 * moves and draws those particles. Direct creation, bursts and streams all end in spawn, which
 * appends to a system's pool. Once a frame animate emits the streams, computes the gravity
 * vectors, updates the pools and then keeps or drops the depth drawers, which call back through
 * system_draw. The gravity step has to precede the updates, because they index its table by type
 * id. Positions are stored relative to the system's origin, which is added at drawing.
 */
#include "runtime/anim/particles.h"

#include "runtime/anim/colour.h"
#include "runtime/anim/depth_drawer.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;
constexpr std::size_t initial_pool = 256;
constexpr int sphere_size = 64;
// One burst may not flood the pool without bound (the benchmark's 5000 is the largest).
constexpr int max_burst = 100000;
// A few grey levels at most, lost under the particles drawn over it.
constexpr double faint_alpha = 0.03;

// Interpolates over a life from 0 to 1. With two values the end is read from v[2], not v[1]; with
// three, v[1] is reached at half life, so 0, 1, 0 at t = 0.25 gives 0.5.
double lerp3(const double v[3], int count, double t) {
    if (count <= 1) return v[0];
    if (count == 2) return v[0] + (v[2] - v[0]) * t;
    return t < 0.5 ? v[0] + (v[1] - v[0]) * (t * 2) : v[1] + (v[2] - v[1]) * (t * 2 - 1);
}

}  // namespace

std::vector<std::uint8_t> make_sphere_pixels(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            // The test for d >= 1 keeps a negative base out of pow, which would give NaN for the
            // exponent 1.5. With size 64 a corner pixel has d of about 1.39 and gets alpha 0,
            // while the four centre pixels round to 255.
            const double a = d >= 1 ? 0 : std::pow(1 - d * d, 1.5);
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(a * 255));
        }
    return px;
}

// random_ is a separate generator with a seed derived from the game's, so the draws made here do
// not advance the game's own sequence.
ParticleWorld::ParticleWorld(Game& game)
    : game_(game), random_(game.random().seed() ^ 0x9E3779B97F4A7C15ull) {}

ParticleWorld::~ParticleWorld() = default;

void ParticleWorld::set_renderer(Renderer* renderer) {
    // The cached number belongs to the renderer that issued it, so a change of renderer forgets it
    // and sphere_sprite makes the sprite again on demand.
    if (renderer != renderer_) sphere_sprite_ = -1;
    renderer_ = renderer;
}

// --- types ------------------------------------------------------------------------------

int ParticleWorld::type_create() {
    // The id is the index. Because the slots hold pointers, a ParticleType* handed out by type()
    // survives growth of the vector, until type_destroy.
    types_.push_back(std::make_unique<ParticleType>());
    return static_cast<int>(types_.size()) - 1;
}

ParticleType* ParticleWorld::type(int id) {
    if (id < 0 || id >= static_cast<int>(types_.size())) return nullptr;
    return types_[static_cast<std::size_t>(id)].get();
}

bool ParticleWorld::type_exists(int id) const {
    return id >= 0 && id < static_cast<int>(types_.size()) && types_[static_cast<std::size_t>(id)];
}

void ParticleWorld::type_destroy(int id) {
    if (!type_exists(id)) return;
    // The slot is emptied rather than erased, so other ids keep their meaning and this one is not
    // handed out again. Emitters may still name the type; emit then finds it gone and produces
    // nothing.
    types_[static_cast<std::size_t>(id)].reset();
    for (auto& [sid, s] : systems_)
        std::erase_if(s.particles, [id](const Particle& p) { return p.type == id; });
}

// --- systems ----------------------------------------------------------------------------

ParticleWorld::PSystem* ParticleWorld::sys(int id) {
    auto it = systems_.find(id);
    return it == systems_.end() ? nullptr : &it->second;
}

const ParticleWorld::PSystem* ParticleWorld::sys(int id) const {
    auto it = systems_.find(id);
    return it == systems_.end() ? nullptr : &it->second;
}

int ParticleWorld::system_create(double depth, bool automatic_draw) {
    const int id = next_system_++;
    PSystem& s = systems_[id];
    s.depth = depth;
    s.automatic = automatic_draw;
    s.particles.reserve(initial_pool);
    return id;
}

bool ParticleWorld::system_exists(int id) const { return systems_.count(id) != 0; }

void ParticleWorld::system_destroy(int id) {
    PSystem* s = sys(id);
    if (!s) return;
    // The drawer and the emitters go while s still points at a live entry; erasing the map node
    // comes last because it ends that entry.
    drop_depth_drawer(s->drawer);
    emitter_destroy_all(id);
    systems_.erase(id);
}

void ParticleWorld::system_depth(int id, double depth) {
    if (PSystem* s = sys(id)) {
        s->depth = depth;
        // A drawer that already exists is updated at once, without waiting for the next animate to
        // pass the depth on.
        if (rt_depth_drawer* d = s->drawer.get()) d->depth = depth;
    }
}

void ParticleWorld::system_automatic_draw(int id, bool on) {
    if (PSystem* s = sys(id)) {
        s->automatic = on;
        // Switching off drops the drawer immediately, while switching on just sets the flag and
        // leaves the drawer to the next animate.
        if (!on) drop_depth_drawer(s->drawer);
    }
}

void ParticleWorld::system_position(int id, double x, double y) {
    if (PSystem* s = sys(id)) {
        // Applied in draw, so moving the origin also shifts particles that are already alive.
        s->ox = x;
        s->oy = y;
    }
}

void ParticleWorld::system_clear(int id) {
    if (PSystem* s = sys(id)) s->particles.clear();  // keeps the pool's capacity
}

int ParticleWorld::particle_count(int id) const {
    const PSystem* s = sys(id);
    return s ? static_cast<int>(s->particles.size()) : 0;
}

int ParticleWorld::particle_count_total() const {
    std::size_t n = 0;
    for (const auto& [id, s] : systems_) n += s.particles.size();
    return static_cast<int>(n);
}

void ParticleWorld::system_draw(int id) {
    if (const PSystem* s = sys(id)) draw(*s);
}

// --- emitters ---------------------------------------------------------------------------

ParticleWorld::Emitter* ParticleWorld::emitter(int id) {
    auto it = emitters_.find(id);
    return it == emitters_.end() ? nullptr : &it->second;
}

int ParticleWorld::emitter_create(int system) {
    if (!system_exists(system)) return -1;
    const int id = next_emitter_++;
    emitters_[id].system = system;
    return id;
}

bool ParticleWorld::emitter_exists(int id) const { return emitters_.count(id) != 0; }

void ParticleWorld::emitter_destroy(int id) { emitters_.erase(id); }

void ParticleWorld::emitter_destroy_all(int system) {
    std::erase_if(emitters_, [system](const auto& kv) { return kv.second.system == system; });
}

void ParticleWorld::emitter_region(int id, const EmitterRegion& region) {
    if (Emitter* e = emitter(id)) e->region = region;
}

void ParticleWorld::emitter_burst(int id, int type, int count) {
    if (const Emitter* e = emitter(id)) emit(*e, type, count);
}

void ParticleWorld::emitter_stream(int id, int type, int count) {
    if (Emitter* e = emitter(id)) {
        // Neither value is checked here. The type is looked up whenever the stream emits, so an
        // unknown one yields no particles.
        e->stream_type = type;
        e->stream_count = count;
    }
}

void ParticleWorld::create_particles(int system, double x, double y, int type, int count) {
    PSystem* s = sys(system);
    if (!s || !type_exists(type)) return;
    // Limits the top end alone; a zero or negative count makes the loop run no times.
    count = std::min(count, max_burst);
    for (int i = 0; i < count; ++i) spawn(*s, type, x, y);
}

// Picks points in a -1..1 square and maps them onto the region by its centre and half extents.
// With xmin 10 and xmax 30 the centre is 20 and the half width 10, so u = -0.5 lands at x = 15. A
// point-shaped region leaves u and v at 0 and uses the centre.
void ParticleWorld::emit(const Emitter& e, int type, int count) {
    PSystem* s = sys(e.system);
    if (!s || !type_exists(type)) return;
    count = std::min(count, max_burst);
    const EmitterRegion& r = e.region;
    const double cx = (r.xmin + r.xmax) / 2, cy = (r.ymin + r.ymax) / 2;
    const double hw = (r.xmax - r.xmin) / 2, hh = (r.ymax - r.ymin) / 2;
    auto unit = [&] {
        switch (r.distribution) {
            case EmitterDistribution::linear: return random_.real(-1, 1);
            case EmitterDistribution::gaussian:
            case EmitterDistribution::inverse_gaussian: {
                // Normal with three sigmas to the edge, clamped; the inverse one folds it
                // outwards so most particles appear near the edges.
                const double u1 = std::max(random_.unit(), 1e-12), u2 = random_.unit();
                // Box-Muller transform; the floor on u1 above keeps log away from zero. Folding
                // turns 0.1 into 0.9 and -0.1 into -0.9.
                double g = std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979323846 * u2) / 3;
                g = std::clamp(g, -1.0, 1.0);
                if (r.distribution == EmitterDistribution::gaussian) return g;
                return g >= 0 ? 1 - g : -1 - g;
            }
        }
        return 0.0;
    };
    for (int i = 0; i < count; ++i) {
        double u = 0, v = 0;
        if (r.shape == EmitterShape::rectangle) {
            u = unit();
            v = unit();
        } else if (r.shape == EmitterShape::ellipse) {
            // Rejection sampling keeps the chosen distribution inside the ellipse. Eight tries
            // bound the cost; if all fail, the last point is pulled onto the rim, so (1, 1)
            // becomes about (0.707, 0.707).
            for (int tries = 0; tries < 8; ++tries) {
                u = unit();
                v = unit();
                if (u * u + v * v <= 1) break;
            }
            const double d = std::hypot(u, v);
            if (d > 1) u /= d, v /= d;
        }
        spawn(*s, type, cx + u * hw, cy + v * hh);
    }
}

// --- particles --------------------------------------------------------------------------

double ParticleWorld::wiggle(double amount) {
    return amount == 0 ? 0 : random_.real(-1, 1) * std::fabs(amount);
}

// Requires an existing type, since the slot is dereferenced unchecked; both callers test
// type_exists first. The wiggle fields start at zero, so a particle drawn before its first update
// shows its plain values.
void ParticleWorld::spawn(PSystem& s, int type_id, double x, double y) {
    const ParticleType& t = *types_[static_cast<std::size_t>(type_id)];
    Particle p{};
    p.x = x;
    p.y = y;
    p.type = type_id;
    // The bounds are put in order first. A life of at least 1 gives the particle a step before it
    // expires and keeps the division by life in draw away from zero.
    p.life = std::max(1.0, random_.real(std::min(t.life_min, t.life_max),
                                        std::max(t.life_min, t.life_max)));
    p.speed = random_.real(t.speed_min, t.speed_max);
    p.dir = random_.real(t.dir_min, t.dir_max);
    p.size = random_.real(t.size_min, t.size_max);
    p.orient = random_.real(t.orient_min, t.orient_max);
    // Equal bounds give exactly that value, whatever the generator returned. The draws above
    // happen regardless, so fixing a range does not shift the random sequence for later values.
    if (t.speed_min == t.speed_max) p.speed = t.speed_min;
    if (t.dir_min == t.dir_max) p.dir = t.dir_min;
    if (t.size_min == t.size_max) p.size = t.size_min;
    if (t.orient_min == t.orient_max) p.orient = t.orient_min;
    p.colour = t.colour[0];
    if (t.colour_mode == ParticleColourMode::hsv)
        p.colour = colour_from_hsv(random_.real(t.hue_min, t.hue_max),
                                   random_.real(t.sat_min, t.sat_max),
                                   random_.real(t.val_min, t.val_max));
    p.frame = 0;
    if (t.shape == ParticleShape::sprite && t.random_frame) {
        const int frames = frame_count(t.sprite);
        p.frame = static_cast<int>(random_.integer(0, frames - 1));
    }
    s.particles.push_back(p);
}

void ParticleWorld::prepare_gravity() {
    // Each type's pull as a vector, once per frame rather than once per particle.
    gravity_.resize(types_.size());
    // Angles run counter-clockwise with y up while the screen's y grows downwards, hence the
    // minus: a direction of 270 gives a positive y pull. A destroyed type keeps a stale entry,
    // which no particle reads because update drops those without a type.
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (const ParticleType* t = types_[i].get())
            gravity_[i] = {t->gravity * std::cos(t->gravity_dir * deg), -t->gravity * std::sin(t->gravity_dir * deg)};
}

void ParticleWorld::update(PSystem& s) {
    // Stable in-place compaction: the pool keeps its storage and the drawing order.
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.particles.size(); ++i) {
        Particle p = s.particles[i];
        const ParticleType* t = type(p.type);
        // Expiry is tested before ageing, so a particle is still drawn after its last step. A life
        // of 3.4 takes steps to ages 1, 2, 3 and 4 and is removed on the following update.
        if (!t || p.age >= p.life) continue;
        p.age += 1;
        p.speed = std::max(0.0, p.speed + t->speed_incr);
        p.dir += t->dir_incr;
        p.size = std::max(0.0, p.size + t->size_incr);
        p.orient += t->orient_incr;
        double ux = std::cos(p.dir * deg), uy = std::sin(p.dir * deg);  // unit, y up
        if (t->gravity != 0) {
            const Gravity& g = gravity_[static_cast<std::size_t>(p.type)];
            // Gravity is added to the velocity in screen coordinates, then speed and direction are
            // recovered from the sum. Speed 3 at 0 degrees with a pull of 4 at 270 gives (3, 4),
            // so speed 5 and direction about -53. At zero speed the old direction stays, avoiding
            // a division by zero.
            const double vx = p.speed * ux + g.x;
            const double vy = -p.speed * uy + g.y;
            p.speed = std::sqrt(vx * vx + vy * vy);
            if (p.speed > 0) {
                p.dir = std::atan2(-vy, vx) / deg;
                ux = vx / p.speed;
                uy = -vy / p.speed;
            }
        }
        // Wiggles are kept beside the base values instead of being added to them, so they do not
        // accumulate from frame to frame. draw reads the size, direction and orientation ones
        // again.
        p.speed_w = wiggle(t->speed_wiggle);
        p.dir_w = wiggle(t->dir_wiggle);
        p.size_w = wiggle(t->size_wiggle);
        p.orient_w = wiggle(t->orient_wiggle);
        const double sp = std::max(0.0, p.speed + p.speed_w);
        if (p.dir_w != 0) {
            ux = std::cos((p.dir + p.dir_w) * deg);
            uy = std::sin((p.dir + p.dir_w) * deg);
        }
        p.x += sp * ux;
        p.y -= sp * uy;
        // out never exceeds i, so this write cannot overwrite a particle that has yet to be read.
        s.particles[out++] = p;
    }
    s.particles.resize(out);
}

int ParticleWorld::frame_count(int sprite) const {
    // A result of at least 1 is relied on by the random frame range in spawn and by the modulo in
    // draw.
    if (renderer_) return std::max(1, renderer_->sprites().frame_count(sprite));
    return game_.sprite_frame_count ? std::max(1, game_.sprite_frame_count(sprite)) : 1;
}

void ParticleWorld::draw(const PSystem& s) {
    if (!renderer_ || s.particles.empty()) return;
    const BlendMode before = renderer_->blend_mode();
    // Tracks the mode currently set, so the renderer is called just when consecutive particles
    // differ, and the caller's mode is put back at the end.
    BlendMode blend = before;
    const int sphere = sphere_sprite();
    for (const Particle& p : s.particles) {
        const ParticleType* t = type(p.type);
        if (!t) continue;
        const double life_t = std::clamp(p.age / p.life, 0.0, 1.0);
        SpriteDraw d;
        if (t->shape == ParticleShape::sphere) {
            d.sprite = sphere;
        } else {
            d.sprite = t->sprite;
            d.frame = p.frame;
            if (t->animated) {
                const int frames = frame_count(t->sprite);
                // Plays the frames once over the life, starting at the particle's own frame and
                // wrapping. With 4 frames, start 3 and half the life gone, this is (3 + 2) % 4 =
                // 1. The min holds the offset at 3 when life_t reaches 1.
                d.frame = (p.frame + std::min(frames - 1, static_cast<int>(life_t * frames))) % frames;
            }
        }
        if (d.sprite < 0) continue;
        const double size = std::max(0.0, p.size + p.size_w);
        d.x = p.x + s.ox;
        d.y = p.y + s.oy;
        d.xscale = size * t->scale_x;
        d.yscale = size * t->scale_y;
        d.angle = p.orient + p.orient_w + (t->orient_relative ? p.dir + p.dir_w : 0);
        if (t->colour_mode == ParticleColourMode::three) {
            d.colour = life_t < 0.5 ? colour_merge(t->colour[0], t->colour[1], life_t * 2)
                                    : colour_merge(t->colour[1], t->colour[2], life_t * 2 - 1);
        } else {
            d.colour = p.colour;
        }
        d.alpha = std::clamp(lerp3(t->alpha, t->alpha_count, life_t), 0.0, 1.0);
        // A fading particle is at its largest when it is too faint to see; its quad would
        // cost the most fill for nothing.
        if (d.alpha < faint_alpha) continue;
        const BlendMode want = t->additive ? BlendMode::additive : BlendMode::normal;
        if (want != blend) renderer_->set_blend_mode(blend = want);
        renderer_->draw_sprite(d);
    }
    if (blend != before) renderer_->set_blend_mode(before);
}

int ParticleWorld::sphere_sprite() {
    if (sphere_sprite_ < 0 && renderer_) {
        Image img(sphere_size, sphere_size);
        img.pixels = make_sphere_pixels(sphere_size);
        SpriteImageDef def;
        def.name = "__particle_sphere";
        // The origin is the image centre, so the sphere scales and rotates about the particle's
        // position.
        def.xorigin = def.yorigin = sphere_size / 2.0;
        sphere_sprite_ = renderer_->sprite_add_image(img, def);
    }
    return sphere_sprite_;
}

void ParticleWorld::animate(Game& game) {
    // Streams first, so their particles take their first step in the frame they are born,
    // like those of bursts made in the step events.
    for (auto& [eid, e] : emitters_) {
        if (e.stream_count > 0) emit(e, e.stream_type, e.stream_count);
        else if (e.stream_count < 0 && random_.unit() * -e.stream_count < 1) emit(e, e.stream_type, 1);
    }
    prepare_gravity();
    for (auto& [id, s] : systems_) update(s);
    for (auto& [id, s] : systems_) {
        if (s.automatic) {
            const int sid = id;
            // The callback captures the id, not a reference to the system, so a call after the
            // system is gone finds nothing and draws nothing.
            keep_depth_drawer(game, s.drawer, s.depth, [this, sid] { system_draw(sid); });
        } else {
            drop_depth_drawer(s.drawer);
        }
    }
}

}  // namespace rt
