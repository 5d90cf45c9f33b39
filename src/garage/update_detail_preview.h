// update_detail_preview: the fitted gun on the garage's car picture. Its picture is composed
// once from the gun art rows of the saved gun kind and level and drawn on the car's gun mount.
#pragma once

#include "runtime/kernel/game.h"

#include <string>

class update_detail_preview : public rt::Instance {
    RT_OBJECT(update_detail_preview, rt::Instance)
public:
    std::string update_detail_type = "machine_gun";
    double scale = 0.54;
    int previous_gun_sprite = -1;
    int rows_composed = 0;  // the art rows the picture was made of

    static void declare_fields(rt::Fields<update_detail_preview>& f);
    // 0: compose the picture and take the mount point.
    void on_user_event(int n) override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override;

    // The composed picture's size and reference point.
    static constexpr int picture_w = 261, picture_h = 175;
    static constexpr double ref_x = 113, ref_y = 160;
};
