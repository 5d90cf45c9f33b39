#include "support/game_fixture.h"
#include "kernel_fixture.h"
#include "runtime/kernel/handler.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

class button : public rt::Instance {
    RT_OBJECT(button, rt::Instance)
public:
    rt::Handler<button> left_released_handler;
    int defaults = 0;
    void release() {
        if (!left_released_handler(*this)) ++defaults;
    }
};

class target : public rt::Instance {
    RT_OBJECT(target, rt::Instance)
public:
    int hits = 0;
    void hit() { ++hits; }
};

TEST(Handler, EmptyRunsTheDefaultAndBoundMethodsDieWithTheirTarget) {
    testing_support::TestGame game;
    game.add_room(room(0, "rm"));
    game.start(0);
    auto* b = game.create<button>();
    b->release();
    EXPECT_EQ(b->defaults, 1);

    b->left_released_handler = [](button& self) { self.x += 1; };
    b->release();
    EXPECT_EQ(b->x, 1);

    auto* t = game.create<target>();
    b->left_released_handler = rt::bind_method<button>(t, &target::hit);
    b->release();
    EXPECT_EQ(t->hits, 1);
    t->destroy();
    b->release();  // the target is gone: nothing happens, no crash
    EXPECT_EQ(b->defaults, 1);

    b->left_released_handler = nullptr;
    b->release();
    EXPECT_EQ(b->defaults, 2);
}

}  // namespace
