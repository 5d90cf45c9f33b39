// big_black_ball: the tar ball the black drone throws. It flies straight on a course that
// leads the truck; on the truck's hull it sticks by a spring and swells (the truck loses drive
// and sags under it); loose, it falls and splashes into a black spot on the road.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/joint_def.h"

class big_black_ball : public rt::Instance {
    RT_OBJECT(big_black_ball, rt::Instance)
public:
    double max_speed = 40;  // px per step, whatever the frame rate
    double joint = -1;      // -1 loose, a joint while stuck (above 0), -2 spent
    double start_image_scale = 0.3, max_scale_up = 0.7, speed_up_scale = 0.006;
    double progress_up = 0;  // growth while stuck, 0 to 1; the truck reads it
    double find_road = 0;    // 1 once it falls freely
    double first_collided_on_ground = 0;
    double collided_n = 0;
    double vx = 0, vy = 0;  // the flight, px per step
    double aim_x = 0, aim_y = 0;  // the point its course leads to, for tests and the dump

    static void declare_fields(rt::Fields<big_black_ball>& f);

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

    bool stuck() const { return joint > 0; }
    // Lets go of the truck: the ball falls from here. Nothing for a loose or spent ball.
    void joint_delete();
    // The splash: a tar spot where it lies, and the ball goes.
    void destroy_ball();

private:
    rt::JointId joint_id = rt::no_joint;
    void stick_to(rt::Instance& truck);
};

// The tar spot a splashed ball leaves on the road (a decoration playing its skeleton).
rt::Instance* make_tar_spot(rt::Game& game, double x, double y, double ball_scale);
