// What draws its own GUI is placed on the screen, not in the world: the default room draw of
// its sprite would leave a copy of it through the camera, one that moves with the map or
// stands over the race (a grey block, dark bars, a second panel).
#include "app/whole_game.h"
#include "runtime/gfx/graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST_F(WholeGame, WhatDrawsItsOwnGuiLeavesNoCopyOfItsSpriteInTheRoom) {
    start_race_room();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(recorder, nullptr);
    game.attach(std::make_unique<rt::Graphics>(*recorder)).install(game);  // draw phases as in the game
    std::vector<std::string> gui_drawn, ghosts;
    // One class at a time, so that no other overlay has drawn the once-a-frame backdrop; but
    // the start-up and the comic player, which take the game to rooms of their own.
    for (const std::string& n : game.classes().names()) {
        if (n == "start" || n == "comics_player") continue;
        rt::Instance* made = game.create_by_name(n, 400, 300, -100);
        if (!made) continue;
        const rt::Ref<> ref(made);
        game.step_frame();
        game.step_frame();
        if (!ref.get()) continue;  // it went by itself
        bool room_copy = false;
        std::vector<std::pair<std::size_t, std::size_t>> own;  // its commands: [from, to)
        bool in_it = false;
        game.draw_self = [&](rt::Instance& i) { room_copy = room_copy || (&i == made && i.sprite_index >= 0); };
        game.draw_probe = [&](const rt::Instance& i) {
            const std::size_t at = recorder->commands().size();
            if (in_it) own.back().second = at;
            in_it = &i == made;
            if (in_it) own.emplace_back(at, at);
        };
        game.step_frame();
        game.draw_probe = nullptr;
        game.draw_self = nullptr;
        ASSERT_EQ(game.room(), 0) << n;
        const std::vector<rt::DrawCommand>& cmds = recorder->last_frame();
        if (in_it) own.back().second = cmds.size();
        bool gui = false;
        for (const auto& [from, to] : own)
            for (std::size_t c = from; c < to && c < cmds.size(); ++c) gui = gui || cmds[c].gui;
        if (gui) gui_drawn.push_back(n);
        if (gui && room_copy) ghosts.push_back(n);
        if (rt::Instance* i = ref.get()) i->destroy();
        game.step_frame();
    }
    EXPECT_GT(gui_drawn.size(), 20u);  // the screens and buttons were up
    EXPECT_EQ(ghosts, std::vector<std::string>{});
}

}  // namespace
