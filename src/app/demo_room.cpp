/*
 * Fills a plain room with balls that swing from side to side along a sine; each ball's timer adds
 * another ball, so their number doubles with each round: 1, 2, 4, 8.
 */
#include "app/demo_room.h"

#include <cmath>

namespace app {
namespace {

class demo_ball : public rt::Instance {
    RT_OBJECT(demo_ball, rt::Instance)
public:
    double speed = 4;
    static void declare_fields(rt::Fields<demo_ball>& f) { f.add("speed", &demo_ball::speed); }
    void on_create() override { set_timer(0, game().room_speed()); }
    void on_step() override {
        x += speed;
        // At speed 4 in a 1280 wide room, a ball from x 100 turns at 1284, then steps back to
        // 1280.
        if (x < 0 || x > game().room_width()) speed = -speed;
        // Replaces the y given at creation from the first step on.
        y = game().room_height() / 2 + 100 * std::sin(x / 100);
    }
    void on_timer(int) override {
        game().globals().set("demo_seconds", game().globals().num("demo_seconds") + 1);
        game().create<demo_ball>(game().random().real(0, game().room_width()), 0);
        set_timer(0, game().room_speed());
    }
};

}  // namespace

int setup_demo(rt::Game& game, const Options&) {
    game.classes().add<demo_ball>();
    rt::RoomDef room;
    room.number = 0;
    room.name = "rm_demo";
    room.width = 1280;
    room.height = 720;
    room.creation_code = [](rt::Game& g) { g.create<demo_ball>(100, 100); };
    game.add_room(std::move(room));
    game.globals().set("demo_seconds", 0);
    return 0;
}

}  // namespace app
