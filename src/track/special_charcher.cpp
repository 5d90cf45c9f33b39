/*
 * Puts a crying figure with a sensor box by the road and turns the truck's touch into one more
 * rescue. Timer 1 sets up the skeleton, box and sound after creation, since they depend on the
 * type and position. A pickup swaps the figure for an icon in screen coordinates, and a task as
 * long as the icon's flight raises the global count.
 */
#include "track/special_charcher.h"

#include "track/charachers_collect.h"

#include "core/castomize_decoration.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "core/tween_manager.h"
#include "core/view.h"
#include "runtime/anim/skeletons.h"
#include "runtime/device/clock.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/new_wheel.h"

#include <algorithm>
#include <cmath>

// Slots lie 49 apart from an offset of 44. With the panel at 100, a count of 3 gives 291, and a
// count of 7 or more gives 487.
double rescue_slot_x(double panel_x, double collected) {
    return panel_x + 44 + 49 * std::clamp(collected, 0.0, 7.0);
}

void special_charcher::declare_fields(rt::Fields<special_charcher>& f) {
    f.add("type_charcher", &special_charcher::type_charcher);
    f.add("show_tip_arrow", &special_charcher::show_tip_arrow);
}

int special_charcher::kind() const { return static_cast<int>(std::clamp(std::round(type_charcher.num(0)), 0.0, 2.0)); }

void special_charcher::on_create() {
    // The wave keeps the pace it has on the level map.
    image_speed = 5.0 / 3;
    set_timer(1, 1);
}

void special_charcher::on_timer(int n) {
    if (n != 1) return;
    rt::Game& G = game();
    // The same figure that waits by its shelter on the level map.
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>()) {
        const int id = skeleton_named(G, "spr_character_desert_" + std::to_string(kind()));
        if (id >= 0) {
            sk->bind(*this, id);
            sk->animation_set(*this, "idle");
        }
    }
    // A sensor: the truck drives through it rather than into it.
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        rt::FixtureDef f = rt::FixtureDef::box(45, 100);
        // With a half height of 100, this puts the box's lower edge at the figure's origin and its
        // top 200 above it.
        f.centre_y = -100;
        f.sensor = true;
        w->bind_fixture(*this, f);
    }
    audio_object_emitter_init(G, emitter, x, y, 800, 2900);
    audio_object_emitter_play(G, emitter, "snd_citizen_cry_" + std::to_string(kind()), true);
}

void special_charcher::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>(); sk && sk->skeleton_of(*this) >= 0) sk->draw(*this);
    if (show_tip_arrow < 0.5) return;
    const double t = G.clock().now_ms();
    rt::SpriteDraw d;
    d.sprite = r->sprites().lookup("spr_tip_citizen");
    d.x = x;
    // The absolute sine makes the arrow bounce between 190 and 210 above the origin, once in about
    // 471 ms.
    d.y = y - 190 - 20 * std::fabs(std::sin(t / 150));
    d.xscale = d.yscale = globals_of(G).gameProgress.get("debug_timer_enable").truthy() ? 4 : 0.6;
    r->draw_sprite(d);
}

bool special_charcher::handles_collision_with(const rt::Instance& other) const {
    return other.is<car_>() || other.is<new_wheel>();
}

void special_charcher::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (other.is<car_>() || other.is<new_wheel>()) pickup_characher();
}

void special_charcher::pickup_characher() {
    if (picked_) return;  // the hull and a wheel may touch in the same frame
    picked_ = true;
    rt::Game& G = game();
    // The icon is drawn in the GUI layer, so the figure's world position must be converted before
    // the tween can lead to the panel.
    const auto at = standard_coords_to_GUI(G, x, y - 40);
    castomize_decoration* icon = G.create<castomize_decoration>(at[0], at[1], -5000);
    icon->sprite_index = sprite_named(G, "spr_citizen_active_icon");
    icon->draw_in_gui = true;
    const charachers_collect* panel = G.first<charachers_collect>();
    const double px = panel ? panel->x : globals_of(G).view_width / 2, py = panel ? panel->y : 140;
    // This rescue is not yet in the count, so the count is also the index of its slot: 0 leads to
    // the first.
    const double collected = G.globals().num("charachers_collected");
    create_tween(*icon, "x", rescue_slot_x(px, collected), 0.5);
    create_tween(*icon, "y", py, 0.5);
    // The task holds a reference that can come back null, in case the icon goes before the flight
    // ends; the rescue is counted even then. It uses nothing of the figure, which is destroyed
    // just below.
    rt::Ref<castomize_decoration> ref(icon);
    create_task(G, 0.5, [&G, ref] {
        G.globals().set("charachers_collected", G.globals().num("charachers_collected") + 1);
        if (castomize_decoration* i = ref.get()) i->destroy();
    });
    destroy();
}

void special_charcher::on_destroy() { audio_object_emitter_destroy(game(), emitter); }
