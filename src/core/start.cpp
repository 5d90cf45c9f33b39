#include "core/start.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mediation.h"
#include "core/particle_catalogue.h"
#include "core/room_textures.h"
#include "core/view.h"
#include "runtime/audio/audio.h"
#include "runtime/data/files.h"
#include "runtime/device/platform_calls.h"
#include "runtime/gfx/renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int rm_comics_number = 4;
constexpr int rm_main_menu_number = 1;

}  // namespace

void start::declare_fields(rt::Fields<start>& f) {
    f.add("assets_init", &start::assets_init);
    f.add("start_optimize", &start::start_optimize);
    f.add("texture_prefetch_n", &start::texture_prefetch_n);
    f.add("start_prefetch_textures", &start::start_prefetch_textures);
}

void start::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    g.ad = 1;
    g.remote_init = 0;
    make_drone_destroy_sys(G);
    assets_init = g.android() ? 0 : 1;
    start_optimize = 0;
    texture_prefetch_n = 0;
    start_prefetch_textures = 0;

    if (g.room_override >= 0) {
        // Tests and developers jump straight to a room: the run still gets its persistent
        // objects, but no logo and no prefetch wait.
        user_event(1);
        user_event(0);
        G.goto_room(g.room_override);
        return;
    }
    if (g.desktop()) {
        user_event(1);
        user_event(0);
        set_timer(0, 1);
        return;
    }
    sprite_index = sprite_named(G, "spr_start_logo");
    image_index = 0;
    image_speed = 1;
    image_xscale = image_yscale = 0.5;
    // The sound manager and the save map come later, so the logo's sound goes straight out.
    if (rt::Audio* a = G.service<rt::Audio>()) {
        rt::PlayDef play;
        play.priority = 10;
        a->play("snd_start_logo", play);
    }
    if (g.ios())
        if (rt::PlatformCalls* p = G.service<rt::PlatformCalls>()) p->ios_startup();
    // Without a drawing runtime there is no logo to play: it has ended before it began.
    if (sprite_index < 0) on_animation_end();
}

void start::stop_logo() {
    image_speed = 0;
    if (sprite_index >= 0 && game().sprite_frame_count)
        image_index = std::max(0, game().sprite_frame_count(sprite_index) - 1);
    logo_stopped_ = true;
}

void start::on_animation_end() {
    if (logo_stopped_) return;
    stop_logo();
    if (assets_init == 1) {
        sd(game(), "start: anim final");
        user_event(1);
    }
}

void start::on_async(rt::AsyncKind, const rt::Value& reply) {
    if (!reply.is_map() || reply.get("id").to_display() != rt::PlatformCalls::assets_copy_id) return;
    if (assets_init == 1) return;  // the copy is done once; a repeated reply changes nothing
    assets_init = 1;
    sd(game(), "start: check_copy finall");
    if (rt::Files* f = game().service<rt::Files>(); f && !f->save_exists("first_start.txt")) {
        start_optimize = 1;
        if (!f->save_write_text("first_start.txt", "kek"))
            game().log().error("start: cannot write first_start.txt");
    }
    if (logo_stopped_) user_event(1);
}

void start::on_user_event(int n) {
    rt::Game& G = game();
    const double fps = G.room_speed();
    if (n == 1) {
        sd(G, "start: create objects");
        if (G.count<main_controller>() == 0) {
            for (std::string_view name : persistent_objects) {
                if (rt::Instance* inst = G.create_by_name(name, 0, 0, 0)) inst->persistent = true;
            }
            // TODO(input): turn off the double-tap-as-second-button emulation.
        }
        // The save is in, so the first room is known: its pages are read on other threads
        // from now, while the first frames are drawn and the prefetch waits.
        read_first_room_ahead();
        set_timer(1, start_optimize == 1 ? 3 * fps : 10);
    } else if (n == 0) {
        const game_globals& g = globals_of(G);
        const double frames = (g.remote_init == 0 && start_optimize == 1) ? 3 * fps : 10;
        set_timer(0, frames);
        sd(G, "start: goto next time out = " + rt::Value::number_text(std::ceil(frames)));
        if (G.count<mediation>() == 0) G.create<mediation>(-1000, 0, 0)->persistent = true;
    }
}

void start::on_timer(int n) {
    rt::Game& G = game();
    switch (n) {
        case 0:
            if (start_prefetch_textures == 0) {
                start_prefetch_textures = 1;
                set_timer(2, 1);
                read_first_room_ahead();  // each firing then uploads what was read
            }
            break;
        case 1:
            user_event(0);
            sd(G, "start: create objects end");
            break;
        case 2: {
            const std::vector<std::string_view> groups(std::begin(start_texture_groups),
                                                       std::end(start_texture_groups));
            // Only the first room's groups, in the same order: the others come with the rooms
            // that draw them, and the map shows the sooner for it.
            const std::vector<std::string_view> first = room_texture_groups(first_room());
            // The desktop's start room is plain white, so a long frame there shows nothing: its
            // groups all go up in this one frame. Behind a logo, one group every 2 frames keeps
            // the loading circle turning.
            const bool all_at_once = globals_of(G).desktop();
            bool more = false;
            do {
                while (texture_prefetch_n <= 13 &&
                       std::find(first.begin(), first.end(),
                                 groups[static_cast<std::size_t>(texture_prefetch_n)]) == first.end())
                    texture_prefetch_n += 1;
                texture_prefetch_groups(G, groups, static_cast<int>(texture_prefetch_n));
                more = texture_prefetch_n <= 13;
                if (more) texture_prefetch_n += 1;
            } while (more && all_at_once);
            if (more) {
                set_timer(2, 2);
                break;
            }
            sprite_index = -1;  // the logo is not needed again
            sd(G, "start: goto next finall");
            const int room = first_room();
            if (room == rm_comics_number) globals_of(G).comics_n = 0;
            G.goto_room(room);
            break;
        }
        default: break;
    }
}

void start::read_first_room_ahead() {
    if (rt::Renderer* r = renderer_of(game()))
        for (std::string_view group : room_texture_groups(first_room())) r->read_ahead_group(group);
}

int start::first_room() {
    return globals_of(game()).gameProgress.get("show_comics").num() == 0 ? rm_comics_number : rm_main_menu_number;
}

void start::on_draw() {
    const game_globals& g = globals_of(game());
    // The wait of user event 0 ends as soon as the remote configuration is in.
    if (g.remote_init == 1 && logo_stopped_ && timer(0) > 2) set_timer(0, 1);
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    r->clear(rt::c_white, 1);
    if (sprite_index >= 0)
        r->draw_sprite({sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                        image_blend, image_alpha});
    if (logo_stopped_) {
        const int circle = sprite_named(game(), "spr_loading_circle");
        const double angle = -game().clock().now_ms() / 3;
        r->draw_sprite({circle, 0, g.view_delta_w + g.view_width / 2, g.view_delta_h + g.view_height - 64,
                        0.33, 0.33, angle, rt::c_white, 1});
    }
}
