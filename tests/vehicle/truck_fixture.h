// A race room of our own for the truck: a flat test road, quiet forms of the race-room
// controller, the camera and the brake pedal, a stand-in garage, the recording renderer with the
// bundle's sprites, and a Start press that builds the truck as the garage's button does.
#pragma once

#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/main_controller.h"
#include "garage/upgrade_model.h"
#include "runtime/anim/particles.h"
#include "runtime/anim/skeletons.h"
#include "runtime/data/files.h"
#include "runtime/device/services.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "track/race_new_road.h"
#include "vehicle/camera_controller.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"
#include "vehicle/registration.h"
#include "combat/registration.h"

#include "quiet_objects.h"


#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "../support/temp_dir.h"
#ifdef GAME_BENCH
namespace truck_test {
using checked_game = rt::Game;  // a bench has no test to fail
}
#else
#include "../support/game_fixture.h"
namespace truck_test {
using checked_game = testing_support::TestGame;
}
#endif

namespace truck_test {

// The road: one long flat box in the ground group, its top at y = top.
class flat_road : public ::race_new_road {
    RT_OBJECT(flat_road, ::race_new_road)
public:
    double top = 400, left = -3000, right = 30000;
    void build() {
        rt::PhysicsWorld* w = rt::physics_world(game());
        rt::FixtureDef d = rt::FixtureDef::box((right - left) / 2, 200);
        d.centre_x = (right + left) / 2 - x;
        d.centre_y = top + 200 - y;
        d.friction = 1;
        d.group = 1;
        w->bind_fixture(*this, d);
    }
    void on_create() override {}
    void on_timer(int) override {}
    void on_draw() override {}
    void on_destroy() override {}
    void on_room_end() override {}
};

class main_draw_garage : public rt::Instance {
    RT_OBJECT(main_draw_garage, rt::Instance)
public:
    double car_num = 1, scale_garage = 0.54;
    static void declare_fields(rt::Fields<main_draw_garage>& f) {
        f.add("car_num", &main_draw_garage::car_num);
        f.add("scale_garage", &main_draw_garage::scale_garage);
    }
};

// The camera's fields; the view stays where the test puts it.
class still_camera : public ::camera_controller {
    RT_OBJECT(still_camera, ::camera_controller)
public:
    void on_create() override {}
    void on_end_step() override {}
    void on_key_press(int) override {}
};

// What the brake pedal does to the truck each frame; `mt_over` stands for a finger on it.
class brake_pedal : public ::race_back_gas {
    RT_OBJECT(brake_pedal, ::race_back_gas)
public:
    void on_create() override {}
    void on_timer(int) override {}
    void on_touch_pressed() override {}
    void on_touch_released_over() override {}
    void on_gui_draw() override {}
    void on_step() override {
        if (truckRace_* t = game().first<truckRace_>(); t && t->started > 0.5) t->pedal_motors(mt_over > 0.5);
    }
};

struct TruckDef {
    int car = 1, body_level = 0;
    int wheels_level = 0, wheels_inter = 0;
    int engine_level = 0, engine_inter = 0, nitro_level = 0, nitro_inter = 0;
    int gun = 0, gun_level = 0;
    double level = 1;
    double fps = 60;
    std::function<void(rt::Game&)> before_start = nullptr;  // runs before the room is entered
    bool gl = false;  // draw with the OpenGL backend offscreen (pictures) instead of recording
};

// The one failure a picture test may skip on: no OpenGL context on this machine.
struct no_gl_context : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TruckGame {
    testing_support::TempDir save;
    std::unique_ptr<checked_game> game;
    rt::RecordingRenderer* renderer = nullptr;  // unless drawn with OpenGL
    rt::Graphics* gfx = nullptr;                // only when drawn with OpenGL
    truckRace_* truck = nullptr;
    std::vector<std::string> log;
    static constexpr double road_top = 400;

