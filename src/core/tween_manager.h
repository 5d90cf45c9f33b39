// Tweens and delayed tasks. Screens move their own fields (positions, scales, alphas) towards
// an end value over seconds, and postpone small actions; the persistent `tween_manager`
// advances both once per frame in its begin step. Seconds become frames with the frame rate
// in force when the tween or task is made.
#pragma once

#include "runtime/anim/curve.h"
#include "runtime/kernel/game.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// One tween of an instance field.
struct tween_task_constructor {
    rt::Ref<> targetObj;
    std::string targetProp;
    double endValue = 0;
    double duration = 0;  // frames; fractions allowed
    double elapsedTime = 0;
    std::optional<rt::CurveChannel> animCurve;  // none: linear progress
    std::function<void()> endFunction;
    double startValue = 0;
    double is_paused = 0;  // 1: stands still while the physics world is paused
    std::function<void()> step_function;

    tween_task_constructor& is_paused_tween(double flag) {
        is_paused = flag;
        return *this;
    }
    tween_task_constructor& set_step_function(std::function<void()> fn) {
        step_function = std::move(fn);
        return *this;
    }
};

// One delayed call.
struct task_constructor {
    double delay = 0;  // frames still to wait; fractions allowed
    std::function<void()> task_func;
};

// The two containers the manager walks. A key holds at most one tween: "<id>_<field>".
struct tween_containers {
    std::map<std::string, std::shared_ptr<tween_task_constructor>> tweens;
    std::vector<task_constructor> tasks;
};

// The game's containers, made on first use.
tween_containers& tween_store(rt::Game& game);

// Replaces any tween under the same key; the replaced one's end function never runs. The
// curve channel is copied; without a start value the field's value now is the start.
void create_tween(rt::Instance& target, std::string_view field, double end_value,
                  double seconds, const rt::CurveChannel* curve = nullptr,
                  std::function<void()> end = {}, std::optional<double> start = {});
std::string tween_key(const rt::Instance& target, std::string_view field);
// The running tween under a key, or null (callers change its end function this way).
tween_task_constructor* find_tween(rt::Game& game, std::string_view key);

// Calls `fn` with no arguments once `seconds` have run out.
void create_task(rt::Game& game, double seconds, std::function<void()> fn);
// The same for work on an instance: dropped without a call when the instance is gone by then.
template <class T, class F>
    requires std::is_base_of_v<rt::Instance, T>
void create_task(T& owner, double seconds, F fn) {
    rt::Ref<T> ref(&owner);
    create_task(owner.game(), seconds, [ref, fn = std::move(fn)]() mutable {
        if (T* t = ref.get()) fn(*t);
    });
}

// Quintic ease-out: c * ((t / d - 1)^5 + 1) + b.
double Ease(double t, double b, double c, double d);

class tween_manager : public rt::Instance {
    RT_OBJECT(tween_manager, rt::Instance)
public:
    void on_create() override;
    void on_begin_step() override;

private:
    void advance_tweens(tween_containers& store);
    void advance_tasks(tween_containers& store);
};
