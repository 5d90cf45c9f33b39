// Game: one running game. It owns the instances, the rooms, the globals, the services and the
// frame loop. There is no global state: a test makes a Game, steps it and throws it away.
#pragma once

#include "runtime/data/value.h"
#include "runtime/device/clock.h"
#include "runtime/device/random.h"
#include "runtime/kernel/class_info.h"
#include "runtime/kernel/globals.h"
#include "runtime/kernel/instance.h"
#include "runtime/kernel/log.h"
#include "runtime/kernel/ref.h"
#include "runtime/kernel/room.h"
#include "runtime/kernel/scripts.h"
#include "runtime/kernel/system.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rt {

// The draw events of a frame, in the order they run.
enum class DrawEvent { draw_begin, draw, draw_end, gui_draw_begin, gui_draw, gui_draw_end };

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // --- instances ----------------------------------------------------------------------
    // Creates an instance; its creation event has run when this returns.
    template <class T>
    T* create(double x = 0, double y = 0, double depth = 0) {
        return static_cast<T*>(adopt(std::make_unique<T>(), x, y, depth, true));
    }
    Instance* create_by_name(std::string_view class_name, double x = 0, double y = 0,
                             double depth = 0);
    // A copy with the same fields, made without running its creation event.
    Instance* copy_instance(const Instance& source);
    void destroy(Instance& inst);
    Instance* find(InstanceId id) const;

    // Visits every live instance of T and its subclasses in creation order. Instances made
    // during the visit are not visited; instances destroyed during it are skipped.
    template <class T = Instance, class F>
    void each(F&& f) {
        IterationGuard guard(*this);
        const std::size_t n = instances_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Instance* inst = instances_[i].get();
            if (live_as<T>(*inst)) f(static_cast<T&>(*inst));
        }
    }
    template <class T = Instance>
    std::size_t count() const {
        std::size_t c = 0;
        for (const auto& p : instances_)
            if (live_as<T>(*p)) ++c;
        return c;
    }
    template <class T = Instance>
    T* first() const {
        for (const auto& p : instances_)
            if (live_as<T>(*p)) return static_cast<T*>(p.get());
        return nullptr;
    }
    // Count of instances whose class is named `class_name` or descends from it.
    std::size_t count_by_name(std::string_view class_name) const;
    // Class name -> count of instances of exactly that class.
    std::map<std::string, std::size_t> instance_counts() const;

    ClassRegistry& classes() { return classes_; }
    const ClassRegistry& classes() const { return classes_; }

    // --- rooms --------------------------------------------------------------------------
    void add_room(RoomDef room);
    const RoomDef* room_def(int number) const;
    // Enters the first room of a run.
    void start(int room_number);
    // Requests a room change; it happens at the end of the current frame.
    void goto_room(int number);
    void restart_room() { goto_room(room_); }
    // Removes every instance, persistent ones included, and enters the first room again.
    void restart_game();
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    int room() const { return room_; }
    int previous_room() const { return previous_room_; }
    const std::string& room_name() const;
    std::string room_name(int number) const;
    double room_width() const { return room_width_; }
    double room_height() const { return room_height_; }
    void set_room_size(double w, double h) { room_width_ = w; room_height_ = h; }

    // --- frames -------------------------------------------------------------------------
    void step_frame();
    std::uint64_t frame() const { return frame_; }  // frames completed since start
    // The number of the frame being run (or about to run): frame() + 1.
    std::uint64_t current_frame() const { return frame_ + 1; }
    bool before_timer_phase() const { return before_timers_; }
    double room_speed() const { return room_speed_; }
    void set_room_speed(double fps);

    // --- asynchronous replies -----------------------------------------------------------
    // Delivered to every instance at the start of the next frame.
    void post_async(AsyncKind kind, Value reply);

    // --- shared facilities --------------------------------------------------------------
    Globals& globals() { return globals_; }
    const Globals& globals() const { return globals_; }
    ScriptRegistry& scripts() { return scripts_; }
    Log& log() { return log_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }

    // Services: one object per type, owned by the game; systems among them get frame hooks
    // in the order they were attached.
    // A second service of the same type takes the first one's place (and its frame hooks).
    template <class T>
    T& attach(std::unique_ptr<T> service) {
        T& ref = *service;
        std::shared_ptr<void>& slot = services_[std::type_index(typeid(T))];
        if constexpr (std::is_base_of_v<System, T>) {
            if (slot) std::erase(systems_, static_cast<System*>(static_cast<T*>(slot.get())));
            systems_.push_back(&ref);
        }
        if (slot) std::erase(service_order_, slot);
        slot = std::shared_ptr<void>(std::move(service));
        service_order_.push_back(slot);
        return ref;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Frame count of a sprite, for animation; set by the drawing layer (1 until then).
    std::function<int(int sprite)> sprite_frame_count;
    // Draws an instance's own sprite (the default draw event); set by the drawing layer.
    std::function<void(Instance&)> draw_self;
    // While set, called before each of an instance's draw events (the renderer's cost view).
    std::function<void(const Instance&)> draw_probe;

    // Draw events that a kept picture stands in for (Graphics::hold_still): every draw phase
    // before `event` and, in it, the instances drawn before `from` are not run, from the
    // next frame on, until released or `from` is gone.
    void hold_draws_before(const Instance& from, DrawEvent event);
    void release_held_draws() { held_from_ = 0; }
    bool draws_held() const;

private:
    friend class Instance;
    friend Instance* find_instance(const Game*, InstanceId);

    struct IterationGuard {
        Game& g;
        explicit IterationGuard(Game& game) : g(game) { ++g.iterating_; }
        ~IterationGuard() {
            if (--g.iterating_ == 0) g.compact();
        }
    };

    template <class T>
    static bool live_as(const Instance& inst) {
        if constexpr (std::is_same_v<T, Instance>) return inst.alive_;  // no class walk for all
        else return inst.alive_ && inst.is<T>();
    }

    Instance* adopt(std::unique_ptr<Instance> inst, double x, double y, double depth,
                    bool run_create);
    void compact();
    void enter_room(int number);
    void change_room();
    void run_timers();
    void advance_animation();
    void draw_phase();
    template <class F>
    void for_systems(F&& f) {
        for (System* s : systems_) f(*s);
    }

    std::vector<std::unique_ptr<Instance>> instances_;
    std::unordered_map<InstanceId, Instance*> by_id_;
    InstanceId next_id_ = 100000;
    std::uint64_t next_order_ = 0;
    int iterating_ = 0;
    bool has_dead_ = false;

    std::map<int, RoomDef> rooms_;
    int room_ = -1;
    int previous_room_ = -1;
    int first_room_ = -1;
    int pending_room_ = -1;
    bool restart_game_requested_ = false;
    bool quit_requested_ = false;
    double room_width_ = 1024, room_height_ = 768;

    std::uint64_t frame_ = 0;
    bool before_timers_ = false;  // inside a frame, before the end of its timer phase
    std::vector<std::unique_ptr<Instance>> graveyard_;  // destroyed this frame, freed next
    double room_speed_ = 60;

    struct AsyncReply {
        AsyncKind kind;
        Value reply;
    };
    // Two queues swapped each frame, so delivering allocates nothing once they have grown.
    std::vector<AsyncReply> async_queue_, async_delivering_;
    // Last frame's draw order: kept so that a frame whose depths did not change skips the
    // sort. compact() takes the dead out before they are freed.
    std::vector<Instance*> draw_order_;
    std::uint64_t draw_order_next_ = 0;  // instances created from this order on are not in it
    InstanceId held_from_ = 0;
    DrawEvent held_event_ = DrawEvent::draw_begin;

    ClassRegistry classes_;
    Globals globals_;
    ScriptRegistry scripts_;
    Log log_;
    Clock clock_;
    Random random_;
    std::vector<System*> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> service_order_;  // attach order; freed in reverse
};

}  // namespace rt
