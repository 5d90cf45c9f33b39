// obstacle: a destructible thing on the road (barrier, wall, crate, barrel, gas barrel, gun
// tower base). The truck rams it, guns shoot it, blasts push it; every truck contact costs it
// health and may cost the truck health in the share its class gives. At no health it breaks:
// it may explode, sounds its material, pays a kill reward and falls apart into debris. The
// tower bases are static, wobble when hit and carry their four jointed tower pieces.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct prop_part;
class track_generation;

class obstacle : public rt::Instance {
    RT_OBJECT(obstacle, rt::Instance)
public:
    double erase = 0;
    double current_box_health = 1;
    double start_box_health = 1;
    double coef_destroying = 1;
    double obstacle_type_n = 1;
    double is_static = 0;
    double static_obstacle_type = -1;
    double frict = 1.2;
    double start_angle = 0;
    double wiggle_coef = 0;
    double prev_direction = 0;
    double last_hit_snd = 0;
    std::deque<std::array<double, 3>> list_box_speed{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    std::vector<rt::Ref<>> list_delete_phy_parts;
    const std::vector<prop_part>* part = nullptr;
    double destroy_with_rocket = 0;
    std::array<double, 2> rocket_destroy_pos{0, 0};
    double fire_draw = 0;
    std::vector<std::array<double, 2>> array_points_fire;
    double val_black_sprite = 1;
    double rect_width = 20, rect_height = 5;
    std::string sprite_name;

    static void declare_fields(rt::Fields<obstacle>& f);
    // An "obstacles" entry: the obstacle set up by its sprite, counted for the stars.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void set_sprite(std::string_view name);

    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_timer(int n) override;
    // 0: the body, the tower and the fire points; 1: the class.
    void on_user_event(int n) override;
    void on_draw() override;
    void on_draw_end() override;
    void on_destroy() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

    // The truck's share of a contact (before the shield), given the impact value.
    double truck_share(double s, double health_before, bool from_above) const;
    // The truck came down on it from above: the direction from this obstacle's previous
    // position to the truck's nearer edge at its previous height.
    bool truck_from_above(const rt::Instance& truck) const;

private:
    void build_body();
    void build_tower();
    void set_class();
    void truck_contact(rt::Instance& truck);
    void explode();
    void draw_burning();
};

// What the truck's obstacle contacts do to enemies clinging to it: the robot and the tar
// balls hook in here once they exist.
struct obstacle_contact_hooks {
    // A static obstacle hit hard (overload above 30): the truck's oldest x speed, over 4.
    std::vector<std::function<void(double speed_x)>> hard_hit;
    // Every truck contact, with its impact value.
    std::vector<std::function<void(double impact)>> contact;
};
obstacle_contact_hooks& obstacle_hooks(rt::Game& game);
