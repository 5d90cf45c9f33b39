// rider_run: the driver thrown out of the wrecked truck. He picks himself up, turns left and
// walks off; his walk (or his leaving the view) opens the end screen of the wreck.
#pragma once

#include "runtime/kernel/game.h"

#include <string>

class rider_run : public rt::Instance {
    RT_OBJECT(rider_run, rt::Instance)
public:
    double scale = 0.27;
    double speed_walk = 0;
    double time_wait = 0;
    double end_screen_created = 0;
    std::string animation;  // "action_0", "action_0_1" or "walk" once started

    static void declare_fields(rt::Fields<rider_run>& f);
    // Opens the end screen once (the first call counts even when one is already open).
    void create_end_screen();

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_animation_end() override;
    void on_destroy() override;
    void on_draw() override;

private:
    void start_animation(const std::string& name);
    double frames_left_ = 0;  // without a skeleton, each animation lasts its nominal length
    double life_ = 0;
};
