// Live input recorded with --record and replayed headless gives the same game.
#include "support/game_fixture.h"
#include "e2e/e2e_util.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/input/input.h"
#include "runtime/kernel/game.h"

#include <SDL.h>

namespace {

// Sums up what it is told, so that the input shows in the globals.
class input_counter : public rt::Instance {
    RT_OBJECT(input_counter, rt::Instance)
public:
    void on_step() override {
        const rt::Input* in = game().service<rt::Input>();
        auto& g = game().globals();
        for (int d = 0; d < rt::touch_devices; ++d) {
            const rt::TouchDevice& t = in->device(d);
            if (t.pressed) g.set("presses", g.num("presses") + 1 + d * 10);
            if (t.down) g.set("held_x", g.num("held_x") + t.room_x);
            if (t.released) g.set("released_y", t.room_y);
        }
        if (in->key_down(rt::vk::shift)) g.set("shift_frames", g.num("shift_frames") + 1);
        g.set("wheel", g.num("wheel") + in->wheel());
    }
    void on_key_press(int key) override { game().globals().set("keys", game().globals().num("keys") * 3 + key); }
};

struct Session {
    testing_support::TestGame game;
    rt::Input* input = nullptr;
    Session(bool live, rt::GlRenderer** gl_out) {
        game.classes().add<input_counter>();
        std::unique_ptr<rt::Renderer> r;
        if (live) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            rt::GlRendererDef def;
            def.width = 640;
            def.height = 360;
            def.hidden = true;
            std::string err;
            auto gl = rt::GlRenderer::create(def, nullptr, err);
            EXPECT_TRUE(gl) << err;
            *gl_out = gl.get();
            r = std::move(gl);
        } else {
            r = std::make_unique<rt::RecordingRenderer>();
        }
        rt::Graphics& gfx = rt::attach_graphics(game, std::move(r));
        gfx.view() = rt::View{100, 50, 1280, 720};  // room = 2 x GUI + offset
        gfx.set_gui_size(640, 360);
        input = &game.attach(std::make_unique<rt::Input>(rt::InputDef{live}));
        rt::RoomDef room;
        room.number = 0;
        room.name = "rm_replay";
        room.creation_code = [](rt::Game& g) { g.create<input_counter>(); };
        game.add_room(std::move(room));
        game.start(0);
    }
};

void push_mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void push_key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

void push_finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

TEST(InputReplay, SdlEventsRecordedLiveReplayToTheSameGlobals) {
    const testing_support::TempDir tmp("replay_sdl");
    const fs::path& dir = tmp.path();
    const std::string rec = (dir / "rec.txt").string();
    rt::GlRenderer* gl = nullptr;
    rt::ValueMap live_globals;
    {
        Session live(true, &gl);
        ASSERT_TRUE(gl);
        ASSERT_EQ(live.input->record_to(rec), "");
        // Frame by frame, what a player's mouse, fingers and keyboard would send.
        const std::function<void()> frames[] = {
            [] { push_mouse(SDL_MOUSEMOTION, 10, 20); },
            [] { push_mouse(SDL_MOUSEBUTTONDOWN, 33, 44); push_key(SDL_KEYDOWN, SDLK_LSHIFT); },
            [] { push_mouse(SDL_MOUSEMOTION, 35, 47); push_finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f); },
            [] { push_key(SDL_KEYDOWN, SDLK_SPACE); push_key(SDL_KEYUP, SDLK_SPACE); },
            [] { push_mouse(SDL_MOUSEBUTTONUP, 35, 47); push_finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f); },
            [] {
                push_finger(SDL_FINGERUP, 77, 0.75f, 0.5f);
                push_key(SDL_KEYUP, SDLK_LSHIFT);
                SDL_Event w{};
                w.type = SDL_MOUSEWHEEL;
                w.wheel.y = -2;
                SDL_PushEvent(&w);
            },
            [] { push_key(SDL_KEYDOWN, SDLK_BACKSPACE); },
            [] {},
        };
        for (const auto& f : frames) {
            f();
            live.game.step_frame();
        }
        EXPECT_FALSE(live.game.quit_requested());
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        live.game.step_frame();
        EXPECT_TRUE(live.game.quit_requested());  // closing the window quits
        live_globals = live.game.globals().snapshot();
    }
    ASSERT_GT(live_globals.size(), 3u);
    EXPECT_EQ(live_globals.find("presses")->num(), 1 + 11);  // the mouse, then a finger on device 1
    EXPECT_EQ(live_globals.find("wheel")->num(), -1);

    Session replay(false, nullptr);
    ASSERT_EQ(replay.input->load_script(rec), "");
    for (int i = 0; i < 9; ++i) replay.game.step_frame();
    EXPECT_EQ(replay.game.globals().snapshot(), live_globals);
}

