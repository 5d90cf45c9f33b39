// surfaces_controller: the persistent owner of the text-surface atlas. Its creation makes the
// page list empty; at every room end the first page is cleared and the others freed, so the
// next room starts with one empty page.
#pragma once

#include "core/surface_rectangle_packing.h"
#include "runtime/kernel/game.h"

class surfaces_controller : public rt::Instance {
    RT_OBJECT(surfaces_controller, rt::Instance)
public:
    void on_create() override;
    void on_room_end() override;
};
