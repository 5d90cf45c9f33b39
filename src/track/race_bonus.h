// race_bonus: a balloon that floats in the air. A touch on it, or the truck coming near, takes
// it: it flies into the truck and, by its picture, refills every gun or adds nitro.
// baks_bouncing_platform: a crate of coins that pays 500 when the truck touches it.
// No level places either; they come into a race only when something else puts them there.
#pragma once

#include "core/mt_obj.h"
#include "core/physics_helpers.h"

class race_bonus : public mtObj {
    RT_OBJECT(race_bonus, mtObj)
public:
    double fade_out = 0;
    double activated = 0;

    static void declare_fields(rt::Fields<race_bonus>& f);

    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override { take(); }
    void on_room_end() override { destroy(); }

    // Taken: the pickup sound, and the taking animation unless it runs already.
    void take();
    bool is_nitro() const;

private:
    void apply();
};

class baks_bouncing_platform : public rt::Instance {
    RT_OBJECT(baks_bouncing_platform, rt::Instance)
public:
    double is_erase = 1;
    main_fixture fix;  // static, the picture's box

    static void declare_fields(rt::Fields<baks_bouncing_platform>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_destroy() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& c) override;
};
