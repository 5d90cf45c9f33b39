// race_shelter: the finish shelter at the end of a level. Its back is drawn at its depth, its
// front and the level number over everything else, so the truck drives into it.
#pragma once

#include "runtime/kernel/game.h"

class track_generation;

class race_shelter : public rt::Instance {
    RT_OBJECT(race_shelter, rt::Instance)
public:
    // One record [x, y, digit, scale] per digit of the level number.
    rt::Value list_draw_numbers = rt::Value::list();

    static void declare_fields(rt::Fields<race_shelter>& f);
    // The object of a level entry of its kind.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_draw_end() override;
    void on_room_end() override;

    // Lays out the digits of the level number for the digit sprite's frame size w x h.
    static rt::Value layout_digits(double x, double y, double level, double w, double h);
};
