// The hidden debug mode: the tap sequence on the screen's quarters, the password prompt and
// the switch in the save map, with their analytics events. The secrets here are the test's
// own; the build's are never in a source file.
#include "core/analytics.h"
#include "devtools/devtools_fixture.h"
#include "devtools/debug_gesture_activator.h"
#include "runtime/device/text_prompt.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace touch_test;
using devtools_test::DevGame;

namespace {

// Plays the hidden gesture as real taps and key presses and follows it through the password prompt
// to the switch in the save map. DebugModeGame hands the test's own sequence and password to
// DevGame and creates the activator; its helpers turn digits into taps and text into keys.
// Outcomes are read from the prompt, the save map, the log and the analytics file, which the tests
// read after a further step().
constexpr const char* sequence = "1423";
// Capitals, small letters and a digit together make type_text use Shift and let a test differ from
// the password by case alone.
constexpr const char* password = "Open4Dev";

struct DebugModeGame : DevGame {
    debug_gesture_activator* sw = nullptr;

    DebugModeGame() : DevGame(sequence, password) { sw = game.create<debug_gesture_activator>(); }
    // A tap in the middle of quarter 1..4.
    void tap_quarter(char digit) {
        const int q = digit - '1';
        // The low bit of q picks the column and q / 2 the row: '4' gives q = 3, so x 960 and y
        // 540, the lower right quarter.
        tap(q % 2 ? 960 : 320, q / 2 ? 540 : 180);
    }
    void tap_sequence(std::string_view digits) {
        for (char d : digits) tap_quarter(d);
    }
    void type_text(std::string_view text) {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            // Letter keys carry the codes of the capitals, so 'p' is sent as 'P' without Shift and
            // 'O' as 'O' with it; digits pass unchanged.
            const int k = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            if (upper) key(rt::vk::lshift);
            // Press and release fall in separate frames, so a doubled letter still arrives as two
            // presses.
            key(k).step();
            keyup(k);
            if (upper) keyup(rt::vk::lshift);
            step();
        }
    }
    bool prompt_open() { return rt::text_prompt(game).is_open(); }
    bool mode_on() { return globals_of(game).gameProgress.get("debug_mode_enable").truthy(); }
    // The "other" events sent so far, their paths in order.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        std::istringstream in(testing_support::read_bytes(dir / "save" / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            // The name must stand directly between quotes, the closing one plain or escaped for
            // JSON nested in a string. So "debug_mode_enable" is not taken for "enable". The break
            // keeps it to one event a line.
            for (const char* e : {"combination_entered", "password_entered_failed", "enable", "disable"})
                if (line.find(std::string("\"") + e + "\\\"") != std::string::npos ||
                    line.find(std::string("\"") + e + "\"") != std::string::npos) {
                    out.emplace_back(e);
                    break;
                }
        }
        return out;
    }
};

TEST(DebugMode, QuadrantDigitsCountTheCentreLinesRightAndLower) {
    struct c {
        double x, y;
        int digit;
    };
    // The centre is at 640 and 360: 639.9 is still left, 640 already right. The far corner (1280,
    // 720) still belongs to quarter 4.
    for (const c& k : {c{0, 0, 1}, c{639.9, 359.9, 1}, c{640, 0, 2}, c{1279, 359, 2}, c{0, 360, 3},
                       c{639, 719, 3}, c{640, 360, 4}, c{1280, 720, 4}})
        EXPECT_EQ(debug_gesture_activator::quadrant_digit(k.x, k.y, 1280, 720), k.digit) << k.x << "," << k.y;
}

TEST(DebugMode, TheSequenceOpensThePasswordPrompt) {
    DebugModeGame t;
    EXPECT_EQ(t.sw->combination_size, 4);
    t.tap_sequence("142");
    EXPECT_FALSE(t.prompt_open());
    EXPECT_EQ(t.sw->entered_combinations, 3);
    t.tap_quarter('3');
    EXPECT_TRUE(t.prompt_open());
    // Opening the prompt also resets the count, so the next sequence starts from nothing.
    EXPECT_EQ(t.sw->entered_combinations, 0);
    t.step();
    EXPECT_EQ(t.events(), ev({"combination_entered"}));
}

TEST(DebugMode, APauseOrAWrongPressBreaksTheSequence) {
    {  // more than half a second between two taps
        DebugModeGame t;
        t.tap_sequence("14");
        t.step(15);
        EXPECT_EQ(t.sw->entered_combinations, 0);
        // These two digits would complete 1423 if the first two had survived the pause.
        t.tap_sequence("23");
        EXPECT_FALSE(t.prompt_open());
        t.tap_sequence(sequence);  // a whole one after the pause still works
        EXPECT_TRUE(t.prompt_open());
    }
    {  // a wrong press in the middle: the rest of the sequence does not complete it
        DebugModeGame t;
        t.tap_sequence("14");
        // The presses become 1, 4, 1, 2, 3, and no four in a row of these read 1423.
        t.tap_quarter('1');
        t.tap_sequence("23");
        EXPECT_FALSE(t.prompt_open());
        t.step();
        EXPECT_TRUE(t.events().empty());
    }
    {  // a stray press before a whole sequence does not spoil it
        DebugModeGame t;
        // The presses become 4, 1, 4, 2, 3. The last four match, but reading them in fixed blocks
        // of four would take 4, 1, 4, 2 first and miss the sequence.
        t.tap_quarter('4');
        t.tap_sequence(sequence);
        EXPECT_TRUE(t.prompt_open());
    }
}

