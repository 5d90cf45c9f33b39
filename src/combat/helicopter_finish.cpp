// The boss passing the finish shelter first: the race room is cleared down to the sky, the
// shelter's destruction plays over the whole view and the results follow with "helicopter".
#include "combat/helicopter_boss.h"

#include "core/castomize_decoration.h"
#include "core/game_globals.h"
#include "core/graphics_helpers.h"
#include "core/main_controller.h"
#include "core/mt_obj.h"
#include "core/sound_manager.h"
#include "core/tween_manager.h"
#include "runtime/anim/skeletons.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/graphics.h"
#include "combat/box_guns_part.h"
#include "track/obstacle.h"
#include "track/paralax_decor.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_lookup.h"

#include <string>

namespace {

constexpr double scene_x = 512, scene_y = 287.5;
constexpr const char* destroy_anim = "spr_helicopter_destroy_shelter_anim";

// The flag goes in before destroy(), so it is already set when the instance's destroy handler
// runs.
void erase_all(rt::Game& G, const char* kind) {
    race::each_of(G, kind, [](rt::Instance& e) {
        e.set("erase", 1);
        e.destroy();
    });
}

// Without the skeleton service or the named skeleton the decoration stays in the room with neither
// handler set.
void shelter_destruction(rt::Game& G) {
    castomize_decoration* d = G.create<castomize_decoration>(scene_x, scene_y, -1500);
    rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>();
    const int id = skeleton_named(G, destroy_anim);
    if (!sk || id < 0) return;
    sk->bind(*d, id);
    sk->animation_set(*d, "action");
    d->draw_handler = [](castomize_decoration& self) {
        if (rt::SkeletonSystem* s = self.game().service<rt::SkeletonSystem>()) s->draw(self);
    };
    // Only the end of "action" switches to "idle"; when "idle" itself ends, the name no longer
    // matches and nothing restarts.
    d->animation_end_handler = [](castomize_decoration& self) {
        rt::SkeletonSystem* s = self.game().service<rt::SkeletonSystem>();
        if (s && s->animation_get(self) == "action") s->animation_set(self, "idle");
    };
}

}  // namespace

// The flag is raised before any work, so calls on later frames return at once and the clearing,
// the sounds and the results task happen once for this helicopter.
void helicopter_boss::finish_sequence() {
    if (finish_started > 0.5) return;
    finish_started = 1;
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // The controllers are disabled before the view is set by hand below.
    G.each<camera_controller>([](camera_controller& c) { c.camera_controller_enable = 0; });
    if (rt::Graphics* gfx = G.service<rt::Graphics>()) {
        rt::View& v = gfx->view();
        // The view shrinks to 0.7145 of its normal size and is centred on the scene point: a
        // normal width of 1000 gives 714.5, with the left edge at 512 - 357.25 = 154.75.
        v.width = 0.7145 * g.view_width;
        v.height = 0.7145 * g.view_height;
        v.x = scene_x - v.width / 2;
        v.y = scene_y - v.height / 2;
    }
    for (const char* kind : {"drone", "electric_drone", "drone_black"}) erase_all(G, kind);
    G.each<box_guns_part>([](box_guns_part& p) { p.destroy(); });
    // Their on_destroy also takes away the three lasers each of them owns.
    race::each_of(G, "helicopter_boss_with_lasers", [](rt::Instance& h) { h.destroy(); });
    G.each<mtObj>([](mtObj& m) {
        if (!m.persistent) m.destroy();
    });
    // Only layers with is_bg of 0.5 or more stay, as the backdrop for the scene.
    G.each<paralax_decor>([](paralax_decor& p) {
        if (p.is_bg < 0.5) p.destroy();
    });
    G.each<car_destroying_indicator>([](car_destroying_indicator& hud) { hud.visible = false; });
    G.each<obstacle>([](obstacle& o) {
        o.erase = 1;
        o.destroy();
    });
    // Created after the clearing loops, so none of them can remove it.
    shelter_destruction(G);
    helicopter_voice(G, "heli_" + std::to_string(G.random().integer(0, 2)));
    // The handle is kept because pause_all below needs it to spare this sound.
    const rt::VoiceId crash = sm(G).play("snd_helicopter_destroy_shelter");
    // The task captures the game and not this helicopter, so it can still run after the helicopter
    // is gone. The view size is read again when it fires.
    create_task(G, 8, [&G]() {
        const game_globals& gl = globals_of(G);
        if (rt::Instance* e = G.create_by_name("end_game_background", gl.view_width / 2, gl.view_height / 2, -15000))
            e->set("fail_reason", "helicopter");
    });
    stop_physics(G);
    // Every sound of the race stops but the shelter's own, which would otherwise go unheard.
    if (rt::Audio* a = G.service<rt::Audio>()) a->pause_all(crash);
}
