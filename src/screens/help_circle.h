// help_circle: the spotlight. The whole screen darkens except a softly pulsing circle about a
// GUI point, which may follow an instance in the room. A new spotlight fades the old ones out.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <vector>

class help_circle : public rt::Instance {
    RT_OBJECT(help_circle, rt::Instance)
public:
    enum circle_state { nothing, circle_narrow_down, idle_circle, destroying };

    std::array<double, 2> circle_position{0, 0};
    double min_radius = 0, circle_radius_start = 0, circle_radius = 0;
    double alpha_draw_c = 0.5;
    double alpha = 0;
    double curv_pos = 0;
    double curv_pos_start = 0;
    rt::Ref<> object_for_pursuit_id;
    int state = nothing;

    static void declare_fields(rt::Fields<help_circle>& f);
    void on_step() override;
    void on_gui_draw_end() override;

    // Where it draws, in GUI pixels (left, top, right, bottom): the square about the circle
    // that the soft-edged shader fills, and the even dark around it.
    struct spotlight_parts {
        std::array<double, 4> inner{};
        std::vector<std::array<double, 4>> flat;
    };
    spotlight_parts parts() const;

private:
    void pulse();
};

// Every spotlight there is starts fading; the new one fades in at the GUI point.
help_circle* set_help_circle(rt::Game& game, std::array<double, 2> gui_point, double darkness, double radius,
                             rt::Instance* follow = nullptr);
