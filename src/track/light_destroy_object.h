// light_destroy_object: a light breakable body (a barn window or gate) that shatters as soon
// as the truck, a wheel or the shield touches it; others make one only to shatter their own
// picture at once. It pays no kill reward.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"
#include "runtime/physics/joint_def.h"

#include <array>
#include <vector>

struct prop_part;

class light_destroy_object : public rt::Instance {
    RT_OBJECT(light_destroy_object, rt::Instance)
public:
    const std::vector<prop_part>* box_parts = nullptr;
    double erase = 0;
    double collision_group = 1;
    double density = 0.0004;
    rt::JointId joint = rt::no_joint;
    double destroy_with_rocket = 0;
    std::array<double, 2> rocket_destroy_pos{0, 0};
    double rocket_destroy_impulse_coef = 1;
    rt::Ref<> id_destroy;
    double fast_destroy = 0;

    static void declare_fields(rt::Fields<light_destroy_object>& f);

    // 0: builds the body and reads the pieces.
    void on_user_event(int n) override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
    void on_destroy() override;
    void on_room_end() override;
};

// The break sound of a light breakable's sprite.
const char* light_break_sound(std::string_view sprite);
