// Draws every frame of the jump and fire buttons' "down" skeletons in a row, with the sprite
// frames they stand for in the row above, at twice their race size, and saves the picture.
#include "app/app.h"
#include "runtime/anim/skeletons.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"

#include <cstdio>

namespace {

constexpr double race_scale = 0.7;  // the buttons' grown-in scale
constexpr double zoom = 1.3;

// Everything is drawn in on_gui_draw, and nothing appears unless both the graphics and the
// skeleton service exist.
class button_sheet : public rt::Instance {
    RT_OBJECT(button_sheet, rt::Instance)
public:
    void on_create() override {
        if (rt::Graphics* g = game().service<rt::Graphics>()) g->set_gui_size(1800, 1000);
    }
    void on_gui_draw() override {
        rt::Graphics* g = game().service<rt::Graphics>();
        rt::SkeletonSystem* sk = game().service<rt::SkeletonSystem>();
        if (!g || !sk) return;
        rt::Renderer& r = g->renderer();
        r.draw_rectangle(0, 0, g->gui_width(), g->gui_height(), 0x8FC25E, 1, false);
        // The frame count sets the columns for both the sprite and the skeleton, so column f shows
        // the same index in each.
        struct Row {
            const char* skeleton;
            const char* file;
            const char* sprite;
            int frames;
        };
        const Row rows[] = {{"jump_button", "skeletons/jump_button.json", "spr_jump_button_full", 9},
                            {"fire_button", "skeletons/fire_button.json", "spr_weapon_button_full", 8}};
        // Nine columns of 190 after a margin of 20 end at x = 1730, inside the 1800 set in
        // on_create; a tenth would run over.
        const double cell = 190;
        double y = 20;
        for (const Row& row : rows) {
            const int id = sk->load(row.skeleton, row.file);
            const int sprite = g->sprites().find(row.sprite);
            for (int f = 0; f < row.frames; ++f) {
                const double x = 20 + cell / 2 + f * cell;
                // The sprite is drawn at 0.7 * 1.3 = 0.91 and the skeleton below it at twice that,
                // 1.82.
                r.draw_sprite({sprite, static_cast<double>(f), x, y + cell, race_scale * zoom,
                               race_scale * zoom, 0, rt::c_white, 1});
                rt::SkeletonDrawDef at;
                at.x = x;
                // Positions count from the row's top: for the first row (y = 20) the sprite is
                // placed at y = 210 and the skeleton at 420.
                at.y = y + 2 * cell + 20;
                at.xscale = at.yscale = 2 * race_scale * zoom;
                sk->draw_frame(id, "down", "default", f, at);
            }
            // A row takes 2 * 190 + 60 = 440, so the second starts at y = 460 and its skeletons
            // are placed at 860, within the height of 1000.
            y += 2 * cell + 60;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    return app::run_picture_room(argc, argv, {.usage_name = "button_sheet", .bundle_dir = GAME_BUNDLE_DIR,
                                              .width = 1800, .height = 1000, .room_name = "rm_button_sheet",
                                              .creation = [](rt::Game& g) { g.create<button_sheet>(); }});
}
