// help_hand: a pointing hand that taps one point or drags along several, after an optional
// wait, once or again every 5 seconds, optionally showing or carrying an instance while it
// drags. set_help makes one; the race buttons and the Start button remove them.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <vector>

class help_hand : public rt::Instance {
    RT_OBJECT(help_hand, rt::Instance)
public:
    std::vector<std::array<double, 2>> point_array;
    double targ_point = 0;
    double timeout = 0;
    double help_repeat = 0;
    double repeat_timer = 150;
    rt::Ref<> target;
    double draw = 0;
    double move = 0;
    double help_gui = 0;
    double show = 1, hide = 0, click = 0, drag = 0;
    double scale = 1;
    double curv_pos = 0, curv_pos_2 = 0;
    std::array<double, 2> start_point{0, 0};
    std::array<double, 2> draw_anchor{0, 0};

    static void declare_fields(rt::Fields<help_hand>& f);
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_gui_draw_end() override;

    // Chainable set-up after set_help.
    help_hand* help_in_GUI() {
        help_gui = 1;
        return this;
    }
    help_hand* set_timeout(double frames) {
        timeout = frames;
        return this;
    }
    void set_angle(double degrees) { image_angle = degrees; }

private:
    double press_curve(double pos) const;
    double move_curve(double pos) const;
    void paint(bool gui);
};

// A hand at the points ([x, y], or a list of [x, y]); null, with a line in the debug log, when
// the points are unusable. Without any argument it only logs.
help_hand* set_help(rt::Game& game);
help_hand* set_help(rt::Game& game, const rt::Value& points, bool replace = false, double timeout = 0,
                    bool repeat = false, rt::Instance* target = nullptr, bool draw = false, bool move = false);
// Destroys every hand.
void remove_help(rt::Game& game);
