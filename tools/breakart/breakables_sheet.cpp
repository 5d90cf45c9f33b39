// Draws every breakable as the race shows it (with the truck for scale and the gun towers'
// pieces mounted), then the same pictures pulled apart along the break-apart table, then the
// explosion's two animations, the electro fire, the health bar and the muzzle flash; headless
// with the game's renderer: breakables_sheet OUT.png
#include "app/app.h"
#include "garage/car_tables.h"
#include "runtime/anim/skeletons.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"
#include "track/break_apart_table.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Drawing coordinates are in these units whatever the window's size; main opens the window at 7/10
// of them, 1400 by 2275.
constexpr int sheet_w = 2000, sheet_h = 3250;
constexpr double race_scale = 0.54;

// Drawn in this order, left to right, wrapping to a new row when the next one does not fit.
const char* const breakables[] = {
    "spr_barrier_1_lvl_1", "spr_barrier_1_lvl_2", "spr_barrier_1_lvl_3", "spr_barrier_1_lvl_4", "spr_barrier_1_lvl_7",
    "spr_barrier_1_lvl_9", "spr_barrier_1_lvl_5", "spr_aexample_gas_barrel_1", "spr_aexample_gas_barrel_2",
    "spr_barrier_full_1", "spr_barrier_1_lvl_6", "spr_barrier_1_lvl_8", "spr_barrier_2_lvl_3", "spr_barrier_2_lvl_1",
    "spr_barrier_2_lvl_2", "spr_aexample_gas_barrel_3", "spr_barrier_3_lvl_1", "spr_aexample_horizontal_metall_box_3",
    "spr_aexample_horizontal_stone_box_4", "spr_aexample_horizontal_wooden_box_2", "spr_aexample_iron_barrel_1",
    "spr_aexample_iron_barrel_2", "spr_aexample_iron_box", "spr_aexample_metal_barrel_2", "spr_aexample_plastic_box",
    "spr_aexample_makeshift_barrier_2", "aexample_makeshift_barrier_1", "spr_aexample_metal_barrel_3",
    "spr_aexample_stone_wall", "spr_aexample_stone_wall_2", "spr_aexample_stone_wall_3", "spr_barrier_3_lvl_2",
    "spr_tower_base_1", "spr_tower_base_2", "spr_tower_base_3", "spr_tower_base_4", "spr_helicopter",
    "spr_enemy_robot_anim", "spr_second_floor_window_back_full", "spr_second_floor_window_front_full",
    "spr_gates_first", "spr_gates_second",
};

// The pieces each tower base carries, back to front, as the obstacle mounts them.
struct mounted {
    const char* base;
    const char* piece;
    // Offset from the base's origin in unscaled sprite pixels. It also decides the layer: a y
    // below -100 is drawn behind the base, the rest in front.
    double x, y;
};
// Within a layer the table's order is the drawing order. For spr_tower_base_1 the rows at -170 and
// -116 go behind the base, then those at 28 and -18 go over it.
const mounted tower_rows[] = {
    {"spr_tower_base_1", "spr_barrier_full_2", -30, -170}, {"spr_tower_base_1", "spr_tower_base_1_piece", 7, -116},
    {"spr_tower_base_1", "spr_extra_weapon_1", 66, 28},     {"spr_tower_base_1", "spr_extra_weapon_2", -37, -18},
    {"spr_tower_base_2", "spr_main_weapon_1", 20, -176},    {"spr_tower_base_2", "spr_tower_base_2_piece", -7, -125},
    {"spr_tower_base_2", "spr_extra_weapon_2_detail_1", 20, -55},
    {"spr_tower_base_2", "spr_extra_weapon_1_detail_1", -71, -24},
    {"spr_tower_base_3", "spr_tower_weapon_full", 5, -155}, {"spr_tower_base_3", "spr_tower_base_3_piece", 51, -13},
    {"spr_tower_base_3", "spr_extra_weapon_1_detail_1787", -64, -36},
    {"spr_tower_base_3", "spr_extra_weapon_2_detail_1789", 9, 4},
    {"spr_tower_base_4", "spr_tower_weapon", -14, -209},    {"spr_tower_base_4", "spr_tower_base_4_piece", 12, -135},
    {"spr_tower_base_4", "spr_extra_weapon_1_detail_1820", 50, -62},
    {"spr_tower_base_4", "spr_extra_weapon_2_detail_1822", 51, -2},
};

