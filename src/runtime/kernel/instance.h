// Instance: the base of every object class. Events are virtual methods; a child runs its
// parent's event by calling Super::on_xxx().
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/class_info.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

class Game;
using InstanceId = std::uint64_t;
inline constexpr InstanceId no_instance = 0;
inline constexpr int timer_count = 12;

// Where an asynchronous reply came from; instances tell replies apart by this and by the
// reply map's "id" or "type".
enum class AsyncKind { system, social, dialog, network };

// One contact of a collision event, in room pixels.
struct CollisionInfo {
    int point_count = 0;
    std::array<double, 2> point_x{}, point_y{};
    double normal_x = 0, normal_y = 0;  // from this instance towards the other
};

class Instance {
public:
    Instance() = default;
    virtual ~Instance() = default;
    Instance(const Instance&) = default;  // copies keep fields; the Game gives a new id
    Instance& operator=(const Instance&) = delete;

    static const ClassInfo& static_class();
    virtual const ClassInfo& class_info() const { return static_class(); }
    // Copy of this instance's fields (for copies made without a creation event).
    virtual std::unique_ptr<Instance> clone_instance() const { return nullptr; }
    static void declare_fields(Fields<Instance>& f);

    template <class T>
    bool is() const { return class_info().is_a(T::static_class()); }
    bool is_a(const ClassInfo& c) const { return class_info().is_a(c); }
    const std::string& class_name() const { return class_info().name; }

    InstanceId id() const { return id_; }
    Game& game() const { return *game_; }
    bool alive() const { return alive_; }
    // Runs the destroy event now; the instance is gone once that event returns.
    void destroy();

    // --- events -------------------------------------------------------------------------
    virtual void on_create() {}
    virtual void on_destroy() {}
    virtual void on_begin_step() {}
    virtual void on_step() {}
    virtual void on_end_step() {}
    virtual void on_timer(int n) {}
    virtual void on_user_event(int n) {}
    virtual void on_draw_begin() {}
    virtual void on_draw();  // default: draw own sprite
    virtual void on_draw_end() {}
    virtual void on_gui_draw_begin() {}
    virtual void on_gui_draw() {}
    virtual void on_gui_draw_end() {}
    virtual void on_animation_end() {}
    // A named event keyed in the instance's skeletal animation.
    virtual void on_animation_event(const std::string& name) {}
    virtual void on_room_start() {}
    virtual void on_room_end() {}
    virtual void on_async(AsyncKind kind, const Value& reply) {}
    virtual void on_key_press(int key) {}
    virtual void on_key_release(int key) {}
    // The contact filter asks both sides; a pair collides when either handles the other.
    virtual bool handles_collision_with(const Instance& other) const { return false; }
    virtual void on_collision(Instance& other, const CollisionInfo& contact) {}

    void user_event(int n) { on_user_event(n); }

    // --- timers -------------------------------------------------------------------------
    // t > 0 fires on the ceil(t)-th following frame; t <= 0 disarms.
    void set_timer(int n, double t);
    double timer(int n) const;  // > 0 while counting down, -1 when not armed
    bool timer_running(int n) const { return timer(n) > 0; }

    // --- fields by name -----------------------------------------------------------------
    // Declared fields first, then the instance's own bag of ad-hoc fields. Setting a read-only
    // field or one the class does not declare is an error in the log (ad-hoc fields go
    // through vars()).
    Value get(std::string_view field) const;
    void set(std::string_view field, const Value& v);
    bool has_field(std::string_view field) const;
    ValueMap& vars() { return vars_; }
    const ValueMap& vars() const { return vars_; }

    // --- built-in fields ----------------------------------------------------------------
    double x = 0, y = 0;
    double xstart = 0, ystart = 0;
    double xprevious = 0, yprevious = 0;
    double depth = 0;
    bool visible = true;
    bool persistent = false;
    int sprite_index = -1;  // -1: no sprite
    double image_index = 0;
    double image_speed = 1;
    double image_xscale = 1, image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    int image_blend = 0xFFFFFF;

private:
    friend class Game;
    friend Instance* find_instance(const Game*, InstanceId);
    Game* game_ = nullptr;
    InstanceId id_ = no_instance;
    std::uint64_t order_ = 0;  // creation order, for stable depth sorting
    bool alive_ = false;
    bool destroying_ = false;
    std::array<double, timer_count> timers_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // A timer armed before its frame's timer phase waits for the next frame.
    std::array<std::uint64_t, timer_count> timer_skip_frame_{};
    ValueMap vars_;
};

}  // namespace rt