    explicit TruckGame(const TruckDef& def = {}) {
        game = std::make_unique<checked_game>();
        game->log().set_sink([this](rt::Log::Level, std::string_view line) { log.emplace_back(line); });
        game->clock().set_simulated(true);
        rt::ServicesDef s;
        s.paths = {std::filesystem::path(GAME_BUNDLE_DIR), save.path()};
        s.device.headless = true;
        rt::attach_services(*game, s);
        rt::Renderer* drawing = nullptr;
        if (def.gl) {
            rt::GlRendererDef gd;
            gd.width = 1433;
            gd.height = 805;
            gd.hidden = true;
            std::string err;
            auto gr = rt::GlRenderer::create(gd, &game->log(), err);
            if (!gr) throw no_gl_context("no OpenGL: " + err);
            gfx = &rt::attach_graphics(*game, std::move(gr));
            gfx->load_bundle(*game, GAME_BUNDLE_DIR);
            gfx->headless = true;
            drawing = &gfx->renderer();
        } else {
            auto rr = std::make_unique<rt::RecordingRenderer>(&game->log());
            renderer = rr.get();
            drawing = renderer;
            renderer->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
            game->attach<rt::Renderer>(std::move(rr));
        }
        auto& pw = game->attach(std::make_unique<rt::ParticleWorld>(*game));
        pw.set_renderer(drawing);
        game->attach(std::make_unique<rt::SkeletonSystem>(*game)).set_renderer(drawing);
        game->classes().add<race_new_road>();
        register_vehicle(*game);
        register_combat(*game);
        game_globals& g = globals_of(*game);
        set_room_speed(*game, def.fps);
        g.struct_car_upgrade_config = make_car_upgrade_config();
        g.level_selected = def.level;
        rt::Value& save = g.gameProgress;
        save["body"]["number"] = def.car;
        save["body"]["level"] = def.body_level;
        save["wheels"]["level"] = def.wheels_level;
        save["wheels"]["intermediate"] = def.wheels_inter;
        save["engine"]["level"] = def.engine_level;
        save["engine"]["intermediate"] = def.engine_inter;
        save["nitro"]["level"] = def.nitro_level;
        save["nitro"]["intermediate"] = def.nitro_inter;
        save["gun"]["number"] = def.gun;
        save["gun"]["level"] = def.gun_level;
        rt::RoomDef room;
        room.number = rm_race_2;
        room.name = "rm_race_2";
        room.width = 1433;
        room.height = 805;
        room.creation_code = [def](rt::Game& G) {
            rt::physics_world_create(G);
            G.create<flat_road>(0, 0, 0)->build();
            G.create<quiet_generation>();
            G.create<main_draw_garage>(-200, 0, -120)->car_num = def.car;
            G.create<still_camera>();
            G.create<brake_pedal>();
        };
        game->add_room(room);
        if (def.before_start) def.before_start(*game);
        game->start(rm_race_2);
        globals_of(*game).cam0_x = -2000;
        globals_of(*game).cam0_right = 40000;
        truck = game->create<truckRace_>(-397.08, 344.1, -200);
    }

    rt::Game& G() { return *game; }
    game_globals& g() { return globals_of(*game); }
    rt::PhysicsWorld& world() { return *rt::physics_world(*game); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->step_frame();
    }
    // The Start press as far as the truck relies on it.
    void start_press(double px = -200, double py = 280) {
        g().numeric_health_value = 1000;
        first<::track_generation>()->start_out_zoom = 1;
        world().set_position(*truck, px, py);
        truck->user_event(1);
        truck->user_event(2);
        truck->user_event(3);
        truck->user_event(10);
        truck->motor_speed = world().velocity(*truck).x;
        first<::camera_controller>()->move_by_target = 1;
    }
    template <class T>
    T* first() { return game->first<T>(); }
    int panels() { return static_cast<int>(game->count<car_parts>()); }
    int attached_panels() {
        int n = 0;
        game->each<car_parts>([&](car_parts& p) { n += p.attached(); });
        return n;
    }
};

}  // namespace truck_test
