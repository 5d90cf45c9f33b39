// truckRace_: the player's truck. In the garage it is a placeholder box; the Start press
// builds it (user events 1, 2, 3 and 10) into a hull with wheels, panels and a gun, and from
// then on it drives, takes damage and publishes its state to the rest of the race.
#pragma once

#include "vehicle/car.h"

#include <array>
#include <vector>

class truckRace_ : public car_ {
    RT_OBJECT(truckRace_, car_)
public:
    rt::Ref<rt::Instance> gun;  // the fitted gun (a stand-in until the guns exist)
    rt::Ref<rt::Instance> finish_insatnce_id;
    double counter_vibration = 0;

    static void declare_fields(rt::Fields<truckRace_>& f);

    // What the brake pedal does to the motors each frame: `held` brakes and then reverses,
    // otherwise the truck drives forward towards its top speed.
    void pedal_motors(bool held);
    // Every existing wheel motor on at `speed` (the motor speed's unit: ground speed in pixels
    // per 30-fps frame times the ground factor), or every one off.
    void set_wheel_motors(bool on, double speed = 0);
    // A wheel joint from the hull to the wheel at (x, y), as the assembly makes them.
    rt::JointId make_wheel_joint(rt::Instance& wheel, double ax, double ay, double motor, double frequency);
    // Paints a hit decal on every panel near the room point.
    void draw_sprite_on_armor(double px, double py);
    // The wreck: every attached panel and every wheel is let go.
    void release_parts();

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_end_step() override;
    void on_gui_draw_end() override;
    void on_timer(int n) override;
    void on_user_event(int n) override;
    void on_draw() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
    void on_destroy() override;
    void on_key_press(int key) override;

    // The one-way bridge rays, fixed at creation (they do not turn with the hull).
    struct ray {
        double x0, y0, x1, y1;
    };
    std::vector<ray> lower_rays, upper_rays;

private:
    // Assembly (truck_assembly.cpp).
    void build_particle_systems();
    void build_hull();
    void build_upgrades_and_wheels();
    void build_panels_and_gun();
    void build_atlas();
    void paint_decal(car_parts& p, const decal& d, bool new_angle);
    // Driving (truck_driving.cpp).
    void nitro_push();
    void wheel_springs();
    void stuck_timer();
    void nitro_drain();
    void tar_ball_loads();
    void ground_contact();
    void air_time();
    void ramming();
    void one_way_bridges();
    void publish_state();
    rt::FixtureId placeholder_ = rt::no_fixture;
    rt::Matrix matrix_;
};
