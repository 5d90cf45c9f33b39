// A game with every class, the bundle's sprites in a recording renderer, its services over
// the real bundle and a fresh save, and the view of a 1280 x 720 display.
#pragma once

#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "app/game_setup.h"
#include "core/game_globals.h"
#include "core/save_map.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

struct MenuGame {
    testing_support::TestGame game;
    std::filesystem::path dir;
    std::vector<std::string> log;

    MenuGame() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("screens_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "save");
        testing_support::remove_at_exit(dir);
        game.log().set_sink([this](rt::Log::Level, std::string_view l) { log.emplace_back(l); });
        auto r = std::make_unique<rt::RecordingRenderer>(&game.log());
        r->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        game.attach<rt::Renderer>(std::move(r));
        testing_support::attach_bundle_services(game, dir / "save");
        register_game(game);
        game.set_room_speed(30);
        game_globals& g = glob();
        g.coef_framerate = 1;
        g.view_width = g.cam0_width = 1280;
        g.view_height = g.cam0_height = 720;
        g.cam0_right = 1280;
        g.cam0_bottom = 720;
        g.bench_showed = 1;  // no benchmark over the map
        default_setting(game);
    }
    game_globals& glob() { return globals_of(game); }
    rt::Value& save() { return glob().gameProgress; }
};
