// A fresh game with the device services, its files in a temporary folder, and an instance
// that records every asynchronous reply with the frame it arrived in.
#pragma once

#include "support/game_fixture.h"
#include "runtime/data/files.h"
#include "runtime/device/services.h"
#include "runtime/kernel/game.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dt {

struct Reply {
    std::uint64_t frame;
    rt::AsyncKind kind;
    rt::Value map;
    std::string text() const {  // "type/action/sta" or "id/fetch"
        if (map.get("type").is_text())
            return map.get("type").text() + "/" + map.get("action").text() + "/" + map.get("sta").to_display();
        return map.get("id").text() + (map.get("fetch").is_none() ? "" : "/" + map.get("fetch").to_display());
    }
};

class reply_probe : public rt::Instance {
    RT_OBJECT(reply_probe, rt::Instance)
public:
    std::vector<Reply>* out = nullptr;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override {
        if (out) out->push_back(Reply{game().current_frame(), kind, reply});
    }
};

struct ServiceFixture : ::testing::Test {
    testing_support::TempDir dir;
    testing_support::LogLines lines;
    testing_support::TestGame game;
    std::vector<Reply> replies;
    rt::ServicesDef def;

    ServiceFixture() {
        def.paths = {dir / "bundle", dir / "save"};
        std::filesystem::create_directories(def.paths.bundle);
        std::filesystem::create_directories(def.paths.save);
        def.device.headless = true;
        def.device.language = "en";
        lines.attach(game.log());
        game.clock().set_simulated(true);
        game.set_room_speed(30);
    }
    // Attaches the services with `def` as the test left it and enters a room with the probe.
    void start() {
        rt::attach_services(game, def);
        rt::RoomDef room;
        room.number = 0;
        room.name = "rm_test";
        room.creation_code = [this](rt::Game& g) {
            auto* p = g.create<reply_probe>();
            p->persistent = true;
            p->out = &replies;
        };
        game.add_room(std::move(room));
        game.start(0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Reply& r : replies) out.push_back(r.text());
        return out;
    }
};

}  // namespace dt
