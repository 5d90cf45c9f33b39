/*
 * Runs a whole game from parsed options and turns the outcome into an exit code: 2 when it cannot
 * start, 1 when a requested file could not be written, 0 otherwise. The log opens first so that
 * later steps can report to it; then come the platform, the graphics and the caller's setup, and
 * frames are stepped until a quit, a stop signal or the frame limit. Dumps are built from the live
 * game between frames. The picture tool takes the same path with headless options.
 */
#include "app/app.h"

#include "app/graphics_setup.h"
#include "app/platform_setup.h"
#include "app/stop_signals.h"

#include "runtime/data/json.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace app {

rt::Value make_dump(rt::Game& game) {
    rt::ValueMap d;
    d.set("frame", static_cast<double>(game.frame()));
    d.set("room", game.room());
    d.set("room_name", game.room_name());
    rt::ValueMap counts;
    for (const auto& [name, n] : game.instance_counts()) counts.set(name, static_cast<double>(n));
    d.set("instances", std::move(counts));
    // The fields of the first instance of a class or of its children.
    auto fields_of_first = [&](std::string_view base) {
        rt::ValueMap out;
        game.each<rt::Instance>([&](rt::Instance& i) {
            // Returning only ends this call and the walk goes on, so a non-empty map marks the
            // first match as found; "class" is set for it even when it has no fields.
            if (!out.empty()) return;
            bool is_base = false;
            for (const rt::ClassInfo* c = &i.class_info(); c; c = c->parent) is_base = is_base || c->name == base;
            if (!is_base) return;
            out.set("class", i.class_name());
            // Walks from the instance's own class up to its parents, so a field name declared
            // twice keeps the value of the most derived class.
            for (const rt::ClassInfo* c = &i.class_info(); c; c = c->parent)
                for (const rt::FieldAccessor& f : c->fields.entries())
                    if (!out.contains(f.name)) out.set(f.name, f.get(i));
        });
        return out;
    };
    // The fitted gun's, so that a run can tell how much it fired; the results screen's, so that
    // it can tell the prize shown.
    d.set("gun", fields_of_first("gun_parent"));
    d.set("results", fields_of_first("end_game_background"));
    rt::ValueMap globals = game.globals().snapshot();
    // Taken out before the globals are moved into the dump on the next line, after which there is
    // nothing to look up.
    rt::Value save = globals.contains("gameProgress") ? *globals.find("gameProgress") : rt::Value::map();
    d.set("globals", std::move(globals));
    d.set("save", save.is_map() ? save : rt::Value::map());
    // The texture pages in video memory, and any page a draw had to load itself.
    if (const rt::Renderer* r = game.service<rt::Renderer>()) {
        rt::ValueMap tex;
        rt::ValueList pages, missing;
        double bytes = 0;
        for (const rt::Renderer::LoadedPage& p : r->loaded_pages()) {
            rt::ValueMap page;
            page.set("file", p.file);
            page.set("group", p.group);
            pages.push_back(rt::Value(std::move(page)));
            bytes += static_cast<double>(p.bytes);
        }
        for (const std::string& f : r->missing_page_draws()) missing.push_back(rt::Value(f));
        tex.set("loaded_pages", rt::Value(std::move(pages)));
        tex.set("loaded_bytes", bytes);
        tex.set("missing_page_draws", rt::Value(std::move(missing)));
        d.set("textures", std::move(tex));
    }
    return rt::Value(std::move(d));
}

namespace {

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    // Buffered bytes may fail only when flushed, on a full disk for example; left to the
    // destructor, that error would be lost.
    return static_cast<bool>(f.flush());
}

}  // namespace

