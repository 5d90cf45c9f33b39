// charachers_collect: the rescue panel at the top of the screen: one slot for each citizen of
// the level (3 to 8), filled as they are rescued, and an arrow at the screen's edge that points
// at the nearest citizen ahead when it is out of sight.
#pragma once

#include "runtime/kernel/game.h"

class charachers_collect : public rt::Instance {
    RT_OBJECT(charachers_collect, rt::Instance)
public:
    void on_create() override;
    void on_draw() override {}
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }

    // The panel's frame for that many citizens: frame + 3 slots.
    static int frame_for(double citizens);
    // How far the panel moves left from the middle so that it sits centred.
    static double centring_shift(int frame);

private:
    void draw_pointer();
};
