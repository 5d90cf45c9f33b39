// blur_area_draw: the persistent owner of the dimmed backdrop, the picture of the frame drawn
// so far, darkened, behind overlays and windows. Callers keep it to once a frame through
// draw_dimmed_backdrop.
#pragma once

#include "runtime/kernel/game.h"

struct backdrop_def {
    int surface = -1;
    double x = 0, y = 0, width = 0, height = 0;
    double tune_a = 0.08, tune_b = 0.5, tune_c = 0;  // kept for callers; no effect
    int tint = 0xFFFFFF;
    double last = 1;  // no effect
};

class blur_area_draw : public rt::Instance {
    RT_OBJECT(blur_area_draw, rt::Instance)
public:
    int blur_gaussian_size_radius = -1;  // the "size_radius" uniform of shd_blur_gaussian
    int _surf_ping = -1, _surf_pong = -1, _surf_full = -1;
    double _downscale = 0;

    static void declare_fields(rt::Fields<blur_area_draw>& f);

    void on_create() override;
    void on_room_end() override { clear_object(); }

    // The surface stretched over (0, 0)-(width, height), tinted, blending off.
    void draw_area(const backdrop_def& d);
    // Blurs the source through the target and back.
    void blur_shader_draw(int source, int target, double a, double b, double c);
    void clear_object();
};

// The whole GUI layer shows the frame so far with every channel times 150 / 255, unless the
// backdrop was drawn already this frame (or the application surface is gone). True when drawn.
bool draw_dimmed_backdrop(rt::Game& game);
// The same without the once-a-frame test (the frame-rate benchmark's screen).
void draw_dimmed_backdrop_always(rt::Game& game);
