#include "core/tween_manager.h"

#include "core/debug_log.h"
#include "core/game_globals.h"

#include <cmath>
#include <exception>

namespace {

// Runs a game function; an error it raises is reported as its message.
template <class F>
bool run_guarded(F&& f, std::string* error) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
    } catch (...) {
        *error = "unknown error";
    }
    return false;
}

}  // namespace

tween_containers& tween_store(rt::Game& game) {
    if (tween_containers* s = game.service<tween_containers>()) return *s;
    return game.attach(std::make_unique<tween_containers>());
}

std::string tween_key(const rt::Instance& target, std::string_view field) {
    return std::to_string(target.id()) + "_" + std::string(field);
}

void create_tween(rt::Instance& target, std::string_view field, double end_value,
                  double seconds, const rt::CurveChannel* curve, std::function<void()> end,
                  std::optional<double> start) {
    auto t = std::make_shared<tween_task_constructor>();
    t->targetObj = rt::Ref<>(&target);
    t->targetProp = std::string(field);
    t->endValue = end_value;
    t->duration = target.game().room_speed() * seconds;
    if (curve) t->animCurve = *curve;
    t->endFunction = std::move(end);
    t->startValue = start ? *start : target.get(field).num();
    tween_store(target.game()).tweens[tween_key(target, field)] = std::move(t);
}

tween_task_constructor* find_tween(rt::Game& game, std::string_view key) {
    auto& tweens = tween_store(game).tweens;
    auto it = tweens.find(std::string(key));
    return it == tweens.end() ? nullptr : it->second.get();
}

void create_task(rt::Game& game, double seconds, std::function<void()> fn) {
    tween_store(game).tasks.push_back({game.room_speed() * seconds, std::move(fn)});
}

double Ease(double t, double b, double c, double d) {
    return c * (std::pow(t / d - 1, 5) + 1) + b;
}

void tween_manager::on_create() {
    persistent = true;
    tween_store(game());
}

void tween_manager::on_begin_step() {
    tween_containers& store = tween_store(game());
    advance_tweens(store);
    advance_tasks(store);
}

void tween_manager::advance_tweens(tween_containers& store) {
    std::vector<std::string> keys;
    keys.reserve(store.tweens.size());
    for (const auto& [k, v] : store.tweens) keys.push_back(k);
    const bool paused = globals_of(game()).now_paused == 1;

    // Functions may make, replace or end tweens while the walk runs: each key is looked up
    // when it is reached, and the record is held so that a replacement cannot free it mid-call.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        auto it = store.tweens.find(*k);
        if (it == store.tweens.end()) continue;
        std::shared_ptr<tween_task_constructor> t = it->second;
        // Only this record leaves the map: a function that made a new tween under the same
        // key (a chained tween) keeps it.
        auto remove_this = [&] {
            auto now = store.tweens.find(*k);
            if (now != store.tweens.end() && now->second == t) store.tweens.erase(now);
        };
        if (t->is_paused == 1 && paused) continue;
        if (t->elapsedTime < t->duration) {
            t->elapsedTime += 1;
            double p = t->elapsedTime / t->duration;
            if (t->animCurve) p = t->animCurve->evaluate(p);
            const double value = t->startValue + (t->endValue - t->startValue) * p;
            if (rt::Instance* target = t->targetObj.get()) target->set(t->targetProp, value);
            if (t->step_function) {
                std::function<void()> fn = t->step_function;
                std::string error;
                if (!run_guarded(fn, &error)) remove_this();
            }
        } else {
            std::function<void()> fn = t->endFunction;
            std::string error;
            if (fn && !run_guarded(fn, &error)) sd(game(), error);
            remove_this();
        }
    }
}

void tween_manager::advance_tasks(tween_containers& store) {
    // Tasks made by a task land behind the walk and are first counted next frame.
    for (std::size_t i = store.tasks.size(); i-- > 0;) {
        if (i >= store.tasks.size()) continue;
        task_constructor& task = store.tasks[i];
        if (task.delay > 0) {
            task.delay -= 1;
            continue;
        }
        std::function<void()> fn = std::move(task.task_func);
        store.tasks.erase(store.tasks.begin() + static_cast<std::ptrdiff_t>(i));
        std::string error;
        if (fn && !run_guarded(fn, &error)) sd(game(), error);
    }
}
