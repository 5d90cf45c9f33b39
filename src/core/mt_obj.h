// mtObj: the base of everything that takes touches. No instance reads the touch screen itself:
// the persistent mtPool decides which instance a finger belongs to, keeps these fields current
// and performs the four touch events below.
#pragma once

#include "runtime/kernel/game.h"

class mtObj : public rt::Instance {
    RT_OBJECT(mtObj, rt::Instance)
public:
    bool mt_enable = true;  // false: takes no touches and drops any finger it holds
    int mt_devId_p = -1;    // the device whose finger holds the instance; -1 none
    int mt_devId_r = -1;    // the last release seen as a global receiver
    double mt_mouse_x = 0, mt_mouse_y = 0;  // the finger, in GUI or room coordinates per mt_gui
    double mt_mouse_xprev = 0, mt_mouse_yprev = 0;
    int mt_prec = 0;          // hit test: 0 bounding box, 1 exact mask
    bool mt_over = false;     // the holding finger is over the instance
    bool mt_global = false;   // told of every press and release anywhere
    bool mt_gui = false;      // placed (and hit-tested) in GUI coordinates
    bool mt_every_check = false;  // a finger that slides on takes it without a press

    static void declare_fields(rt::Fields<mtObj>& f);

    // Touch events. Other code performs them too, to simulate a tap or a release.
    virtual void on_touch_pressed() {}
    virtual void on_touch_released_over() {}
    virtual void on_touch_global_press() {}
    virtual void on_touch_released() {}

    // Does the point (GUI or room coordinates, as the instance lives) lie on it?
    bool mt_hit(double px, double py) const;
    // Drops the holding finger without any event.
    void mt_drop() {
        mt_devId_p = -1;
        mt_over = false;
    }
    // The multi-touch guard, for the start of a touch pressed event: when another touchable
    // instance that is not a global receiver holds a finger, drop our own and answer true (the
    // caller then returns at once, its base's press handling included).
    bool mt_guard_refuses();
};
