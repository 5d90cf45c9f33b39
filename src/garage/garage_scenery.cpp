/*
 * Draws the garage's car picture piece by piece, clears away scenery the truck has left behind,
 * and runs the gate from whole to broken. The decor and the hinge share one pattern: a timer
 * checks the distance to the truck and re-arms itself until the object is far enough back to go.
 * The gate prepares its hidden wood on a timer soon after creation, and both ways of breaking it,
 * a truck collision or Enter, go through destroy(), so on_destroy alone reveals the wood.
 */
#include "garage/garage_scenery.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"
#include "track/climbPart.h"
#include "vehicle/truck_race.h"

namespace {

// Scenery left this far behind the truck removes itself.
constexpr double behind = 4096;

// The test is one-sided and strict: scenery at x 1000 stays until car_pos_x exceeds 5096, and
// scenery ahead of the truck never qualifies.
bool far_behind(const rt::Instance& i) { return i.x + behind < globals_of(i.game()).car_pos_x; }

}  // namespace

void upgrade_view_car::declare_fields(rt::Fields<upgrade_view_car>& f) {
    f.add("sprite_name", &upgrade_view_car::sprite_name);
    f.add("is_frame", &upgrade_view_car::is_frame);
}

void upgrade_view_car::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r || sprite_index < 0) return;
    r->draw_sprite({sprite_index, 0, x, y, image_xscale, image_yscale, 0, 0xFFFFFF, 1});
    // The driver's offset is in unscaled picture pixels, so it is scaled here; the plates' dx and
    // dy below were scaled when the piece was built and must not be scaled again.
    if (is_frame > 0.5)
        r->draw_sprite({sprite_named(game(), "spr_racer_png"), 0, x + driver_x * image_xscale,
                        y + driver_y * image_yscale, image_xscale, image_yscale, 0, 0xFFFFFF, 1});
    for (const view_plate& p : plates)
        r->draw_sprite({p.sprite, 0, x + p.dx, y + p.dy, image_xscale, image_yscale, 0, 0xFFFFFF, 1});
}

void garage_decor::on_create() { set_timer(0, 170); }

void garage_decor::on_timer(int) {
    if (far_behind(*this)) destroy();
    else set_timer(0, 60);
}

void garage_revolute_insatnce::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        rt::FixtureDef d = rt::FixtureDef::box(4, 4);
        d.density = 0;  // fixed: the gate hangs on it
        d.sensor = true;
        w->bind_fixture(*this, d);
    }
    set_timer(0, 190);
}

void garage_revolute_insatnce::on_timer(int) {
    if (far_behind(*this)) destroy();
    else set_timer(0, 60);
}

void garage_door_part::declare_fields(rt::Fields<garage_door_part>& f) {
    f.add("density", &garage_door_part::density);
    f.add("joint", &garage_door_part::joint);
}

const std::vector<garage_door_part::piece>& garage_door_part::pieces() {
    // Offsets from the gate's origin in gate-picture pixels, top to bottom.
    static const std::vector<piece> table = {
        {"spr_gate_piece_1", -22, -120}, {"spr_gate_piece_2", 22, -110}, {"spr_gate_piece_3", -20, -40},
        {"spr_gate_piece_4", 24, -30},   {"spr_gate_piece_5", -18, 40},  {"spr_gate_piece_6", 20, 50},
        {"spr_gate_piece_7", -22, 120},  {"spr_gate_piece_8", 22, 130},  {"spr_gate_piece_9", 0, 190},
        {"spr_gate_piece_10", 0, -170},
    };
    return table;
}

void garage_door_part::on_create() {
    density = 0.0002;
    list_parts.clear();
    // The wood waits for a timer because make_gate sets the gate's scale only after creating it,
    // and the pieces are placed by that scale.
    set_timer(1, 8);
}

void garage_door_part::on_timer(int n) {
    if (n != 1) return;
    rt::Game& G = game();
    // With a scale of 0.5 the first piece, at (-22, -120), stands 11 left of the gate's origin and
    // 60 above it.
    for (auto it = pieces().rbegin(); it != pieces().rend(); ++it)
        // Hidden until the gate breaks, and kept until then however long the garage visit.
        list_parts.emplace_back(make_gate_piece(G, it->sprite, x + it->x * image_xscale, y + it->y * image_yscale, depth,
                                                image_xscale));
}

bool garage_door_part::handles_collision_with(const rt::Instance& other) const { return other.is<truckRace_>(); }

void garage_door_part::on_collision(rt::Instance&, const rt::CollisionInfo&) { destroy(); }

void garage_door_part::on_key_press(int key) {
    if (key == rt::vk::enter && globals_of(game()).desktop()) destroy();
}

void garage_door_part::on_destroy() {
    rt::Game& G = game();
    sm(G).play("snd_garage_gate");
    rt::PhysicsWorld* w = rt::physics_world(G);
    // A piece that no longer exists gives null and is skipped. Without a physics world the wood is
    // still shown, just not activated.
    for (rt::Ref<>& r : list_parts)
        if (rt::Instance* p = r.get()) {
            if (w) w->set_active(*p, true);
            p->visible = true;
        }
    list_parts.clear();
}
