// paralax_decor: one piece of the race room's backdrop (the sky, a hill, the mountain, a
// cloud). Pieces live in view-centred coordinates scaled by the camera's zoom, shift against
// the view by a share of the truck's travel, and rows of hills and clouds wrap round to the
// right once they have scrolled far enough out on the left.
#pragma once

#include "runtime/kernel/game.h"

class paralax_decor : public rt::Instance {
    RT_OBJECT(paralax_decor, rt::Instance)
public:
    // Written by the camera every end step.
    double shftx = 0, shfty = 0;
    double camera_zoom_val = 1;
    double lock_paralax = 0;

    double dep = 1;  // shifts by (1 - dep) of the truck's x; 1 stays fixed in the view
    double is_bg = 0;
    double is_cloud = 0;
    double cloud_shift_x = 0;
    double prev_pos_car_x = 0;
    double inst_n = 0;
    // Three lists of sprite numbers: far hills, near hills, clouds.
    rt::Value moving_groups = rt::Value::list();
    // The place in view-centred coordinates; recycling moves sx.
    double sx = 0, sy = 0;

    static void declare_fields(rt::Fields<paralax_decor>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override;

    // The index in moving_groups of the group this piece's sprite is in, or -1.
    int group_of_sprite() const;
    // Room x of the piece's bounding-box edges at its current place and scale.
    double bbox_left_x() const;
    double bbox_right_x() const;

    // A hill's place and zoom for this frame (the same however often it is asked).
    void place_hill();

private:
    void recycle();
};

// The backdrop of the race room, built once at set-up: the sky, six far hills, four near
// hills, the mountain and four clouds, at depths counted from `depth`.
void create_scenery(rt::Game& game, double depth);

// Off: every piece fills its whole picture, even where the hills or the ground in front will
// cover it (for comparing pictures). On by default.
void set_backdrop_cover(bool on);

// Sprite names of the backdrop.
inline constexpr const char* far_hill_sprites[] = {"spr_far_hill_1", "spr_far_hill_2", "spr_far_hill_3"};
inline constexpr const char* near_hill_sprites[] = {"spr_near_hill_1", "spr_near_hill_2"};
inline constexpr const char* cloud_sprites[] = {"spr_cloud_1", "spr_cloud_2"};
