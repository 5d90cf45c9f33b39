// A fresh game for caption tests: the core's classes, the recording renderer with the bundle's
// bitmap fonts, and the bundle's text table, with the language lists of the main controller.
#pragma once

#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "core/surface_rectangle_packing.h"
#include "core/surfaces_controller.h"
#include "core/text_drawer.h"
#include "localisation/game_texts.h"
#include "localisation/language.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace caption_test {

// The constructor builds a game that is ready to step: log sink, renderer and fonts first, then
// the classes and globals, the texts, two rooms and the start in test_room. Tests then choose a
// language with set_local, create captions, step frames, and look at the recorder or the collected
// log. Keep the object where it was made, because the log sink holds its address.
struct CaptionGame {
    std::unique_ptr<testing_support::TestGame> game = std::make_unique<testing_support::TestGame>();
    // Not owned: the game holds the renderer once it is attached, so this pointer is good only
    // while the game lives.
    rt::RecordingRenderer* rr = nullptr;
    std::vector<std::string> log;

    explicit CaptionGame(bool with_texts = true) {
        // Set before anything else so that messages from loading the fonts and registering the
        // classes are collected too.
        game->log().set_sink([this](rt::Log::Level, std::string_view line) { log.emplace_back(line); });
        auto r = std::make_unique<rt::RecordingRenderer>(&game->log());
        // The raw pointer has to be taken before the move below empties r.
        rr = r.get();
        rt::attach_graphics(*game, std::move(r));
        const std::string fonts = std::string(GAME_BUNDLE_DIR) + "/fonts";
        const std::string err = rr->fonts().load_dir(fonts);
        EXPECT_EQ(err, "");
        register_game(*game);
        game_globals& g = globals_of(*game);
        g.locals_list_support = selectable_languages();
        g.support_draw_text = bitmap_font_languages();
        if (with_texts)
            set_game_text_table(*game, load_text_table(std::string(GAME_BUNDLE_DIR) + "/texts", game->log()));
        rt::RoomDef room;
        room.number = test_room;
        room.name = "rm_captions_test";
        room.width = 1280;
        room.height = 720;
        game->add_room(room);
        // The same definition is used again with a new number and name, so the second room keeps
        // the size of 1280 x 720.
        room.number = other_room;
        room.name = "rm_captions_other";
        game->add_room(room);
        game->start(test_room);
        // Created after the start so that it lives in the running room, and persistent so that it
        // survives a change to other_room.
        game->create<surfaces_controller>()->persistent = true;
    }
    static constexpr int test_room = 40;
    static constexpr int other_room = 41;

    rt::Game& g() { return *game; }
    // The language is kept in two places, the live global and the saved progress; both are set so
    // that they agree whichever one is read.
    void set_local(const std::string& code) {
        globals_of(*game).local = code;
        globals_of(*game).gameProgress["local"] = code;
    }
    text_drawer* caption(const std::string& text, double x = 0, double y = 0) {
        text_drawer* t = game->create<text_drawer>(x, y, 0);
        t->static_text = text;
        return t;
    }
    // One frame of the test room: steps, timers, the world and GUI draws, the end of frame.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->step_frame();
    }
    rt::Graphics& gfx() { return *game->service<rt::Graphics>(); }
    bool logged(std::string_view part) const {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace caption_test
