// Lays out every sprite of the bundle (first frame, or a few frames of sheets) with its name,
// drawn by the game's renderer on the simulated clock, and saves the picture.
#include "app/app.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// on_create fixes the gui size, and on_gui_draw works the grid out from that size anew at each
// draw, so the class keeps no layout state of its own.
class showcase : public rt::Instance {
    RT_OBJECT(showcase, rt::Instance)
public:
    void on_create() override {
        if (rt::Graphics* g = game().service<rt::Graphics>()) g->set_gui_size(1280, 600);
    }
    void on_gui_draw() override {
        rt::Graphics* g = game().service<rt::Graphics>();
        if (!g) return;
        rt::Renderer& r = g->renderer();
        r.draw_rectangle(0, 0, g->gui_width(), g->gui_height(), 0xF3E6D8, 1, false);
        rt::Sprites& sprites = g->sprites();
        const double cell_w = 160, cell_h = 150;
        const int cols = static_cast<int>(g->gui_width() / cell_w);
        // Counts the cells filled rather than the sprites visited, so skipped sprites leave no
        // holes in the grid.
        int i = 0;
        g->font = g->fonts().find("font_1");
        g->halign = rt::HAlign::center;
        g->valign = rt::VAlign::top;
        g->colour = 0x3A2A24;
        for (int s = 0; s < sprites.count(); ++s) {
            const rt::Sprite* info = sprites.get(s);
            if (!info || info->placeholder) continue;
            // Rims come in five upgrade steps per kind: show the first of each.
            if (info->name.find("_level_") != std::string::npos &&
                info->name.find("_level_1_") == std::string::npos)
                continue;
            // The 1280-pixel gui gives 8 columns. Cell 10 is then column 2 of row 1, with its
            // centre at x = 400 and its top at y = 158.
            const double cx = (i % cols) * cell_w + cell_w / 2, cy = (i / cols) * cell_h + 8;
            // Shrinks a large sprite but never enlarges a small one: 320 x 100 gives min(1,
            // 140/320, 106/100) = 0.4375.
            const double fit = std::min({1.0, (cell_w - 20) / info->width, (cell_h - 44) / info->height});
            // A sheet shows its middle frame, rounded by integer division: 8 frames give frame 4.
            const double frame = info->frames.size() > 1 ? static_cast<double>(info->frames.size() / 2) : 0;
            // The sprite is placed by its origin, so these offsets centre the picture on cx and
            // put its top edge at cy wherever the origin lies.
            r.draw_sprite({s, frame, cx - (info->width / 2.0 - info->xorigin) * fit,
                           cy + info->yorigin * fit, fit, fit, 0, rt::c_white, 1});
            std::string label = info->name.rfind("spr_", 0) == 0 ? info->name.substr(4) : info->name;
            if (label.size() > 17) label = label.substr(0, 16) + "…";
            // The label starts 116 below cy, which clears the tallest picture (106) by 10.
            g->draw_text(cx, cy + cell_h - 34, label, -1, -1, 0.3, 0.3);
            ++i;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    return app::run_picture_room(argc, argv, {.usage_name = "asset_showcase", .bundle_dir = GAME_BUNDLE_DIR,
                                              .width = 1280, .height = 600, .room_name = "rm_showcase",
                                              .creation = [](rt::Game& g) { g.create<showcase>(); }});
}
