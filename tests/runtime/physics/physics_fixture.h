// A fresh game with a physics world, and probe instances that record their collisions.
#pragma once

#include "support/game_fixture.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

// One collision as the probe saw it. The other instance is kept by id, so comparing a record never
// reads through a pointer to it.
struct Hit {
    rt::InstanceId other = rt::no_instance;
    rt::CollisionInfo info;
    std::uint64_t frame = 0;
};

class probe : public rt::Instance {
    RT_OBJECT(probe, rt::Instance)
public:
    std::vector<const rt::ClassInfo*> handles;
    std::vector<Hit> hits;
    std::function<void(probe&, rt::Instance&, const rt::CollisionInfo&)> on_hit;

    // One match through is_a is enough; with handles left empty the answer is false for every
    // instance.
    bool handles_collision_with(const rt::Instance& other) const override {
        for (const rt::ClassInfo* c : handles)
            if (other.is_a(*c)) return true;
        return false;
    }
    void on_collision(rt::Instance& other, const rt::CollisionInfo& info) override {
        // Stored before on_hit runs, so the callback already finds this hit in hits.
        hits.push_back(Hit{other.id(), info, game().current_frame()});
        if (on_hit) on_hit(*this, other, info);
    }
    // Counts callbacks, not distinct contacts: the same instance reported on three frames gives 3.
    int hits_with(const rt::Instance& other) const {
        int n = 0;
        for (const Hit& h : hits) n += h.other == other.id();
        return n;
    }
};

class probe_child : public probe {
    RT_OBJECT(probe_child, probe)
};

class ground : public probe {
    RT_OBJECT(ground, probe)
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.log().set_sink([this](rt::Log::Level level, std::string_view line) {
            if (level == rt::Log::Level::error) errors.emplace_back(line);
        });
        game.set_room_speed(30);
        world = &rt::physics_world_create(game, def());
    }
    // Called from SetUp rather than a constructor, so an override in a derived fixture takes
    // effect.
    virtual rt::WorldDef def() const { return {}; }

    template <class T = probe>
    T* make(double x, double y, const rt::FixtureDef& fd) {
        T* p = game.create<T>(x, y);
        // EXPECT, since ASSERT cannot stand in a function that returns a value: a failed bind
        // fails the test, but the instance is still returned.
        EXPECT_NE(world->bind_fixture(*p, fd), rt::no_fixture);
        return p;
    }
    // A static floor whose top edge is at y = top, from x = -2000 to 2000.
    ground* floor(double top, int group = 0) {
        rt::FixtureDef fd = rt::FixtureDef::box(2000, 20);
        // The box reaches 20 either way from its centre, so moving the centre 20 down puts the top
        // edge on the instance's own y.
        fd.centre_y = 20;
        fd.group = group;
        fd.friction = 0.6;
        return make<ground>(0, top, fd);
    }
    static rt::FixtureDef dynamic_box(double half, int group = 0) {
        rt::FixtureDef fd = rt::FixtureDef::box(half, half);
        fd.density = 1;
        fd.group = group;
        return fd;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }

    testing_support::TestGame game;
    rt::PhysicsWorld* world = nullptr;
    std::vector<std::string> errors;
};

}  // namespace physics_test
