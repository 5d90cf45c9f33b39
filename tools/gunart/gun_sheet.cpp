// Draws the three guns at levels 0..5 as the truck composes them, headless with the game's
// renderer, and saves the picture: gun_sheet OUT.png
#include "app/app.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/graphics.h"
#include "vehicle/gun_art.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// Six levels across and three guns down make a sheet of 1440 by 570.
constexpr double cell_w = 240, cell_h = 190, scale = 0.8;

class gun_sheet : public rt::Instance {
    RT_OBJECT(gun_sheet, rt::Instance)
public:
    // Indexed by kind, then level. Built in on_create, drawn each frame and freed in on_room_end.
    std::array<std::array<gun_picture, 6>, 3> guns;
    // A gun that cannot be built is reported and the rest are still built.
    void on_create() override {
        if (rt::Graphics* g = game().service<rt::Graphics>()) g->set_gui_size(6 * cell_w, 3 * cell_h);
        for (int kind = 0; kind < 3; ++kind)
            for (int level = 0; level < 6; ++level)
                if (!guns[kind][level].build(game(), kind, level, scale))
                    std::fprintf(stderr, "gun %d level %d: nothing to draw\n", kind, level);
    }
    void on_gui_draw() override {
        rt::Graphics* g = game().service<rt::Graphics>();
        if (!g) return;
        rt::Renderer& r = g->renderer();
        r.draw_rectangle(0, 0, g->gui_width(), g->gui_height(), 0xF2C85E, 1, false);  // sky
        // draw_text takes its font, alignment and colour from this state. Left and top alignment
        // make the label's position its upper left corner.
        g->font = g->fonts().find("font_1");
        g->halign = rt::HAlign::left;
        g->valign = rt::VAlign::top;
        g->colour = 0x2E1A1F;
        for (int kind = 0; kind < 3; ++kind)
            for (int level = 0; level < 6; ++level) {
                // Levels run across and kinds down: kind 1 at level 2 has its cell at 480, 190,
                // its gun at 590, 350 and its label at 488, 196.
                const double x = level * cell_w, y = kind * cell_h;
                guns[kind][level].draw(r, x + 110, y + 160, 0, 0);
                g->draw_text(x + 8, y + 6, std::to_string(level), -1, -1, 0.4, 0.4);
            }
    }
    // The pictures are released explicitly, since free needs the game they were built with.
    void on_room_end() override {
        for (auto& row : guns)
            for (auto& p : row) p.free(game());
    }
};

}  // namespace

// The picture takes its size from the same constants as the GUI, so both change together.
int main(int argc, char** argv) {
    return app::run_picture_room(argc, argv, {.usage_name = "gun_sheet", .bundle_dir = GAME_BUNDLE_DIR,
                                              .width = static_cast<int>(6 * cell_w),
                                              .height = static_cast<int>(3 * cell_h), .room_name = "rm_gun_sheet",
                                              .creation = [](rt::Game& g) { g.create<gun_sheet>(); }});
}