TEST(DebugMode, PasswordRightWrongAndCancelled) {
    struct run {
        const char* typed;  // nullptr: cancelled with Escape
        bool on;
        std::vector<std::string> events;
    };
    const run runs[] = {
        {password, true, {"combination_entered", "enable"}},
        {"open4dev", false, {"combination_entered", "password_entered_failed"}},  // case counts
        {"Open4Dev1", false, {"combination_entered", "password_entered_failed"}},
        {nullptr, false, {"combination_entered"}},
    };
    for (const run& r : runs) {
        DebugModeGame t;
        t.tap_sequence(sequence);
        ASSERT_TRUE(t.prompt_open());
        if (r.typed) {
            t.type_text(r.typed);
            // The prompt shows one star for each typed character, never the text itself.
            EXPECT_EQ(rt::text_prompt(t.game).shown_text(), std::string(std::strlen(r.typed), '*'));
            t.key(rt::vk::enter).step();
        } else {
            // Part of the password is typed before Escape, so cancelling has something to drop; it
            // must not be reported as a failed password.
            t.type_text("Open");
            t.key(rt::vk::escape).step();
        }
        EXPECT_FALSE(t.prompt_open());
        t.step(2);
        EXPECT_EQ(t.mode_on(), r.on) << (r.typed ? r.typed : "cancelled");
        EXPECT_EQ(t.events(), r.events) << (r.typed ? r.typed : "cancelled");
        bool said_on = false;
        for (const std::string& l : t.log.lines) {
            said_on = said_on || l.find("DEBUG MODE ON") != std::string::npos;
            // Neither the right password nor the wrongly cased one may reach the log, whatever the
            // outcome of the run.
            EXPECT_EQ(l.find("Open4Dev"), std::string::npos) << l;
            EXPECT_EQ(l.find("open4dev"), std::string::npos) << l;
        }
        EXPECT_EQ(said_on, r.on);
        const std::string sent = testing_support::read_bytes(t.dir / "save" / "analytics.jsonl");
        // Searching for a fragment also catches a password that was cut or split before it was
        // sent.
        EXPECT_EQ(sent.find("4Dev"), std::string::npos);
        EXPECT_EQ(sent.find("4dev"), std::string::npos);
    }
}

TEST(DebugMode, TheSequenceAloneSwitchesTheModeOff) {
    DebugModeGame t;
    globals_of(t.game).gameProgress["debug_mode_enable"] = 1;
    t.tap_sequence(sequence);
    EXPECT_FALSE(t.prompt_open());
    EXPECT_FALSE(t.mode_on());
    t.step();
    // Switching off sends this event alone, without the "combination_entered" that comes before a
    // prompt.
    EXPECT_EQ(t.events(), ev({"disable"}));
}

TEST(DebugMode, TheOpenPromptKeepsTouchesAndKeysFromTheGame) {
    DebugModeGame t;
    probe* p = t.make(0, 0);
    p->image_xscale = p->image_yscale = 20;  // covers the screen
    t.tap_sequence(sequence);
    // The probe covers the screen and has recorded the taps of the sequence, so these must go
    // before counting starts.
    p->events.clear();
    ASSERT_TRUE(t.prompt_open());
    auto presses = [p] {
        int n = 0;
        // Each matching event adds 1; the rfind at position 0 is a test for the prefix "key ".
        for (const std::string& e : p->events) n += e == "pressed" || e.rfind("key ", 0) == 0;
        return n;
    };
    t.tap(320, 180);
    t.key_tap('G');
    EXPECT_EQ(presses(), 0);
    const rt::TextPrompt::Layout l = rt::text_prompt(t.game).layout();
    t.tap((l.cancel.x1 + l.cancel.x2) / 2, (l.cancel.y1 + l.cancel.y2) / 2);  // a tap on Cancel
    EXPECT_FALSE(t.prompt_open());
    EXPECT_EQ(presses(), 0);  // not even the tap that closed it
    t.tap(320, 180);
    // Once the prompt is closed, the very next tap reaches the probe again.
    EXPECT_EQ(presses(), 1);
}

TEST(DebugMode, ABadSecretsFileLeavesTheModeOffWithAnError) {
    // The three texts are an empty one, an object without members, and one with a gesture section
    // but an empty password section.
    for (const char* text : {"", "{}", "{\"gesture\": {\"length\": 4, \"salt\": \"zz\", \"hash\": \"00\"}, \"password\": {}}"}) {
        debug_secrets s;
        std::string error;
        EXPECT_FALSE(read_debug_secrets(text, s, error)) << text;
        EXPECT_FALSE(error.empty());
        // After a failed read the struct must match neither a sequence nor the empty password, or
        // a broken file could switch the mode on.
        EXPECT_FALSE(gesture_matches(s, "1423"));
        EXPECT_FALSE(password_matches(s, ""));
    }
}

}  // namespace
