// mtPool: the one touch dispatcher. Once per frame, in its begin step, it reads the four touch
// devices, hit-tests them against every mtObj and performs their touch events; it applies the
// modal filter `list_only_pressed` and hands the back key to the instances that track it.
#pragma once

#include "runtime/kernel/game.h"

#include <array>

class mtObj;

class mtPool : public rt::Instance {
    RT_OBJECT(mtPool, rt::Instance)
public:
    static constexpr int devices = 4;
    // Five entries each: devices 0 to 3 and one that is never written.
    using DeviceArray = std::array<double, 5>;

    bool enable = true;         // false: every touch is swallowed, nothing is delivered
    bool mt_singleMode = true;  // one finger at a time; back to true at every room start
    bool track_back_key = false;
    DeviceArray devices_mouse_pos_x{}, devices_mouse_pos_y{};
    DeviceArray devices_mouse_pos_gui_x{}, devices_mouse_pos_gui_y{};
    DeviceArray mt_left_pressed{}, mt_left_released{}, device_mouse_now_pressed{};

    static void declare_fields(rt::Fields<mtPool>& f);

    void on_create() override;
    void on_begin_step() override;
    void on_room_start() override { mt_singleMode = true; }

private:
    void visit(mtObj& o, bool filter_on, bool single);
    void take_press(mtObj& o, int d, bool gui);
    // Lift of the holding finger: released over (when on it), released, then the finger is
    // dropped. False when a handler destroyed the instance.
    bool deliver_release(mtObj& o, int d, bool hit);
    double pos_x(int d, bool gui) const;
    double pos_y(int d, bool gui) const;

    bool presses_off_ = false;  // a modal text prompt takes this frame's presses
    struct Winner {
        rt::Ref<mtObj> inst;
        double depth = 4294967296.0;
        int device = -1;
        bool gui = false;
    } best_;
};

// Every touchable instance but `spare` drops its finger; no event is performed.
void release_all_devices(rt::Game& game, const rt::Instance* spare = nullptr);

// The modal filter: while the list holds anything, only listed instances take presses.
void only_pressed_add(rt::Game& game, const rt::Instance& inst);
void only_pressed_remove(rt::Game& game, const rt::Instance& inst);
void only_pressed_clear(rt::Game& game);
bool only_pressed_contains(rt::Game& game, const rt::Instance& inst);
