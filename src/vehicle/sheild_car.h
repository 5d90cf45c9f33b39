// sheild_car: the energy shield of cars 3 and 4. One body per race that follows the truck and
// takes part in physics only while the shield is up: it smashes obstacles and robots it
// touches, and hits on it (obstacle contacts here, enemy shots elsewhere) make ripples.
#pragma once

#include "runtime/kernel/game.h"

#include <array>
#include <vector>

class sheild_car : public rt::Instance {
    RT_OBJECT(sheild_car, rt::Instance)
public:
    static constexpr std::size_t max_impulses = 10;
    double scale = 0.65;
    double scale_sprite_x = 0.8, scale_sprite_y = 0.8;
    double collision_group = 0;
    // Live ripples, oldest first: offset x / 1000, offset y / 1000 (in the shield's turning
    // frame), age.
    std::vector<std::array<double, 3>> list_impulces;

    static void declare_fields(rt::Fields<sheild_car>& f);

    void on_create() override;
    void on_user_event(int n) override;
    void on_end_step() override;
    void on_draw() override;
    void on_key_press(int key) override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

    // A ripple at the room point; false when 10 are live already.
    bool add_impulse(double px, double py);
    // Three numbers per live ripple, oldest first: world x / 1000, world y / 1000, age.
    std::vector<float> get_arr_impulses() const;

private:
    // Where the body is and how it is turned (physics sense); the instance's place without one.
    struct body_pose {
        double x, y, rotation;
    };
    body_pose pose() const;
};

// Raises the shield as the shield button does: the truck's counter to its full time, the
// flag up and the body put at the truck.
void raise_sheild(rt::Game& game);
