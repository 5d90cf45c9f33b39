// Small object classes that record what happens to them.
#pragma once

#include "runtime/kernel/game.h"

#include <string>
#include <vector>

namespace kt {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
};

// Records its events as "<tag>:<event>".
class recorder : public rt::Instance {
    RT_OBJECT(recorder, rt::Instance)
public:
    Journal* journal = nullptr;
    std::string tag = "r";
    void note(const std::string& ev) {
        if (journal) journal->add(tag + ":" + ev);
    }
    void on_create() override { note("create"); }
    void on_destroy() override { note("destroy"); }
    void on_begin_step() override { note("begin"); }
    void on_step() override { note("step"); }
    void on_end_step() override { note("end"); }
    void on_timer(int n) override { note("timer" + std::to_string(n)); }
    void on_draw() override { note("draw"); }
    void on_gui_draw() override { note("gui"); }
    void on_room_start() override { note("room_start"); }
    void on_room_end() override { note("room_end"); }
    void on_async(rt::AsyncKind, const rt::Value& reply) override {
        note("async " + reply.get("id").text());
    }
    void on_user_event(int n) override { note("user" + std::to_string(n)); }
};

class child_recorder : public recorder {
    RT_OBJECT(child_recorder, recorder)
public:
    double power = 3;
    static void declare_fields(rt::Fields<child_recorder>& f) { f.add("power", &child_recorder::power); }
    void on_step() override {
        Super::on_step();
        note("child_step");
    }
};

class other_thing : public rt::Instance {
    RT_OBJECT(other_thing, rt::Instance)
};

inline rt::RoomDef room(int n, std::string name, std::function<void(rt::Game&)> code = {}) {
    rt::RoomDef r;
    r.number = n;
    r.name = std::move(name);
    r.creation_code = std::move(code);
    return r;
}

}  // namespace kt
