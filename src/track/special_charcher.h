// special_charcher: a citizen waiting by the road on a rescue level, crying for help from a
// positional sound. The truck picks it up by driving into it; its icon flies to the rescue
// panel and counts once it arrives.
#pragma once

#include "core/sound_manager.h"
#include "runtime/kernel/game.h"

class special_charcher : public rt::Instance {
    RT_OBJECT(special_charcher, rt::Instance)
public:
    rt::Value type_charcher = 0;
    double show_tip_arrow = 1;
    audio_object_emitter emitter;

    static void declare_fields(rt::Fields<special_charcher>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override { destroy(); }
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& c) override;

    // The rescue.
    void pickup_characher();
    int kind() const;

private:
    bool picked_ = false;
};

// The rescue panel's slot a rescue flies to: the count so far, at most the eighth.
double rescue_slot_x(double panel_x, double collected);
