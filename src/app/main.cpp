/*
 * Checks the command line, answers bad options and --help itself, and hands all else to app::run
 * with the game's two setup functions.
 */
#include "app/app.h"
#include "app/options.h"
#include "app/game_setup.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parse_options(args);
    // Errors come before help: --help beside a bad option still exits with 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "game: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    return app::run(parsed.options, setup_game, first_room_texture_groups);
}
