// Behaviour kept in a field: a function that is called with the instance owning the field, or
// nothing (then the owner's default behaviour runs). Functions that act on another instance
// capture its handle, so a handler outliving its target does nothing instead of crashing.
#pragma once

#include "runtime/kernel/ref.h"

#include <functional>
#include <utility>

namespace rt {

template <class Self = Instance>
class Handler {
public:
    Handler() = default;
    Handler(std::nullptr_t) {}
    template <class F>
        requires std::is_invocable_v<F, Self&>
    Handler(F f) : fn_(std::move(f)) {}  // NOLINT: handlers are assigned from lambdas

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Calls the function; returns false when the field holds nothing.
    bool operator()(Self& self) const {
        if (!fn_) return false;
        fn_(self);
        return true;
    }

private:
    std::function<void(Self&)> fn_;
};

// A handler that runs a method of `target` (through its handle), whoever owns the field.
template <class Self = Instance, class T>
Handler<Self> bind_method(const T* target, void (T::*method)()) {
    Ref<T> ref(target);
    return Handler<Self>([ref, method](Self&) {
        if (T* t = ref.get()) (t->*method)();
    });
}

}  // namespace rt
