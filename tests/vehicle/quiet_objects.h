// Objects of other parts of the game without their own behaviour: the race controls and the
// truck only read and write their fields.
#pragma once

#include "track/paralax_decor.h"
#include "track/race_shelter.h"
#include "track/track_generation.h"

class quiet_generation : public ::track_generation {
    RT_OBJECT(quiet_generation, ::track_generation)
public:
    void on_create() override {}
    void on_step() override {}
    void on_end_step() override {}
    void on_timer(int) override {}
    void on_user_event(int) override {}
    void on_draw_end() override {}
    void on_gui_draw_begin() override {}
    void on_gui_draw() override {}
    void on_gui_draw_end() override {}
    void on_room_end() override {}
};

class quiet_shelter : public ::race_shelter {
    RT_OBJECT(quiet_shelter, ::race_shelter)
public:
    void on_create() override {}
    void on_timer(int) override {}
    void on_step() override {}
    void on_draw_end() override {}
    void on_room_end() override {}
};

class quiet_decor : public ::paralax_decor {
    RT_OBJECT(quiet_decor, ::paralax_decor)
public:
    void on_create() override {}
    void on_timer(int) override {}
    void on_draw() override {}
};
