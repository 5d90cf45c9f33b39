// The main controller: frame rate, remote configuration with its fallback report, the power
// save, robot gains left over from the last run, per-room resets and the physics pause.
#include "core/main_controller.h"
#include "core/save_map.h"
#include "fixture.h"
#include "runtime/data/files.h"
#include "runtime/device/device.h"
#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace {

// Runs whole games frame by frame on a simulated clock and checks what the main controller leaves
// in the globals, the save map, the analytics file and the device service. A second CoreGame over
// the same save folder stands for the next launch, which is how values carried between runs are
// tested. The controller is fetched with first only after start, and waits are written as seconds
// times 60 frames. The frame-rate case needs no start: the coefficient is 30 divided by the rate,
// so 60 gives 0.5, and the Android display rate is rounded and held between 30 and 60.
TEST(FrameRate, CoefFollowsTheRateAndAndroidClampsTheDisplay) {
    CoreGame cg(temp_dir("bundle"), temp_dir("save"));
    set_room_speed(cg.g(), 60);
    EXPECT_EQ(cg.glob().coef_framerate, 0.5);
    set_room_speed(cg.g(), 30);
    EXPECT_EQ(cg.glob().coef_framerate, 1);
    EXPECT_EQ(cg.g().room_speed(), 30);
    EXPECT_EQ(android_display_frequency(90), 60);
    EXPECT_EQ(android_display_frequency(24), 30);
    EXPECT_EQ(android_display_frequency(59.94), 60);
    EXPECT_EQ(android_display_frequency(45.4), 45);
}

// Matches by prefix, so Received_remote_first_launch events are included too. The analytics file
// is read anew on each call, so call it after the frames whose events are wanted.
std::vector<std::string> remote_events(const CoreGame& cg) {
    std::vector<std::string> out;
    for (const std::string& e : cg.event_texts())
        if (e.rfind("Received_remote", 0) == 0) out.push_back(e);
    return out;
}

TEST(Remote, ASuccessfulFetchIsReadAndNeverReportedAsDefaults) {
    GameDef def;
    def.forced_fetch = 1;
    CoreGame cg(real_bundle(), temp_dir("save"), def);
    cg.start();
    cg.step(3);
    EXPECT_EQ(cg.glob().remote_init, 1);
    main_controller* mc = cg.g().first<main_controller>();
    EXPECT_EQ(mc->map_remote_variables_value.get("inter_timeout").num(), 29);
    // One second past the 100 at which a failed fetch would be reported, so a report wrongly left
    // running would show up.
    cg.step(101 * 60);
    EXPECT_EQ(mc->metrica_fetch_error_sended, 0);
    // First session: the read one frame after creation reports both (the reply of a fetch
    // asked for at creation comes in that same frame, so the two reads are one).
    const std::string a = R"(Received_remote {"first_launch":{"first_inter_timeout":"59"}})";
    const std::string b = R"(Received_remote {"first_launch":{"inter_timeout":"29"}})";
    EXPECT_EQ(remote_events(cg), (std::vector<std::string>{a, b}));
}

TEST(Remote, AFetchedValueSetsItsGlobal) {
    fs::path save = temp_dir("save");
    // forced_fetch stays empty in this test, so the reply is taken from this file. It has to exist
    // before the game starts, and its values differ from the usual 59 and 29 so that defaults
    // cannot pass for them.
    write_file(save / "remote_config.json", R"({"first_inter_timeout": 90, "inter_timeout": 40})");
    CoreGame cg(real_bundle(), save);
    cg.start();
    cg.step(3);
    EXPECT_EQ(cg.glob().first_inter_timeout, 90);
    EXPECT_EQ(cg.glob().inter_timeout, 40);
}