// Matches by part of the name, so a new breakable with "window" or "gates" in it will be drawn at
// full scale instead of race_scale.
bool is_barn_piece(const std::string& name) {
    return name.find("window") != std::string::npos || name.find("gates") != std::string::npos;
}

class breakables_sheet : public rt::Instance {
    RT_OBJECT(breakables_sheet, rt::Instance)
public:
    void on_create() override {
        if (rt::Graphics* g = game().service<rt::Graphics>()) g->set_gui_size(sheet_w, sheet_h);
    }

    void on_gui_draw() override {
        rt::Graphics* g = game().service<rt::Graphics>();
        rt::SkeletonSystem* sk = game().service<rt::SkeletonSystem>();
        if (!g) return;
        rt::Renderer& r = g->renderer();
        rt::Sprites& sprites = g->sprites();
        r.draw_rectangle(0, 0, sheet_w, sheet_h, 0xF2C85E, 1, false);  // sky (blue in the high byte)
        g->font = g->fonts().find("font_1");
        g->halign = rt::HAlign::left;
        g->valign = rt::VAlign::top;
        g->colour = 0x2E1A1F;

        // One sprite at (x, ground) standing on the ground line; returns its drawn width.
        auto stand = [&](const std::string& name, double x, double ground, double scale, double spread) {
            const int s = sprites.find(name);
            const rt::Sprite* info = s >= 0 ? sprites.get(s) : nullptr;
            if (!info) {
                std::fprintf(stderr, "%s: not in the bundle\n", name.c_str());
                return 60.0;
            }
            // Despite its name, left is the x of the sprite's origin. The y is chosen so that the
            // bottom edge meets the ground: with height 200, yorigin 100, scale 0.54 and ground
            // 1000, the origin goes to 946 and the bottom lands on 1000.
            const double left = x + info->xorigin * scale, oy = ground - (info->height - info->yorigin) * scale;
            // No parts are asked for when spread is 0, and a null table for the name falls through
            // to drawing the breakable whole.
            const std::vector<prop_part>* parts = spread > 0 ? get_prop_parts(game(), name) : nullptr;
            if (parts) {
                for (const prop_part& p : *parts) {
                    const int ps = sprites.find(p.sprite);
                    // Only the offset is multiplied by spread, not the size, so gaps open between
                    // the parts. At scale 0.33 and spread 1.4 a part 100 pixels out moves from 33
                    // to about 46.
                    r.draw_sprite({ps, 0, left + p.x * scale * spread, oy + p.y * scale * spread, scale, scale, 0, rt::c_white, 1});
                }
            } else {
                for (const mounted& m : tower_rows)
                    if (name == m.base && m.y < -100)
                        r.draw_sprite({sprites.find(m.piece), 0, left + m.x * scale, oy + m.y * scale, scale, scale, 0, rt::c_white, 1});
                r.draw_sprite({s, 0, left, oy, scale, scale, 0, rt::c_white, 1});
                for (const mounted& m : tower_rows)
                    if (name == m.base && m.y >= -100)
                        r.draw_sprite({sprites.find(m.piece), 0, left + m.x * scale, oy + m.y * scale, scale, scale, 0, rt::c_white, 1});
            }
            return info->width * scale * (spread > 0 ? spread : 1);
        };

        // Leaves the top of the sheet free for the effects, which are drawn last but placed above
        // this line.
        double y = 880;
        // Whole, then pulled apart (smaller, so the spread pieces fit).
        for (const auto& [shrink, spread, row_h] : {std::tuple{1.0, 0.0, 290.0}, std::tuple{0.62, 1.4, 210.0}}) {
            double x = 20, ground = y + row_h - 30;
            // Finishes the current row: lays the strip under its ground line, then moves down. It
            // has to run once more after the last breakable, or that row would get no road.
            auto next_row = [&] {
                r.draw_rectangle(0, ground, sheet_w, ground + 14, 0x5A4E4A, 1, false);  // asphalt
                x = 20;
                ground += row_h;
            };
            if (spread == 0) {
                // The truck for scale.
                for (const body_row& b : body_car_with_lvl(game(), 1))
                    r.draw_sprite({sprites.find(b.sprite), 0, x + 160 + b.x * race_scale, ground - 40 + b.y * race_scale,
                                   race_scale, race_scale, 0, rt::c_white, 1});
                x += 340;
            }
            for (const char* name : breakables) {
                // In the second pass this is 0.54 * 0.62, about 0.33, for ordinary breakables and
                // 0.62 for barn pieces.
                const double scale = (is_barn_piece(name) ? 1.0 : race_scale) * shrink;
                const int s = sprites.find(name);
                // The width is needed before drawing, to decide on the wrap, so it is worked out
                // here by the same rule that stand uses, with the same 60 for a missing sprite.
                const double w = s >= 0 ? sprites.get(s)->width * scale * (spread > 0 ? spread : 1) : 60;
                if (x + w > sheet_w - 20) next_row();
                stand(name, x, ground, scale, spread);
                x += w + 30;
            }
            next_row();
            // The last next_row has already moved ground one row too far. Taking that back and
            // adding 30 cancels the - 30 at the top of the loop, so the next pass's first ground
            // line lies 210 below the last one.
            y = ground - row_h + 30;
        }

        // Effects: the explosion's frames, the fire's frames, the health bar, the muzzle flash.
        const int explosion = sk ? sk->load("skel_explosion", "skeletons/skel_explosion.json") : -1;
        double ey = 150;
        for (const char* anim : {"blow", "blow2"}) {
            g->draw_text(10, ey - 140, anim, -1, -1, 0.4, 0.4);
            // Every third frame from 0 to 27 gives ten pictures, 190 apart, the last at x = 140 +
            // 9 * 190 = 1850, still on the sheet.
            for (int f = 0; f < 30; f += 3) {
                rt::SkeletonDrawDef at;
                at.x = 140 + f / 3 * 190.0;
                at.y = ey;
                at.xscale = at.yscale = 0.7;
                // A missing skeleton system also leaves explosion at -1, so this one check covers
                // the use of sk as well.
                if (explosion >= 0) sk->draw_frame(explosion, anim, "default", f, at);
            }
            ey += 300;
        }
        // A sprite that is not found gives a null info and the whole row is skipped.
        const int fire = sprites.find("spr_fire_electro");
        if (const rt::Sprite* info = fire >= 0 ? sprites.get(fire) : nullptr)
            for (std::size_t f = 0; f < info->frames.size(); ++f)
                r.draw_sprite({fire, static_cast<double>(f), 60 + f * 80.0, ey + 40, 0.5, 0.5, 0, rt::c_white, 1});
        const int bar = sprites.find("spr_obstacle_health_inicator");
        for (int k = 0; k < 3; ++k) {
            const double bx = 1100 + k * 140, by = ey;
            r.draw_sprite({bar, 0, bx, by, 2, 2, 0, rt::c_white, 1});
            // The fill is frame 1 drawn over frame 0 and narrowed in steps: 100, 65 and 30 percent
            // of the full width. The colour is red, as blue sits in the high byte.
            r.draw_sprite({bar, 1, bx, by, 2 * (1 - 0.35 * k), 2, 0, 0x0000FF, 1});
        }
        r.draw_sprite({sprites.find("spr_muzzle_flash"), 0, 1600, ey, 1, 1, 0, rt::c_white, 1});
        // The same flash turned by 30 degrees, to show it at an angle beside the straight one.
        r.draw_sprite({sprites.find("spr_muzzle_flash"), 0, 1800, ey, 1, 1, 30, rt::c_white, 1});
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The room holds a single breakables_sheet instance, created in the callback, and all the
    // drawing happens in its GUI event.
    return app::run_picture_room(argc, argv, {.usage_name = "breakables_sheet", .bundle_dir = GAME_BUNDLE_DIR,
                                              .width = sheet_w * 7 / 10, .height = sheet_h * 7 / 10, .room_name = "rm_breakables_sheet",
                                              .creation = [](rt::Game& g) { g.create<breakables_sheet>(); }});
}
