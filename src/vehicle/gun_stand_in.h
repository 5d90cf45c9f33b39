// A gun mount that holds the place of the truck's gun until the guns themselves exist: it
// rides on its weld joint and keeps the parameters the truck hands it.
#pragma once

#include "runtime/kernel/game.h"

class gun_stand_in : public rt::Instance {
    RT_OBJECT(gun_stand_in, rt::Instance)
public:
    void on_create() override;
    void on_draw() override {}
};
