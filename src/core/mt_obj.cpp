/*
 * Tests whether a point lies on an instance's current sprite and lets a press handler back out
 * when another finger is busy, judging by the holder numbers that mtPool keeps in mt_devId_p.
 */
#include "core/mt_obj.h"

#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"

void mtObj::declare_fields(rt::Fields<mtObj>& f) {
    f.add("mt_enable", &mtObj::mt_enable);
    f.add("mt_devId_p", &mtObj::mt_devId_p);
    f.add("mt_devId_r", &mtObj::mt_devId_r);
    f.add("mt_mouse_x", &mtObj::mt_mouse_x);
    f.add("mt_mouse_y", &mtObj::mt_mouse_y);
    f.add("mt_mouse_xprev", &mtObj::mt_mouse_xprev);
    f.add("mt_mouse_yprev", &mtObj::mt_mouse_yprev);
    f.add("mt_prec", &mtObj::mt_prec);
    f.add("mt_over", &mtObj::mt_over);
    f.add("mt_global", &mtObj::mt_global);
    f.add("mt_gui", &mtObj::mt_gui);
    f.add("mt_every_check", &mtObj::mt_every_check);
}

bool mtObj::mt_hit(double px, double py) const {
    rt::Graphics* gfx = game().service<rt::Graphics>();
    // With no graphics or no sprite there is nothing to hit, so such an instance cannot win a
    // press.
    if (!gfx || sprite_index < 0) return false;
    return gfx->sprites().point_hits(sprite_index, image_index, x, y, image_xscale, image_yscale,
                                     image_angle, px, py, mt_prec == 0);
}

bool mtObj::mt_guard_refuses() {
    bool other_holds = false;
    game().each<mtObj>([&](mtObj& o) {
        // Our own mt_devId_p is already set when the press handler runs, so counting ourselves
        // would refuse a lone finger.
        if (&o != this && !o.mt_global && o.mt_devId_p != -1) other_holds = true;
    });
    if (!other_holds) return false;
    mt_drop();
    return true;
}