int run(const Options& o, const GameSetup& setup, const ReadAhead& read_ahead) {
    StopSignals signals;
    std::string log_error;  // the first failed write of the log, with the OS's reason
    rt::Game game;
    std::FILE* log_file = nullptr;
    auto end_log = [&] {
        if (!log_file) return;
        // The sink and the signals' descriptor are dropped before the file closes, or a later line
        // would go to a closed file. A null log_file makes a repeated call do nothing.
        game.log().set_sink(nullptr);
        signals.set_log_fd(-1);
        if (std::fclose(log_file) != 0 && log_error.empty()) log_error = std::strerror(errno);
        log_file = nullptr;
    };
    if (!o.log_file.empty()) {
        log_file = std::fopen(o.log_file.c_str(), "w");
        if (!log_file) {
            std::fprintf(stderr, "game: cannot write the log file %s\n", o.log_file.c_str());
            return 2;
        }
        signals.set_log_fd(fileno(log_file));
        game.log().set_sink([log_file, &log_error](rt::Log::Level, std::string_view line) {
            // Each line is flushed, so what was logged stays in the file if the process dies, and
            // a failed write is noticed at its own line.
            const bool ok = std::fprintf(log_file, "%.*s\n", static_cast<int>(line.size()), line.data()) >= 0 &&
                            std::fflush(log_file) == 0;
            if (!ok && log_error.empty()) log_error = std::strerror(errno);
        });
    }
    game.clock().set_simulated(o.headless);
    // A given seed (or a headless run's) holds even when the game seeds from the clock.
    if (o.seed || o.headless) game.random().fix_seed(o.seed.value_or(1));
    else game.random().randomize();
    if (!attach_platform(game, o) || !attach_graphics(game, o, read_ahead)) {
        end_log();
        return 2;
    }
    const int first_room = setup(game, o);
    if (first_room < 0) {
        end_log();
        return 2;
    }
    if (o.fps) game.set_room_speed(*o.fps);
    game.start(first_room);

    int status = 0;
    // Worked out anew each frame, so a change of room speed changes the pacing at once; 60 gives
    // about 16.7 ms.
    auto frame_period = [&] { return std::chrono::duration<double>(1.0 / game.room_speed()); };
    auto next = std::chrono::steady_clock::now();
    while (!game.quit_requested()) {
        if (const int sig = signals.pending()) {
            signals.taken();
            game.log().info("stopped by " + stop_signal_name(sig));
            game.quit();
            break;
        }
        // Tested before the step, so a limit of 0 runs no frame, and the dumps of the last frame
        // are already written when the loop ends.
        if (o.frames && static_cast<long>(game.frame()) >= *o.frames) break;
        game.step_frame();
        const long f = static_cast<long>(game.frame());
        for (const FrameFile& d : o.dumps) {
            if (d.frame != f) continue;
            if (!write_text(d.path, rt::json_write(make_dump(game), 2) + "\n")) {
                std::fprintf(stderr, "game: cannot write the dump %s\n", d.path.c_str());
                status = 1;
            }
        }
        if (!o.headless && !o.unpaced) {
            // The deadline moves one period on from the last deadline, not from now, so a frame
            // that ends 5 ms late shortens the next sleep and the average rate holds.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame_period());
            const auto now = std::chrono::steady_clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else if (now - next > std::chrono::milliseconds(250)) next = now;  // don't race to catch up
        }
    }
    signals.taken();  // from here the run ends by itself
    // Every file the command line asked for is written whole, or the run fails and says so.
    if (const rt::Graphics* gfx = game.service<rt::Graphics>(); gfx && gfx->screenshot_errors() > 0) {
        std::fprintf(stderr, "game: %s\n", gfx->last_screenshot_error().c_str());
        status = 1;
    }
    if (rt::Input* input = game.service<rt::Input>()) {
        if (const std::string err = input->close_record(); !err.empty()) {
            std::fprintf(stderr, "game: %s\n", err.c_str());
            status = 1;
        }
    }
    end_log();
    // Checked after end_log, since closing the file can report a write error of its own.
    if (!log_error.empty()) {
        std::fprintf(stderr, "game: cannot write the log file %s: %s\n", o.log_file.c_str(), log_error.c_str());
        status = 1;
    }
    return status;
}

}  // namespace app

namespace app {

int run_picture_room(int argc, char** argv, const PictureRoomDef& def) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", def.usage_name.c_str());
        return 2;
    }
    Options o;
    o.headless = true;
    o.frames = def.frames;
    o.data_dir = def.bundle_dir;
    o.width = def.width;
    o.height = def.height;
    // The same number sets the frame limit and the picture, so the run ends right after the frame
    // that is saved.
    o.screenshots.push_back({def.frames, argv[1]});
    // def is held by reference, which works because run returns before it goes away. The room
    // number returned must not be negative, or run takes it for a failed setup.
    return run(o, [&def](rt::Game& game, const Options&) {
        if (def.setup) def.setup(game);
        rt::RoomDef room;
        room.number = def.room_number;
        room.name = def.room_name;
        room.width = def.width;
        room.height = def.height;
        room.creation_code = def.creation;
        game.add_room(std::move(room));
        return def.room_number;
    });
}

}  // namespace app
