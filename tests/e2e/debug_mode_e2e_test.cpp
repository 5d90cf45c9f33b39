// The hidden debug mode on a phone, the way a developer switches it: the tap sequence on the
// level map, the password typed into the prompt, then the garage with its balance buttons;
// the sequence again (in the garage) switches it off.
#include "e2e_util.h"

#include "runtime/data/json.h"
#include "support/debug_secrets_given.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

using e2e::run_game;
using e2e::slurp;

// Plays the hidden mode through one scripted headless run and judges it afterwards from dumps, a
// screenshot, the analytics file and the log. The input helpers pass a frame number along: each
// writes its events from the frame it is given and returns the next free one, so every later stage
// and capture shifts with the length of the sequence and password. An unreadable dump becomes an
// empty value. A second test covers rooms that refuse to start without the developer switch.
rt::Value dump(const fs::path& p) {
    const rt::JsonResult j = rt::json_read(slurp(p));
    return j ? *j.value : rt::Value();
}

struct Quarters {
    int x[4], y[4];  // a point in each quarter that no button of the screen covers
};

// Taps the build's sequence from `frame` on, one tap every four frames; the frame after it.
int tap_sequence(std::ostream& in, int frame, const Quarters& q, const std::string& sequence) {
    for (char c : sequence) {
        // Digits 1 to 4 become indexes 0 to 3, so '3' taps x[2], y[2]. The sequence may hold no
        // other character, as the index is not checked.
        const int i = c - '1';
        in << frame << " down 0 " << q.x[i] << " " << q.y[i] << "\n" << frame + 1 << " up 0 " << q.x[i] << " " << q.y[i] << "\n";
        frame += 4;
    }
    return frame;
}

// Types the build's password on the keyboard and presses Return; the frame after it.
int type_password(std::ostream& in, int frame, const std::string& password) {
    for (char c : password) {
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Letters are sent by their upper-case key name, so only Shift carries the case. It is
        // written before the letter in the same frame and released along with it one frame later.
        if (upper) in << frame << " key Left Shift\n";
        in << frame << " key " << k << "\n" << frame + 1 << " keyup " << k << "\n";
        if (upper) in << frame + 1 << " keyup Left Shift\n";
        frame += 2;
    }
    in << frame << " key Return\n" << frame + 1 << " keyup Return\n";
    return frame + 2;
}

TEST(DebugModeE2E, SequenceAndPasswordOnAPhoneThenTheGarageShowsTheBalanceButtons) {
    const auto secrets = testing_support::debug_secrets_given();
    if (!secrets.given()) GTEST_SKIP() << testing_support::debug_secrets_missing;
    const fs::path dir = testing_support::new_temp_folder("debug_mode_e2e");
    fs::create_directories(dir / "save");
    const Quarters map{{200, 760, 200, 1100}, {250, 120, 600, 650}};
    const Quarters garage{{300, 1220, 330, 1000}, {300, 320, 700, 690}};
    std::ostringstream in;
    int f = tap_sequence(in, 140, map, secrets.gesture);
    // Captured two frames after the last tap's slot and two before typing starts. Four taps from
    // 140 return 156, giving the prompt at 158 and the first key at 160.
    const int prompt = f + 2;
    f = type_password(in, f + 4, secrets.password);
    const int play = f + 4;
    in << play << " down 0 640 527\n" << play + 2 << " up 0 640 527\n";
    const int in_garage = play + 70;
    // The run lasts off + 1 frames, so that the dump at frame off is still reached.
    const int off = tap_sequence(in, in_garage + 2, garage, secrets.gesture) + 2;
    std::ofstream(dir / "input.txt") << in.str();
    const auto r = run_game("--headless --profile android --size 1280x720 --room 1 --save " + (dir / "save").string() +
                                " --input " + (dir / "input.txt").string() + " --log " + (dir / "log.txt").string() + " --frames " + std::to_string(off + 1) +
                                " --screenshot " + std::to_string(prompt) + ":" + (dir / "prompt.png").string() +
                                " --screenshot " + std::to_string(in_garage) + ":" + (dir / "garage.png").string() +
                                " --dump " + std::to_string(prompt) + ":" + (dir / "prompt.json").string() +
                                " --dump " + std::to_string(in_garage) + ":" + (dir / "garage.json").string() +
                                " --dump " + std::to_string(off) + ":" + (dir / "off.json").string(),
                            dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const rt::Value at_prompt = dump(dir / "prompt.json"), at_garage = dump(dir / "garage.json"),
                    at_off = dump(dir / "off.json");
    EXPECT_EQ(at_prompt.get("room_name").text(), "rm_main_menu");
    // The default of -1 makes a missing key fail, where 0 would pass for "off".
    EXPECT_EQ(at_prompt.get("save").get("debug_mode_enable").num(-1), 0);
    EXPECT_EQ(at_garage.get("room_name").text(), "rm_race_2");
    EXPECT_EQ(at_garage.get("save").get("debug_mode_enable").num(-1), 1);
    EXPECT_EQ(at_garage.get("instances").get("btn_balance_debug").num(0), 3);
    EXPECT_EQ(at_off.get("save").get("debug_mode_enable").num(-1), 0);
    const std::string sent = slurp(dir / "save" / "analytics.jsonl");
    // The opening quote makes the match start a JSON string, so a name such as debug_mode_enable
    // does not count as the enable event.
    for (const char* e : {"combination_entered", "\"enable", "disable"}) EXPECT_NE(sent.find(e), std::string::npos) << e;
    EXPECT_EQ(sent.find("password_entered_failed"), std::string::npos);
    EXPECT_EQ(sent.find(secrets.password), std::string::npos);
    const std::string log = slurp(dir / "log.txt") + r.err;
    EXPECT_EQ(log.find(secrets.password), std::string::npos);
    EXPECT_NE(log.find("DEBUG MODE ON"), std::string::npos);
    EXPECT_NE(log.find("DEBUG MODE OFF"), std::string::npos);
    // Zero also proves that the screenshot could be read, since an unreadable one gives -1.
    EXPECT_EQ(e2e::checker_pixels(dir / "garage.png"), 0);
}

TEST(DebugModeE2E, DeveloperRoomsNeedDev) {
    const fs::path dir = testing_support::new_temp_folder("dev_rooms");
    for (int room : {2, 6, 7, 8}) {
        const auto r = run_game("--headless --room " + std::to_string(room) + " --frames 1 --save " + (dir / "save").string(), dir);
        EXPECT_EQ(r.status, 2) << room;
        EXPECT_NE(r.err.find("--dev"), std::string::npos) << r.err;
    }
}

}  // namespace