TEST(Remote, AFailedFetchIsReportedAsDefaultsOnce100SecondsLater) {
    fs::path bundle = real_bundle(), save = temp_dir("save");
    GameDef def;
    def.forced_fetch = 0;
    // Both sessions share one save folder, so only the first counts as a first launch and sends
    // the extra first_launch events.
    for (int session = 1; session <= 2; ++session) {
        // Removed before the game is built, so that the events read below belong to this session
        // alone. In the first session there is no file yet and the call does nothing.
        fs::remove(save / "analytics.jsonl");
        CoreGame cg(bundle, save, def);
        cg.start();
        main_controller* mc = cg.g().first<main_controller>();
        // The counter turning 1 marks the failed reply. step_until gives -1 if that does not
        // happen within 10 frames, which the assertion below catches.
        const long failed_at = cg.step_until([&] { return mc->start_fetch_counter == 1; }, 10);
        ASSERT_GT(failed_at, 0);
        const long sent = cg.step_until([&] { return mc->metrica_fetch_error_sended == 1; }, 7000);
        EXPECT_EQ(sent - failed_at, 100 * 60 - 1) << "counted down in the frame of the reply too";
        // Ten more seconds, in which a report that repeats itself would add events and break the
        // exact comparison.
        cg.step(600);
        std::vector<std::string> defaults;
        for (const std::string& e : remote_events(cg))
            if (e.find("default_") != std::string::npos) defaults.push_back(e);
        // The order counts: each variable reports its plain event and then, in the first session,
        // its first-launch one, before the next variable starts. That makes four events in session
        // 1 and two in session 2.
        std::vector<std::string> want = {R"(Received_remote {"first_inter_timeout":"default_59"})"};
        if (session == 1) want.push_back(R"(Received_remote_first_launch {"first_inter_timeout":"default_59"})");
        want.push_back(R"(Received_remote {"inter_timeout":"default_29"})");
        if (session == 1) want.push_back(R"(Received_remote_first_launch {"inter_timeout":"default_29"})");
        EXPECT_EQ(defaults, want) << "session " << session;
        EXPECT_EQ(cg.glob().first_inter_timeout, 59);
    }
}

TEST(MainController, GainsPutAsideForTheRobotComeBackAtTheNextStart) {
    fs::path bundle = real_bundle(), save = temp_dir("save");
    {
        // This game is never started; it only loads, edits and writes the save map. The inner
        // scope destroys it before the next game opens the same folder.
        CoreGame cg(bundle, save);
        // The map has to be loaded before it is edited, so that the save holds a complete set of
        // values and not just these two.
        load_setting(cg.g());
        cg.glob().gameProgress["effect_gain"] = 0.2;
        cg.glob().gameProgress["effect_gain_before_robot"] = 0.4;
        ASSERT_TRUE(save_setting(cg.g()));
    }
    CoreGame cg(bundle, save);
    cg.start();
    const rt::Value& m = cg.glob().gameProgress;
    EXPECT_EQ(m.get("effect_gain").num(), 0.4);
    // -1 means that nothing is put aside. Resetting it keeps the next start from restoring the
    // same gain again over a newer choice.
    EXPECT_EQ(m.get("effect_gain_before_robot").num(), -1);
    EXPECT_EQ(m.get("music_gain").num(), 1);
    // The first game did not start, so only this run is counted as a session.
    EXPECT_EQ(m.get("sessions_counter").num(), 1);
}

// A gain put aside that no slider could make once became the effect gain as it was.
TEST(MainController, GainsPutAsideOutOfTheirRangeNeverBecomeTheGain) {
    fs::path bundle = real_bundle(), save = temp_dir("save");
    {
        CoreGame cg(bundle, save);
        load_setting(cg.g());
        cg.glob().gameProgress["effect_gain"] = 0.2;
        // Two ways to be out of range: a negative gain is read as nothing put aside, so 0.2 stays,
        // while 40 is cut down to 1. Both markers end at -1.
        cg.glob().gameProgress["effect_gain_before_robot"] = -1e308;
        cg.glob().gameProgress["music_gain_before_robot"] = 40;
        ASSERT_TRUE(save_setting(cg.g()));
    }
    CoreGame cg(bundle, save);
    cg.start();
    const rt::Value& m = cg.glob().gameProgress;
    EXPECT_EQ(m.get("effect_gain").num(), 0.2);  // nothing was put aside
    EXPECT_EQ(m.get("music_gain").num(), 1);     // the loudest a slider goes
    EXPECT_EQ(m.get("effect_gain_before_robot").num(), -1);
    EXPECT_EQ(m.get("music_gain_before_robot").num(), -1);
}

TEST(MainController, BalanceDataIsLoadedAtCreation) {
    fs::path bundle = real_bundle();
    fs::remove_all(bundle / "levels");  // counted from the files alone, whatever the game ships
    // The content is a mere "x": levels are counted by their file names, without being parsed.
    // write_file makes the levels folder again.
    for (int n = 1; n <= 3; ++n) write_file(bundle / "levels" / ("lvl_" + std::to_string(n) + "_for_KV.txt"), "x");
    CoreGame cg(bundle, temp_dir("save"));
    cg.start();
    const game_globals& g = cg.glob();
    EXPECT_EQ(g.levels_exists_n, 3);
    // These numbers come from the balance files copied from the source tree, so a change to that
    // data has to be matched here.
    EXPECT_EQ(g.price_csv_array.size(), 20u);
    EXPECT_EQ(g.price_csv_array.at(0).get("health").num(), 1000);
    EXPECT_EQ(g.coef_destroying_cars.get("40").at(0).num(), 5.56);
    // There are 201 costs beside three level files, so the length of this list does not depend on
    // how many levels exist.
    EXPECT_EQ(g.list_levels_cost.size(), 201u);
    EXPECT_EQ(g.struct_car_upgrade_config.engine_levels.size(), 18u);
    // Every global is visible by its name.
    const rt::ValueMap all = cg.g().globals().snapshot();
    for (const char* name : {"coef_framerate", "locals_list_support", "struct_car_upgrade_config", "gameProgress",
                             "engine_levels", "stop_physics", "discovered_struct", "list_car_parts_name"})
        EXPECT_TRUE(all.contains(name)) << name;
    EXPECT_EQ(all.find("locals_list_support")->size(), 11u);
}

