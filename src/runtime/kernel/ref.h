// Ref<T>: a handle to an instance. It never dangles: once the instance is gone (or when it
// refers to nothing) get() gives null, and with() does nothing.
#pragma once

#include "runtime/kernel/instance.h"

namespace rt {

Instance* find_instance(const Game* game, InstanceId id);

template <class T = Instance>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* inst) {  // NOLINT: implicit on purpose, refs are made from `this` everywhere
        if (inst) {
            game_ = &inst->game();
            id_ = inst->id();
        }
    }
    template <class U>
    Ref(const Ref<U>& o) : game_(o.game_), id_(o.id_) {}

    T* get() const {
        Instance* i = find_instance(game_, id_);
        if constexpr (std::is_same_v<T, Instance>) return i;
        else return (i && i->is<T>()) ? static_cast<T*>(i) : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool exists() const { return get() != nullptr; }
    InstanceId id() const { return id_; }
    void reset() { game_ = nullptr; id_ = no_instance; }

    template <class F>
    void with(F&& f) const {
        if (T* t = get()) f(*t);
    }

    bool operator==(const Ref& o) const { return id_ == o.id_; }

private:
    template <class U>
    friend class Ref;
    const Game* game_ = nullptr;
    InstanceId id_ = no_instance;
};

}  // namespace rt
