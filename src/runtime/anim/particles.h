// Particle types, systems and emitters. Systems are drawn at their depth among the instances
// (automatic drawing) or by hand from any draw event; particles advance once per frame after
// sprite animation, whether or not the physics world is paused. Handles are numbers; a number
// that names nothing (-1, a destroyed system) is accepted everywhere and does nothing.
#pragma once

#include "runtime/anim/particle_type.h"
#include "runtime/device/random.h"
#include "runtime/kernel/ref.h"
#include "runtime/kernel/system.h"

#include <cstdint>
#include <memory>
#include <map>
#include <vector>

namespace rt {

class Renderer;
class Game;
class rt_depth_drawer;

enum class EmitterShape { rectangle, ellipse, point };
enum class EmitterDistribution { linear, gaussian, inverse_gaussian };

struct EmitterRegion {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    EmitterShape shape = EmitterShape::rectangle;
    EmitterDistribution distribution = EmitterDistribution::linear;
};

// The soft round particle texture: white, alpha falling off towards the rim.
std::vector<std::uint8_t> make_sphere_pixels(int size);

class ParticleWorld : public System {
public:
    explicit ParticleWorld(Game& game);
    ~ParticleWorld() override;

    // Where systems draw; without one nothing is drawn (particles still move).
    void set_renderer(Renderer* renderer);

    // --- types ------------------------------------------------------------------------
    int type_create();
    ParticleType* type(int id);  // null when there is no such type
    bool type_exists(int id) const;
    void type_destroy(int id);  // its live particles go with it

    // --- systems ----------------------------------------------------------------------
    int system_create(double depth = 0, bool automatic_draw = true);
    bool system_exists(int id) const;
    void system_destroy(int id);
    void system_depth(int id, double depth);
    void system_automatic_draw(int id, bool on);
    // Moves the system's origin: its particles are drawn relative to it.
    void system_position(int id, double x, double y);
    void system_clear(int id);
    int particle_count(int id) const;
    int particle_count_total() const;
    // Draws the system now, into whatever target and transform the caller has set.
    void system_draw(int id);

    // --- emitters ---------------------------------------------------------------------
    int emitter_create(int system);
    bool emitter_exists(int id) const;
    void emitter_destroy(int id);
    void emitter_destroy_all(int system);
    void emitter_region(int id, const EmitterRegion& region);
    void emitter_burst(int id, int type, int count);
    // count > 0: that many particles every frame; count < 0: one particle with a chance of
    // one in -count each frame; 0 stops the stream.
    void emitter_stream(int id, int type, int count);

    // Particles of a type at a point of a system.
    void create_particles(int system, double x, double y, int type, int count);

    // The sprite of the sphere shape (made on first use), -1 without a renderer.
    int sphere_sprite();

    void animate(Game&) override;

private:
    struct Particle {
        double x, y, speed, dir, size, orient;
        double age, life;
        double speed_w, dir_w, size_w, orient_w;  // this frame's wiggle
        int type;
        int colour;
        int frame;
    };
    struct Emitter {
        int system = -1;
        EmitterRegion region;
        int stream_type = -1;
        int stream_count = 0;
    };
    struct PSystem {
        double depth = 0;
        bool automatic = true;
        double ox = 0, oy = 0;
        std::vector<Particle> particles;
        Ref<rt_depth_drawer> drawer;
    };

    PSystem* sys(int id);
    const PSystem* sys(int id) const;
    Emitter* emitter(int id);
    void spawn(PSystem& s, int type, double x, double y);
    void emit(const Emitter& e, int type, int count);
    void update(PSystem& s);
    void prepare_gravity();
    void draw(const PSystem& s);
    double wiggle(double amount);
    int frame_count(int sprite) const;

    Game& game_;
    Random random_;
    Renderer* renderer_ = nullptr;
    int sphere_sprite_ = -1;
    std::vector<std::unique_ptr<ParticleType>> types_;  // index = id; null once destroyed
    struct Gravity {
        double x = 0, y = 0;
    };
    std::vector<Gravity> gravity_;  // per type, refreshed each frame
    // Ordered by id, that is by creation, so updates and streams run in a stable order.
    std::map<int, PSystem> systems_;
    std::map<int, Emitter> emitters_;
    int next_system_ = 0;
    int next_emitter_ = 0;
};

}  // namespace rt
