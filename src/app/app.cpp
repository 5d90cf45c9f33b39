#include "app/app.h"

#include "app/graphics_setup.h"
#include "app/platform_setup.h"

#include "runtime/data/json.h"
#include "runtime/gfx/graphics.h"

#include <chrono>
#include <csignal>
#include <cstdio>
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
    // The fitted gun's fields, so that a run can tell how much it fired.
    rt::ValueMap gun;
    game.each<rt::Instance>([&](rt::Instance& i) {
        if (!gun.empty()) return;
        bool is_gun = false;
        for (const rt::ClassInfo* c = &i.class_info(); c; c = c->parent) is_gun = is_gun || c->name == "gun_parent";
        if (!is_gun) return;
        gun.set("class", i.class_name());
        for (const rt::ClassInfo* c = &i.class_info(); c; c = c->parent)
            for (const rt::FieldAccessor& f : c->fields.entries())
                if (!gun.contains(f.name)) gun.set(f.name, f.get(i));
    });
    d.set("gun", std::move(gun));
    rt::ValueMap globals = game.globals().snapshot();
    rt::Value save = globals.contains("gameProgress") ? *globals.find("gameProgress") : rt::Value::map();
    d.set("globals", std::move(globals));
    d.set("save", save.is_map() ? save : rt::Value::map());
    return rt::Value(std::move(d));
}

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int sig) { stop_signal = sig; }

// SIGTERM and SIGINT end the run between frames, as closing the window does; without a window
// nothing else would hear them. A save being written when one comes is finished first.
class StopSignals {
public:
    StopSignals() {
        stop_signal = 0;
        struct sigaction sa {};
        sa.sa_handler = on_stop_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, &old_term_);
        sigaction(SIGINT, &sa, &old_int_);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &old_term_, nullptr);
        sigaction(SIGINT, &old_int_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction old_term_ {}, old_int_ {};
};

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    return static_cast<bool>(f.flush());
}

}  // namespace

int run(const Options& o, const GameSetup& setup) {
    const StopSignals signals;
    rt::Game game;
    std::FILE* log_file = nullptr;
    if (!o.log_file.empty()) {
        log_file = std::fopen(o.log_file.c_str(), "w");
        if (!log_file) {
            std::fprintf(stderr, "game: cannot write the log file %s\n", o.log_file.c_str());
            return 2;
        }
        game.log().set_sink([log_file](rt::Log::Level, std::string_view line) {
            std::fprintf(log_file, "%.*s\n", static_cast<int>(line.size()), line.data());
            std::fflush(log_file);
        });
    }
    game.clock().set_simulated(o.headless);
    // A given seed (or a headless run's) holds even when the game seeds from the clock.
    if (o.seed || o.headless) game.random().fix_seed(o.seed.value_or(1));
    else game.random().randomize();
    if (!attach_platform(game, o) || !attach_graphics(game, o)) {
        if (log_file) std::fclose(log_file);
        return 2;
    }
    const int first_room = setup(game, o);
    if (first_room < 0) {
        if (log_file) std::fclose(log_file);
        return 2;
    }
    if (o.fps) game.set_room_speed(*o.fps);
    game.start(first_room);

    int status = 0;
    auto frame_period = [&] { return std::chrono::duration<double>(1.0 / game.room_speed()); };
    auto next = std::chrono::steady_clock::now();
    while (!game.quit_requested()) {
        if (stop_signal) {
            game.log().info(std::string("stopped by ") + (stop_signal == SIGINT ? "SIGINT" : "SIGTERM"));
            game.quit();
            break;
        }
        if (o.frames && static_cast<long>(game.frame()) >= *o.frames) break;
        game.step_frame();
        const long f = static_cast<long>(game.frame());
        for (const FrameFile& d : o.dumps) {
            if (d.frame != f) continue;
            if (!write_text(d.path, rt::json_write(make_dump(game), 2) + "\n")) {
                std::fprintf(stderr, "game: cannot write the dump %s\n", d.path.c_str());
                status = 2;
            }
        }
        if (!o.headless) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame_period());
            const auto now = std::chrono::steady_clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else if (now - next > std::chrono::milliseconds(250)) next = now;  // don't race to catch up
        }
    }
    if (const rt::Graphics* gfx = game.service<rt::Graphics>(); gfx && gfx->screenshot_errors() > 0) {
        std::fprintf(stderr, "game: %s\n", gfx->last_screenshot_error().c_str());
        status = 2;
    }
    if (log_file) {
        game.log().set_sink(nullptr);
        std::fclose(log_file);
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
    o.screenshots.push_back({def.frames, argv[1]});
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
