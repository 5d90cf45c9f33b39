// The developer keys live with the developer tools; main_controller runs them once a frame
// through this hook, which the tools fill when they register.
#pragma once

#include "runtime/kernel/game.h"

#include <functional>
#include <memory>

struct developer_keys_hook {
    std::function<void(rt::Game&)> run;
};

inline developer_keys_hook& developer_keys_hook_of(rt::Game& game) {
    if (auto* h = game.service<developer_keys_hook>()) return *h;
    return game.attach(std::make_unique<developer_keys_hook>());
}
