#include "vehicle/gun_stand_in.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "garage/upgrade_model.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"

#include <algorithm>

void gun_stand_in::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        rt::FixtureDef d = rt::FixtureDef::box(12, 8);
        d.density = 0.5;
        d.group = -1;
        w->bind_fixture(*this, d);
    }
}

void gun_stand_in::on_user_event(int n) {
    if (n != 0) return;
    // The truck has already logged and clamped a kind outside 0..2; the same clamp here.
    kind = std::clamp(save_int(globals_of(game()).gameProgress, "gun", "number"), 0, 2);
    set("gun_type", kind);  // the HUD shows the gauge of the gun it stands for
    const int level = std::clamp(static_cast<int>(get("level_gun").num(0)), 0, gun_levels - 1);
    const double scale = get("global_gun_scale").num(kind == 1 ? 0.5 : 1);
    picture.build(game(), kind, level, scale);
}

void gun_stand_in::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r || !picture.built()) return;
    // No aiming yet: the barrel rests along the gun's body.
    picture.draw(*r, x, y, image_angle, image_angle, image_alpha);
}
