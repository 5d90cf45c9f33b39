// A gun mount that holds the place of the truck's gun until the guns themselves exist: it
// rides on its weld joint and keeps the parameters the truck hands it.
#pragma once

#include "runtime/kernel/game.h"

// The base of the gun family; the guns give it its behaviour. The HUD and the fire button look
// for it, so the mount counts as the truck's gun meanwhile (the race clock shows with it).
class gun_parent : public rt::Instance {
    RT_OBJECT(gun_parent, rt::Instance)
};

class gun_stand_in : public gun_parent {
    RT_OBJECT(gun_stand_in, gun_parent)
public:
    void on_create() override;
    void on_draw() override {}
};
