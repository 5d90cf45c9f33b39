// What the guns know of their targets: where a target's body is, and the scan over the target
// kinds in their order (where a picture lies and how far two are apart: track/instance_box.h).
#pragma once

#include "combat/gun_parent.h"
#include "track/instance_box.h"
#include "vehicle/race_lookup.h"

// The instance's physics position (its position without a body).
rt::PhysPoint phy_pos(rt::Game& game, const rt::Instance& inst);

// Index of the instance's kind in the scan order, -1 when it is no target.
int target_kind_of(const rt::Instance& inst);
inline bool is_drone_kind(int k) { return k >= 4 && k <= 6; }
inline constexpr int kind_helicopter = 0, kind_helicopter_lasers = 1, kind_bomb = 2, kind_robot = 3,
                     kind_obstacle = 7, kind_box_bonus = 8;

// Visits every target in scan order: kinds in order, each kind's instances in creation order
// (or from the last to the first); `f(inst, kind)` answers false to stop the scan.
template <class F>
void scan_targets(rt::Game& game, F&& f, bool last_first = false) {
    std::vector<rt::Instance*> of_kind;
    for (int k = 0; k < static_cast<int>(gun_target_kinds.size()); ++k) {
        of_kind.clear();
        race::each_of(game, gun_target_kinds[static_cast<std::size_t>(k)], [&](rt::Instance& i) {
            if (target_kind_of(i) == k) of_kind.push_back(&i);
        });
        if (last_first) std::reverse(of_kind.begin(), of_kind.end());
        for (rt::Instance* i : of_kind)
            if (i->alive() && !f(*i, k)) return;
    }
}

// Calls a drone's `destroy` (sets `destroying`, then destroys it).
void destroy_drone(rt::Instance& drone);
// A horizontal push at the body's position 15 px up of 2 to 4 times its mass.
void push_obstacle(rt::Game& game, rt::Instance& obstacle);
// Marks an obstacle to explode when it breaks, from the blast at (x, y).
void blast_obstacle_at(rt::Instance& obstacle, double x, double y);