TEST(InputReplay, TheProgramRecordsALiveRunThatReplaysToTheSameDump) {
    const testing_support::TempDir tmp("replay");
    const fs::path& dir = tmp.path();
    {
        std::ofstream f(dir / "input.txt");
        f << "2 down 0 100 200\n3 up 0 100 200\n4 key A\n5 keyup A\n6 down 2 640 10\n6 move 2 650 20\n"
             "8 up 2 650 20\n9 key Space\n";
    }
    const std::string common = " --fps 120 --frames 12 --seed 7 --size 640x360";
    const auto live = e2e::run_game("--input " + (dir / "input.txt").string() + " --record " +
                                        (dir / "rec.txt").string() + " --dump 12:" + (dir / "live.json").string() +
                                        " --save " + (dir / "save_live").string() + common,
                                    dir);
    ASSERT_EQ(live.status, 0) << live.err;
    const auto replay = e2e::run_game("--headless --input " + (dir / "rec.txt").string() + " --dump 12:" +
                                          (dir / "replay.json").string() + " --save " +
                                          (dir / "save_replay").string() + common,
                                      dir);
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string a = e2e::slurp(dir / "live.json"), b = e2e::slurp(dir / "replay.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // Everything the live run was given is in the record, at its frame.
    rt::InputScript given, recorded;
    ASSERT_EQ(rt::read_input_script((dir / "input.txt").string(), given), "");
    ASSERT_EQ(rt::read_input_script((dir / "rec.txt").string(), recorded), "");
    ASSERT_EQ(recorded.events.size(), given.events.size());
    for (std::size_t i = 0; i < given.events.size(); ++i) {
        EXPECT_EQ(recorded.events[i].frame, given.events[i].frame);
        EXPECT_EQ(recorded.events[i].kind, given.events[i].kind);
        EXPECT_EQ(recorded.events[i].key, given.events[i].key);
    }
    const auto bad = e2e::run_game("--headless --frames 1 --save " + (dir / "save_bad").string() + " --input " +
                                       (dir / "missing.txt").string(),
                                   dir);
    EXPECT_EQ(bad.status, 2);
}

TEST(InputReplay, ARecordThatCannotBeWrittenStopsWithAnError) {
    // /dev/full opens but refuses every write, as a full disk does.
    Session s(false, nullptr);
    int errors_seen = 0;
    std::string last;
    s.game.log().set_sink([&](rt::Log::Level level, std::string_view line) {
        if (level == rt::Log::Level::error) ++errors_seen, last = line;
    });
    ASSERT_EQ(s.input->record_to("/dev/full"), "");
    rt::InputScript script;
    for (std::uint64_t f = 1; f < 40; ++f) script.events.push_back(rt::InputEvent{.frame = f, .kind = rt::InputEvent::Kind::key, .key = rt::vk::space});
    s.input->set_script(std::move(script));
    for (int i = 0; i < 40; ++i) s.game.step_frame();
    EXPECT_EQ(errors_seen, 1) << last;  // said once, then no more writes
    EXPECT_NE(last.find("recording stopped"), std::string::npos);
    EXPECT_GT(s.game.globals().num("keys"), 0);  // the game itself went on
}

}  // namespace
