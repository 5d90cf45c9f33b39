/*
 * Creates the renderer, loads the sprite bundle, then attaches drawing, particles, skeletons,
 * sequences and input to the Game. The renderer comes first because the drawing systems all share
 * it: OpenGL if it can be created, otherwise one that only records. The bundle's path comes from
 * the rt::Files service, so that has to be attached earlier; without it no bundle is loaded.
 */
#include "app/graphics_setup.h"

#include "runtime/anim/particles.h"
#include "runtime/anim/sequences.h"
#include "runtime/anim/skeletons.h"
#include "runtime/data/files.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/input/input.h"

#include <cstdio>

namespace app {

bool attach_graphics(rt::Game& game, const Options& o, const ReadAhead& read_ahead) {
    rt::GlRendererDef def;
    def.width = o.width > 0 ? o.width : 1280;
    def.height = o.height > 0 ? o.height : 720;
    def.hidden = o.headless;
    def.title = "Truck game";
    const rt::Files* files = game.service<rt::Files>();
    // The bundle and the first room's pages are read while the window opens.
    std::string bundle_error;
    // Set by the hook below, so that the bundle is loaded once: by the hook while the window
    // opens, or by gfx.load_bundle further down if the hook did not run.
    bool bundle_read = false;
    // The hook captures this function's locals by reference, so it may only run before the
    // function returns.
    if (files)
        def.while_opening = [&](rt::Renderer& r) {
            bundle_read = true;
            bundle_error = rt::load_bundle_into(r, game.log(), files->paths().bundle.string());
            if (bundle_error.empty() && read_ahead)
                for (const std::string& group : read_ahead(game, o)) r.read_ahead_group(group);
        };
    std::string err;
    std::unique_ptr<rt::Renderer> renderer = rt::GlRenderer::create(def, &game.log(), err);
    if (!renderer) {
        // The hook may already have filled a renderer that is now gone. Clearing the flag makes
        // the bundle load again, into the recording renderer.
        bundle_read = false;
        if (!o.screenshots.empty()) {
            std::fprintf(stderr, "game: screenshots need OpenGL: %s\n", err.c_str());
            return false;
        }
        // The game still runs (and can be tested) without a picture.
        game.log().error("drawing is off: " + err);
        renderer = std::make_unique<rt::RecordingRenderer>(&game.log());
    }
    // The pointer is moved away here; later lines must reach the renderer through gfx.renderer().
    rt::Graphics& gfx = rt::attach_graphics(game, std::move(renderer));
    gfx.view() = rt::View{0, 0, double(def.width), double(def.height)};
    gfx.headless = o.headless;
    for (const FrameFile& s : o.screenshots) gfx.screenshots.push_back({s.frame, s.path});
    if (files) {
        if (!bundle_read) bundle_error = gfx.load_bundle(game, files->paths().bundle.string());
        // Without its sprites the game shows placeholders and a map that never opens.
        if (const std::string& bad = bundle_error; !bad.empty()) {
            std::fprintf(stderr, "game: %s; the game cannot start\n", bad.c_str());
            return false;
        }
    }

    // Particles, skeletons and sequences draw through the same renderer.
    game.attach(std::make_unique<rt::ParticleWorld>(game)).set_renderer(&gfx.renderer());
    game.attach(std::make_unique<rt::SkeletonSystem>(game)).set_renderer(&gfx.renderer());
    game.attach(std::make_unique<rt::SequenceSystem>(game)).set_renderer(&gfx.renderer());

    rt::InputDef idef;
    idef.poll_sdl = !o.headless;
    // The desktop's Escape is what the phones' back button is.
    idef.escape_is_back = o.profile == Profile::desktop;
    rt::Input& input = game.attach(std::make_unique<rt::Input>(idef));
    // load_script and record_to return an empty string on success. A script is loaded in a
    // headless run too, where SDL is not polled.
    if (!o.input_file.empty()) {
        err = input.load_script(o.input_file);
        if (!err.empty()) {
            std::fprintf(stderr, "game: %s\n", err.c_str());
            return false;
        }
    }
    if (!o.record_file.empty()) {
        err = input.record_to(o.record_file);
        if (!err.empty()) {
            std::fprintf(stderr, "game: %s\n", err.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace app
