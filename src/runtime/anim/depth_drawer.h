// A hidden instance that lets a facility draw at a depth among the instances: particle
// systems drawn automatically, run-time layers. Persistent, so it survives room changes; its
// owner makes it again when a game restart removed it.
#pragma once

#include "runtime/kernel/game.h"

#include <functional>

namespace rt {

class rt_depth_drawer : public Instance {
    RT_OBJECT(rt_depth_drawer, Instance)
public:
    std::function<void()> draw;
    void on_create() override { persistent = true; }
    void on_draw() override {
        if (draw) draw();
    }
};

// Keeps one drawer alive at the given depth, making it when missing; returns it.
inline rt_depth_drawer* keep_depth_drawer(Game& game, Ref<rt_depth_drawer>& ref, double depth,
                                          std::function<void()> draw) {
    rt_depth_drawer* d = ref.get();
    if (!d) {
        d = game.create<rt_depth_drawer>(0, 0, depth);
        d->draw = std::move(draw);
        ref = d;
    }
    d->depth = depth;
    return d;
}

inline void drop_depth_drawer(Ref<rt_depth_drawer>& ref) {
    if (rt_depth_drawer* d = ref.get()) d->destroy();
    ref.reset();
}

}  // namespace rt
