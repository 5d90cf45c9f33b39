// A game drawing through the real OpenGL backend, offscreen, for tests that check pixels.
#pragma once

#include "support/game_fixture.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testing_support {

struct GlGame {
    testing_support::TestGame game;
    rt::Renderer* r = nullptr;
    rt::Graphics* gfx = nullptr;
    explicit GlGame(int width = 160, int height = 120, bool hidden = true) {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        rt::GlRendererDef def;
        def.width = width;
        def.height = height;
        def.hidden = hidden;
        std::string err;
        auto gl = rt::GlRenderer::create(def, &game.log(), err);
        // A failed creation marks the test as failed but the constructor still returns, leaving r
        // and gfx null, so a test must check them before drawing.
        if (!gl) {
            ADD_FAILURE() << err;
            return;
        }
        // The plain pointer is taken before the move empties gl; the game owns the renderer
        // afterwards.
        r = gl.get();
        gfx = &rt::attach_graphics(game, std::move(gl));
    }
};

}  // namespace testing_support
