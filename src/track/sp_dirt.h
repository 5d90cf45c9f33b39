// sp_dirt: a mud patch lying on the road, a picture with a sensor box over it. The truck's
// wheels look for it by overlap and are slowed hard while they are in it.
#pragma once

#include "core/physics_helpers.h"
#include "runtime/kernel/game.h"

class track_generation;

class sp_dirt : public rt::Instance {
    RT_OBJECT(sp_dirt, rt::Instance)
public:
    double type_dirt = 0;  // picture number minus 1
    double angle = 0;
    double collision_group = -3;
    double density = 0;
    double erase = 0;
    main_fixture fix;

    static void declare_fields(rt::Fields<sp_dirt>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
};
