/*
 * Builds a barn from one layout table and removes it once the truck is far ahead. on_create copies
 * the table into draw_order and arms two timers: timer 0 makes the slabs and the jointed breakable
 * pieces a frame later, timer 1 repeats the distance check. on_step works out the wall opacity
 * that on_draw_end uses. The two draw events split draw_order at index_start_draw_end, and
 * on_destroy takes along the pieces that point back to this barn through id_destroy.
 */
#include "track/static_barn.h"

#include "track/entry_makers.h"
#include "track/light_destroy_object.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double remove_behind = 4096;
constexpr double check_every = 15;

struct layout_row {
    const char* sprite;
    double dx, dy;
    bool fades, breakable;
};
// The row order is part of the logic: rows 0 to 4 come before the default index_start_draw_end of
// 5 and go to on_draw, the later ones go to on_draw_end, and grass_row is a fixed index. Moving a
// row means changing those numbers too.
constexpr layout_row layout[] = {
    {"spr_barn_body", 0, 0, false, false},
    {"spr_second_floor_window_back_full", -942, -190.5, false, true},
    {"spr_gates_second", 1001, 205, false, true},
    {"spr_gates_first", -959, 199, false, true},
    {"spr_second_floor_window_front_full", 1007, -165, false, true},
    {"spr_barn_front_top", 56, -177, true, false},
    {"spr_barn_roof_front", 51, -365, false, false},
    {"spr_barn_front_bottom", 9, 197, true, false},
    {"spr_barn_front_beam", 65, 131, false, false},
    {"spr_barn_grass", 81, 376, false, false},
};
constexpr std::size_t grass_row = 9;

}  // namespace

// Opacity is 0.15 up to 1070 px, 0.5 at 1700 px and 1 from 2600 px on; the sign of dx does not
// matter.
double barn_wall_alpha(double dx) { return std::clamp((std::fabs(dx) - 800) / 1800, 0.15, 1.0); }

void static_barn::declare_fields(rt::Fields<static_barn>& f) {
    f.add("draw_grass", &static_barn::draw_grass);
    f.add("alpha_walls", &static_barn::alpha_walls);
    f.add("index_start_draw_end", &static_barn::index_start_draw_end);
    f.add("erase", &static_barn::erase);
    f.add("draw_order", &static_barn::draw_order);
}

void static_barn::on_create() {
    rt::Game& G = game();
    rt::ValueList rows;
    for (const layout_row& r : layout)
        rows.emplace_back(rt::ValueList{sprite_named(G, r.sprite), r.dx, r.dy, r.fades ? 1 : 0, r.breakable ? 1 : 0});
    draw_order = rt::Value(std::move(rows));
    set_timer(0, 1);
    set_timer(1, check_every);
}

void static_barn::on_timer(int n) {
    rt::Game& G = game();
    if (n == 1) {
        // A barn at x 1000 goes once the truck is past x 5096.
        if (x + remove_behind < globals_of(G).car_pos_x) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(1, check_every);
        return;
    }
    if (n != 0) return;
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return;
    const std::vector<std::vector<rt::PhysPoint>> slabs = {
        {{-973, -360}, {-534, -530}, {645, -531.85}, {1126.41, -339.96}, {-957.72, -342.55}},
        {{-982.9757, -36.0391846}, {1022.91333, -33.2244873}, {1027.57983, 7.701416}, {-993.3832, 18.1459961}},
    };
    for (const auto& pts : slabs) {
        rt::FixtureDef d = rt::FixtureDef::polygon(pts);
        d.density = 0;
        d.friction = 3.1;
        d.linear_damping = 0.45;
        d.angular_damping = 5.5;
        d.group = 1;
        d.restitution = 0.05;
        w->bind_fixture(*this, d);
    }
    for (const layout_row& r : layout) {
        if (!r.breakable) continue;
        auto* piece = G.create<light_destroy_object>(x + r.dx, y + r.dy, depth - 1);
        piece->sprite_index = sprite_named(G, r.sprite);
        piece->user_event(0);
        rt::RevoluteJointDef j;
        j.a = this;
        j.b = piece;
        j.anchor_x = piece->x;
        j.anchor_y = piece->y;
        // Both limits at 0 leave the hinge no room to turn, so the joint holds the piece at a
        // fixed angle to the barn.
        j.limit = true;
        j.lower = j.upper = 0;
        j.collide_connected = false;
        piece->joint = w->create_revolute_joint(j);
        // on_destroy finds the piece through this link.
        piece->id_destroy = this;
    }
}

void static_barn::on_step() { alpha_walls = barn_wall_alpha(x - globals_of(game()).car_pos_x); }

void static_barn::on_draw() {
    rt::Renderer* r = renderer_of(game());
    const rt::ValueList* rows = draw_order.list_ptr();
    if (!r || !rows) return;
    for (std::size_t i = 0; i < rows->size() && i < static_cast<std::size_t>(index_start_draw_end); ++i) {
        const rt::Value& row = (*rows)[i];
        // Rows 1 to 4 exist as instances made on timer 0, so drawing them here would keep a window
        // in the picture after its piece is gone.
        if (row.at(4).num() > 0.5) continue;
        rt::SpriteDraw d;
        d.sprite = static_cast<int>(row.at(0).num());
        d.x = x + row.at(1).num();
        d.y = y + row.at(2).num();
        r->draw_sprite(d);
    }
}

void static_barn::on_draw_end() {
    rt::Renderer* r = renderer_of(game());
    const rt::ValueList* rows = draw_order.list_ptr();
    if (!r || !rows) return;
    for (std::size_t i = static_cast<std::size_t>(index_start_draw_end); i < rows->size(); ++i) {
        if (i == grass_row && draw_grass == 0) continue;
        const rt::Value& row = (*rows)[i];
        rt::SpriteDraw d;
        d.sprite = static_cast<int>(row.at(0).num());
        d.x = x + row.at(1).num();
        d.y = y + row.at(2).num();
        d.alpha = row.at(3).num() > 0.5 ? alpha_walls : 1;
        r->draw_sprite(d);
    }
}

void static_barn::on_destroy() {
    // Its unbroken windows and gates go with it, quietly.
    game().each<light_destroy_object>([&](light_destroy_object& p) {
        // The id test leaves the pieces of another barn alone.
        if (p.id_destroy.id() != id()) return;
        p.erase = 1;
        p.destroy();
    });
}

void static_barn::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* static_barn::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("barn", e);
    auto* b = gen.game().create<static_barn>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    // An entry of three values or fewer keeps the default of 1, so the grass is drawn.
    if (e.size() > 3) b->draw_grass = entry_num(m, "draw_grass");
    return b;
}
