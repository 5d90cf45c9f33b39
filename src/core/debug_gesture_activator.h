// The hidden debug-mode switch. It lives for the whole run; its gesture and password prompt
// come with the developer tools.
#pragma once

#include "runtime/kernel/game.h"

class debug_gesture_activator : public rt::Instance {
    RT_OBJECT(debug_gesture_activator, rt::Instance)
public:
    void on_create() override { persistent = true; }
};
