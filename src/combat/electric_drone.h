// electric_drone: the drone that zaps the truck with lightning. It flies and dies as the small
// drone does; with the truck in the cone under it, each drawn frame may strike a panel with a
// bolt that takes a little health, unless the shield is up.
#pragma once

#include "combat/drone.h"

#include <array>
#include <vector>

class electric_drone : public drone {
    RT_OBJECT(electric_drone, drone)
public:
    std::array<double, 2> pos_gun{-2, 21};
    std::vector<std::array<double, 2>> lightning_draw_list;

    void on_create() override;
    void on_draw() override;
    void on_destroy() override;

    rt::PhysPoint calculate_point_move_beyond() const override;
    // The damage of one zap now: the truck's armour, per frame so a second costs the same at
    // any frame rate.
    double zap_damage() const;
    // One try at a zap (a drawn frame with the truck in the cone).
    void select_part_and_shot() override;

protected:
    const char* icon() const override { return "spr_electric_drone"; }
    const char* body_sprite() const override { return "spr_electric_drone"; }
    const char* hum() const override { return "snd_drone_heavy_hum"; }
    double hum_reach() const override { return 2200; }
    double body_radius() const override { return 38; }
    bool pays_when_fleeing() const override { return true; }
    void aim_at(rt::Instance& truck) override;
};
