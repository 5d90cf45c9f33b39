// box_bonus: the round bonus badge on the road. The truck takes it by touching it (hull,
// wheel or raised shield), a gun or a rocket blast takes it too, and it gives ammunition,
// nitro, seconds on the clock or a repair that puts fallen panels back. It may hang under a
// parachute until the camera reaches it, and a tutorial box stops the race while the robot
// explains it (bonus_help.cpp).
#pragma once

#include "core/physics_helpers.h"
#include "runtime/kernel/game.h"

#include <functional>
#include <string>

class track_generation;

class box_bonus : public rt::Instance {
    RT_OBJECT(box_bonus, rt::Instance)
public:
    enum bonus_type { ammunition = 0, nitro = 1, extra_time = 2, repair = 3 };

    double bonus_type_n = 0;
    double time_add = 0;
    double with_parachute = 0;
    double start_land = 0;
    double is_need_help_robot = 0;
    double not_destroy = 0;
    double erase = 0;
    double destroy_with_rocket = 0;
    rt::Value rocket_destroy_pos = rt::Value::list();
    std::string layer_name;
    double sequance_layer_id = -1;
    double collision_group = 1;
    double density = 0.0004;
    // Where a hanging box is held while the world runs.
    double hang_x = 0, hang_y = 0;
    main_fixture fix;

    static void declare_fields(rt::Fields<box_bonus>& f);
    // The box of a "bonuses" entry; none for an entry the level check finds fault with, which
    // would give a bonus made of defaults.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& c) override;

    int type() const;
    bool body_made() const { return fix.fix_grnd_id != rt::no_fixture; }

private:
    void build_body();
    void land();
    void give_bonus();
    void remove_parachute();
};

// The robot's explanation of a tutorial box of that type, with the spotlight and the hand;
// the race stays stopped until it has been told.
void explain_bonus(rt::Game& game, box_bonus& box);

// The function that lets the machine gun destroy the tutorial box being explained; empty
// when no box is being explained.
struct bonus_help_state {
    std::function<void()> off_god_mode;
};
bonus_help_state& bonus_help_of(rt::Game& game);