// The counter runs down from 120 * 60 = 7200 frames. In the comics it is held at its full value;
// in the main menu it reaches the end and allows the power save, until user event 3 takes that
// back and refills it.
TEST(MainController, PowerSaveWaits120SecondsWithoutATouchOutsideTheQuietRooms) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.start();
    cg.step_until([&] { return cg.g().room() == rm_comics; });
    // Without effects the comic keeps to its page times and stays on screen.
    cg.glob().gameProgress["effect_on"] = 0;
    main_controller* mc = cg.g().first<main_controller>();
    rt::Device* dev = cg.g().service<rt::Device>();
    const double full = 120 * 60;
    cg.step(100);
    EXPECT_EQ(mc->powersave_counter, full) << "the comics stand still";
    // Called directly in place of a touch. Here the counter is still full, so the event must leave
    // it as it is.
    mc->user_event(3);
    EXPECT_EQ(mc->powersave_counter, full);
    cg.glob().bench_showed = 1;  // the menu's benchmark would set its own rate
    cg.g().goto_room(rm_main_menu);
    // A room change asked for with goto_room takes effect during a step, so this frame is spent
    // before the countdown is measured.
    cg.step();
    // One frame more than the full count, so the last tick has been handled.
    cg.step(static_cast<int>(full) + 1);
    EXPECT_EQ(mc->powersave_enable, 1);
    EXPECT_TRUE(dev->power_save_allowed());
    EXPECT_TRUE(cg.logged("powersave on"));
    mc->user_event(3);
    EXPECT_EQ(mc->powersave_enable, 0);
    EXPECT_FALSE(dev->power_save_allowed());
    EXPECT_EQ(mc->powersave_counter, full);
}

TEST(MainController, NetworkIsPolledEverySecond) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.start();
    cg.step(5);
    EXPECT_EQ(cg.glob().network_exists, 1);
    cg.g().service<rt::Device>()->set_network_reachable(false);
    // One frame over a second, so a poll falls inside the wait wherever the previous one was.
    cg.step(61);
    EXPECT_EQ(cg.glob().network_exists, 0);
}

TEST(MainController, RoomEndResetsTheRaceState) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.start();
    game_globals& g = cg.glob();
    // Set by hand to values other than the resting ones, so that each reset can be seen without
    // driving a race.
    g.car_pos_x = 50;
    g.car_boost_value = 3;
    g.show_destroy_car_screen = 1;
    g.now_paused = 1;
    cg.g().goto_room(rm_main_menu);
    // The step carries out the room change, and the resets happen as the old room ends.
    cg.step();
    EXPECT_EQ(g.car_pos_x, 0);
    EXPECT_EQ(g.car_boost_value, 0);
    EXPECT_EQ(g.show_destroy_car_screen, 0);
    EXPECT_EQ(g.now_paused, 0);
}

TEST(Physics, PauseAndResumeOnlyInTheRaceRoom) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    // The override sends the start to the main menu, a room where stop_physics must leave
    // now_paused at 0.
    cg.glob().room_override = rm_main_menu;
    cg.start();
    cg.step();
    stop_physics(cg.g());
    EXPECT_EQ(cg.glob().now_paused, 0);
    cg.g().goto_room(rm_race_2);
    cg.step();
    rt::PhysicsWorld& w = rt::physics_world_create(cg.g());
    stop_physics(cg.g());
    EXPECT_TRUE(w.paused());
    EXPECT_EQ(cg.glob().now_paused, 1);
    // With true, a repeated pause stays quiet. The log keeps its lines for the whole test, so this
    // absence has to be checked before the plain repeat below writes the message.
    stop_physics(cg.g(), true);
    EXPECT_FALSE(cg.logged("Now physics paused!"));
    stop_physics(cg.g());
    EXPECT_TRUE(cg.logged("Now physics paused!"));
    resume_physics(cg.g());
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(cg.glob().now_paused, 0);
    // Resuming twice is harmless to the state and only logs that nothing was paused.
    resume_physics(cg.g());
    EXPECT_TRUE(cg.logged("Physics has already been resumed!"));
}

}  // namespace
