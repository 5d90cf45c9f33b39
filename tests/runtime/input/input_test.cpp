/*
 * Plays written input scripts into a game one frame at a time and checks what the parser, the
 * device and key queries and the key events of an instance report. World builds the game on a
 * recording renderer, and its script() turns text into events and hands them to the input service.
 * The tests then call step_frame(), where the first call after the start plays frame 1 of the
 * script, and read the state that frame left behind. The script has to be set before the frames it
 * names are stepped.
 */
#include "support/game_fixture.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/input/input.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

namespace {

class key_listener : public rt::Instance {
    RT_OBJECT(key_listener, rt::Instance)
public:
    // Both lists grow over the whole test and are not emptied between frames, so an expected list
    // covers every key so far, in the order the events came.
    std::vector<int> presses, releases;
    void on_key_press(int k) override { presses.push_back(k); }
    void on_key_release(int k) override { releases.push_back(k); }
};

struct World {
    // Owns both services; the two pointers below only borrow them and are good for as long as the
    // game lives.
    testing_support::TestGame game;
    rt::Input* input = nullptr;
    rt::Graphics* gfx = nullptr;
    // The class is registered before a test creates a listener, and room 0 is added before
    // start(0) enters it.
    explicit World(rt::InputDef def = rt::InputDef{false}) {
        gfx = &rt::attach_graphics(game, std::make_unique<rt::RecordingRenderer>());
        input = &game.attach(std::make_unique<rt::Input>(def));
        game.classes().add<key_listener>();
        rt::RoomDef room;
        room.number = 0;
        room.name = "rm_input";
        game.add_room(std::move(room));
        game.start(0);
    }
    void script(const std::string& text) {
        rt::InputScript s;
        // A failed ASSERT leaves only this helper: the test would carry on with no script set.
        ASSERT_EQ(rt::parse_input_script(text, s), "");
        input->set_script(std::move(s));
    }
};

TEST(InputScript, ParsesEveryEventAndNamesBadLines) {
    rt::InputScript s;
    ASSERT_EQ(rt::parse_input_script("# a comment\n"
                                     "3 key Left Shift   # held\n"
                                     "1 down 2 10.5 20\n"
                                     "\n"
                                     "2 move 2 11 21\n"
                                     "2 up 2 11 21\n"
                                     "4 keyup Backspace\n"
                                     "4 wheel -1\n",
                                     s),
              "");
    ASSERT_EQ(s.events.size(), 6u);
    // The frame 3 key is written first but lands at index 3, behind one event of frame 1 and two
    // of frame 2. The two events of frame 4 keep their written order.
    EXPECT_EQ(s.events[0].kind, rt::InputEvent::Kind::down);  // sorted by frame
    EXPECT_EQ(s.events[0].device, 2);
    EXPECT_DOUBLE_EQ(s.events[0].x, 10.5);
    EXPECT_EQ(s.events[3].key, rt::vk::lshift);
    EXPECT_EQ(s.events[4].key, rt::vk::backspace);
    EXPECT_EQ(s.events[5].device, -1);
    const struct { const char* text; const char* error; } bad[] = {
        {"0 key A", "line 1"},
        {"x key A", "line 1"},
        {"\n5 down 4 0 0", "line 2"},
        {"5 down 1 3", "DEVICE X Y"},
        {"5 down 1 3 4 5", "unexpected"},
        {"5 key NoSuchKey", "unknown key"},
        {"5 jump", "unknown event"},
        {"5 down 0 nan 1", "line 1"},
        {"5 resize 0 600", "WIDTH HEIGHT"},
        {"5 focus 2", "focus 0"},
        {"5 focus", "focus 0"},
        // Too long for any frame counter: once read as the counter's limit.
        {"\n99999999999999999999 key A", "line 2: the frame must be a number from 1 to 9223372036854775807"},
        {"9223372036854775808 key A", "line 1: the frame must be"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        const std::string err = rt::parse_input_script(b.text, s);
        EXPECT_NE(err.find(b.error), std::string::npos) << err;
    }
    ASSERT_EQ(rt::parse_input_script("9223372036854775807 key A", s), "");
    // The largest frame is accepted, one more was refused above. As events are sorted by frame,
    // finding it first also shows that nothing of the earlier scripts is left in s.
    EXPECT_EQ(s.events[0].frame, rt::max_input_frame);
}

TEST(InputScript, FormattedEventsReadBackTheSame) {
    rt::InputScript s;
    ASSERT_EQ(rt::parse_input_script("1 down 0 0.1 333.3333\n2 key Space\n3 keyup Right Shift\n5 wheel 1\n"
                                     "7 key Keypad /\n8 key F11\n9 up 3 -1 1e3\n10 resize 1600 600\n11 focus 0\n12 focus 1\n",
                                     s),
              "");
    std::string text;
    // A formatted event carries no line end, so one is added here for the parser.
    for (const auto& e : s.events) text += rt::format_input_event(e) + "\n";
    rt::InputScript back;
    ASSERT_EQ(rt::parse_input_script(text, back), "") << text;
    ASSERT_EQ(back.events.size(), s.events.size());
    for (std::size_t i = 0; i < s.events.size(); ++i) {
        EXPECT_EQ(back.events[i].frame, s.events[i].frame);
        EXPECT_EQ(back.events[i].kind, s.events[i].kind);
        EXPECT_EQ(back.events[i].key, s.events[i].key);
        EXPECT_EQ(back.events[i].device, s.events[i].device);
        // 0.1 and 333.3333 have no exact binary form, so the text must carry enough digits to give
        // back the very same double.
        EXPECT_EQ(back.events[i].x, s.events[i].x);  // exactly
        EXPECT_EQ(back.events[i].y, s.events[i].y);
    }
}

TEST(Input, TouchesArePressedHeldAndReleasedByFrame) {
    World w;
    w.gfx->view() = rt::View{1000, 500, 640, 360};
    w.gfx->set_gui_size(1280, 720);
    w.script("1 down 0 100 200\n1 down 3 640 360\n3 up 0 100 200\n4 down 1 5 5\n4 up 1 5 5\n");
    w.game.step_frame();  // frame 1
    // The reference is kept across the steps below and shows the state of the latest frame each
    // time.
    const rt::TouchDevice& d0 = w.input->device(0);
    EXPECT_TRUE(d0.pressed && d0.down && !d0.released);
    // Scripted positions are in GUI space: x is 1000 + 100 * 640 / 1280 = 1050, and y is 500 + 200
    // * 360 / 720 = 600.
    EXPECT_DOUBLE_EQ(d0.room_x, 1050);  // GUI is twice the view
    EXPECT_DOUBLE_EQ(d0.room_y, 600);
    EXPECT_TRUE(w.input->device(3).down);
    w.game.step_frame();  // frame 2: held
    EXPECT_TRUE(d0.down && !d0.pressed);
    w.game.step_frame();  // frame 3
    EXPECT_TRUE(d0.released && !d0.down);
    w.game.step_frame();  // frame 4: a tap inside one frame is both
    EXPECT_TRUE(w.input->device(1).pressed && w.input->device(1).released && !w.input->device(1).down);
    EXPECT_TRUE(w.input->device(3).down);
    EXPECT_FALSE(w.input->device(7).down);  // out of range is nothing
}

TEST(Input, KeysDispatchEventsAndCanBeCleared) {
    World w;
    auto* l = w.game.create<key_listener>();
    w.script("1 key Left Shift\n1 key A\n2 keyup A\n3 key Backspace\n4 keyup Backspace\n");
    w.game.step_frame();
    EXPECT_TRUE(w.input->key_pressed('A'));
    EXPECT_TRUE(w.input->key_down(rt::vk::shift));
    EXPECT_TRUE(w.input->key_down(rt::vk::lshift));
    EXPECT_FALSE(w.input->key_down(rt::vk::rshift));
    // The order differs from the script, which names Left Shift first. The general shift code
    // reads as down too, but the listener gets no press of its own for it.
    EXPECT_EQ(l->presses, (std::vector<int>{'A', rt::vk::lshift}));
    w.game.step_frame();
    EXPECT_TRUE(w.input->key_released('A'));
    EXPECT_FALSE(w.input->key_down('A'));
    EXPECT_EQ(l->releases, (std::vector<int>{'A'}));
    w.game.step_frame();
    EXPECT_TRUE(w.input->key_pressed(rt::vk::backspace));
    w.input->key_clear(rt::vk::backspace);  // the back key's press is taken
    EXPECT_FALSE(w.input->key_down(rt::vk::backspace));
    // The scripted keyup comes in this frame, for a key that no longer counts as down. Shift was
    // never let go, so clearing one key must leave it held.
    w.game.step_frame();
    EXPECT_FALSE(w.input->key_released(rt::vk::backspace));  // cleared: no release either
    EXPECT_TRUE(w.input->key_down(rt::vk::shift));
}

// A minimised or unfocused window is news for one frame; coming back is not news.
TEST(Input, LosingTheWindowIsSeenOnceAndEscapeCanBeTheBackKey) {
    World w;
    w.script("2 focus 0\n3 focus 0\n4 focus 1\n5 focus 0\n");
    std::vector<bool> lost, focused;
    for (int f = 1; f <= 5; ++f) {
        w.game.step_frame();
        lost.push_back(w.input->focus_lost());
        focused.push_back(w.input->focused());
    }
    // Frame 3 repeats the loss and reports nothing new; the return in frame 4 makes the loss in
    // frame 5 count again.
    EXPECT_EQ(lost, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(focused, (std::vector<bool>{true, false, false, true, false}));

    // The setting is passed in when the input service is built, so each value gets its own World.
    // Comparing whole lists shows that the key arrives under one code only, the same for press and
    // release.
    for (bool escape_is_back : {false, true}) {
        rt::InputDef def{false};
        def.escape_is_back = escape_is_back;
        World k(def);
        auto* l = k.game.create<key_listener>();
        k.script("1 key Escape\n2 keyup Escape\n");
        k.game.step_frame();
        k.game.step_frame();
        const int key = escape_is_back ? rt::vk::backspace : rt::vk::escape;
        EXPECT_EQ(l->presses, std::vector<int>{key});
        EXPECT_EQ(l->releases, std::vector<int>{key});
    }
}

}  // namespace
