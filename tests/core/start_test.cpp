// The start-up timelines of every build, the Android copy reply against the logo, and the
// first room.
#include "core/save_map.h"
#include "core/start.h"
#include "fixture.h"
#include "runtime/data/json.h"
#include "runtime/gfx/recording_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace core_test;

namespace {

// When each step of the start-up happened, in frames (0: during the start room's creation).
struct Timeline {
    long objects = -1;    // the persistent objects exist
    long mediation = -1;  // user event 0 has run
    long room_change = -1;
    int room = -1;
};

Timeline run_startup(CoreGame& cg) {
    Timeline t;
    cg.start();
    for (int i = 0; i < 600 && t.room_change < 0; ++i) {
        const long f = static_cast<long>(cg.g().frame());
        if (t.objects < 0 && cg.g().count_by_name("main_controller") == 1) t.objects = f;
        if (t.mediation < 0 && cg.g().count_by_name("mediation") == 1) t.mediation = f;
        cg.step();
        if (cg.g().room() != rm_start) {
            t.room_change = static_cast<long>(cg.g().frame());
            t.room = cg.g().room();
        }
    }
    return t;
}

struct ProfileCase {
    const char* name;
    build_profile profile;
    bool marker_present;   // Android: "first_start.txt" from an earlier run
    bool remote_answers;
    long ue1_to_ue0;       // frames from the objects to user event 0
    long ue0_to_room;      // frames from user event 0 to the room change
};

class StartupTimeline : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(StartupTimeline, FollowsTheTableOfItsBuild) {
    const ProfileCase& c = GetParam();
    fs::path save = temp_dir("save");
    if (c.marker_present) write_file(save / "first_start.txt", "kek");
    GameDef def;
    def.profile = c.profile;
    def.remote_answers = c.remote_answers;
    CoreGame cg(real_bundle(), save, def);
    const Timeline t = run_startup(cg);
    ASSERT_GE(t.objects, 0);
    EXPECT_EQ(t.mediation - t.objects, c.ue1_to_ue0);
    // Prefetch: the comic's two groups, the first one frame after timer 0.
    EXPECT_EQ(t.room_change - t.mediation, c.ue0_to_room);
    EXPECT_EQ(t.room, rm_comics);
    EXPECT_EQ(cg.glob().comics_n, 0);
    if (c.profile == build_profile::android) {
        EXPECT_GT(t.objects, 0) << "Android waits for the copy reply";
        EXPECT_EQ(read_file(save / "first_start.txt"), "kek");
    } else {
        EXPECT_EQ(t.objects, 0);
    }
    // Every persistent object once, and still there in the next room.
    for (std::string_view name : persistent_objects) EXPECT_EQ(cg.g().count_by_name(name), 1u) << name;
    EXPECT_EQ(cg.g().count_by_name("mediation"), 1u);
    EXPECT_EQ(cg.g().count_by_name("start"), 0u);
}

// desktop: timer 0 one frame after creation and every group in the frame after it, so the room
// follows 1 + 1 frames later. Phones prefetch a group every 2 frames: 1 + 1 + 2 x 2.
// Phones: 10 frames to user event 0; its 10-frame wait is cut to 1 once the remote
// configuration is in, else runs out; the Android first run waits 3 s (180 frames at 60).
INSTANTIATE_TEST_SUITE_P(
    Builds, StartupTimeline,
    ::testing::Values(ProfileCase{"desktop", build_profile::desktop, false, true, 0, 2},
                      ProfileCase{"ios", build_profile::ios, false, true, 10, 6},
                      ProfileCase{"ios_no_remote", build_profile::ios, false, false, 10, 15},
                      ProfileCase{"android_marker", build_profile::android, true, true, 10, 6},
                      ProfileCase{"android_first_run", build_profile::android, false, true, 180, 6},
                      ProfileCase{"android_first_run_no_remote", build_profile::android, false,
                                  false, 180, 185}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Startup, TheFirstRoomIsTheMainMenuOnceTheFirstComicWasShown) {
    fs::path bundle = real_bundle(), save = temp_dir("save");
    {
        CoreGame first(bundle, save);
        EXPECT_EQ(run_startup(first).room, rm_comics);
        first.glob().gameProgress["show_comics"] = 1;
        ASSERT_TRUE(save_setting(first.g()));
    }
    CoreGame second(bundle, save);
    EXPECT_EQ(run_startup(second).room, rm_main_menu);
    EXPECT_EQ(second.glob().gameProgress.get("sessions_counter").num(), 2);
}

// The start-up prefetches only what the first room draws, in the prefetch's order; the other
// groups come with the rooms that draw them. Behind a phone's logo a group every 2 frames; the
// desktop's white start room takes them all in one frame.
TEST(Startup, PrefetchesTheFirstRoomsGroupsInOrder) {
    struct Case {
        int show_comics;
        int room;
        std::vector<std::string> groups;
        build_profile profile;
        long frames_apart;
    };
    const std::vector<std::string> map = {"MainMenu", "BackgroundParalax", "Default", "UI", "cars"};
    for (const Case& c : {Case{0, rm_comics, {"Default", "UI"}, build_profile::ios, 2},
                          Case{1, rm_main_menu, map, build_profile::ios, 2},
                          Case{1, rm_main_menu, map, build_profile::desktop, 0}}) {
        SCOPED_TRACE(testing::Message() << c.room << (c.profile == build_profile::desktop ? " desktop" : " phone"));
        const fs::path save = temp_dir("save");
        if (c.show_comics) {
            CoreGame first(real_bundle(), save);
            first.glob().gameProgress["show_comics"] = 1;
            ASSERT_TRUE(save_setting(first.g()));
        }
        GameDef def;
        def.profile = c.profile;
        CoreGame cg(real_bundle(), save, def);
        auto& rec = cg.g().attach<rt::Renderer>(std::make_unique<rt::RecordingRenderer>());
        auto* recording = static_cast<rt::RecordingRenderer*>(&rec);
        cg.start();
        std::vector<std::pair<std::string, long>> seen;
        std::size_t done = 0;
        bool entered = false;  // the first room's own loading begins with freeing what it does not draw
        while (cg.g().room() == rm_start && cg.g().frame() < 200) {
            cg.step();
            const auto& cmds = recording->commands();
            for (; done < cmds.size(); ++done) {
                entered = entered || cmds[done].op == "free_group";
                if (cmds[done].op == "prefetch" && !entered) seen.emplace_back(cmds[done].name, cg.g().frame());
            }
        }
        EXPECT_EQ(cg.g().room(), c.room);
        ASSERT_EQ(seen.size(), c.groups.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, c.groups[i]);
            EXPECT_EQ(seen[i].second, seen[0].second + c.frames_apart * static_cast<long>(i));
        }
    }
}

TEST(Startup, EveryTextureGroupOfTheBundleIsPrefetched) {
    // A page of a group the start-up does not know would be loaded in the middle of a race.
    const auto text = testing_support::read_bytes(fs::path(GAME_BUNDLE_DIR) / "sprites" / "manifest.json");
    const auto doc = rt::json_read(text);
    ASSERT_TRUE(doc) << doc.error;
    const rt::ValueList* pages = doc.value->get("pages").list_ptr();
    ASSERT_TRUE(pages && !pages->empty());
    for (const rt::Value& page : *pages) {
        const std::string group = page.get("group").text();
        EXPECT_NE(std::find(std::begin(start_texture_groups), std::end(start_texture_groups), group),
                  std::end(start_texture_groups))
            << group;
    }
}

// A logo that animates for a while, so the copy reply can come before or after its end.
struct LogoCase {
    int copy_frames;
    bool objects_at_reply;
};

class AndroidCopyReply : public ::testing::TestWithParam<LogoCase> {};

TEST_P(AndroidCopyReply, CreatesTheObjectsOnceWhicheverEndsLater) {
    fs::path save = temp_dir("save");
    write_file(save / "first_start.txt", "kek");
    GameDef def;
    def.profile = build_profile::android;
    def.assets_copy_frames = GetParam().copy_frames;
    CoreGame cg(real_bundle(), save, def);
    cg.g().attach<rt::Renderer>(std::make_unique<rt::RecordingRenderer>());
    cg.g().sprite_frame_count = [](int) { return 30; };  // 60 frames at 60 fps
    cg.start();
    rt::Ref<start> s(cg.g().first<start>());
    ASSERT_TRUE(s);
    long logo_end = -1, reply = -1, objects = -1;
    for (int i = 0; i < 300 && s; ++i) {
        cg.step();
        if (!s) break;
        const long f = static_cast<long>(cg.g().frame());
        if (logo_end < 0 && s->logo_stopped()) logo_end = f;
        if (reply < 0 && s->assets_init == 1) reply = f;
        if (objects < 0 && cg.g().count_by_name("main_controller") == 1) objects = f;
    }
    ASSERT_GT(logo_end, 0);
    ASSERT_GT(reply, 0);
    EXPECT_EQ(objects, std::max(logo_end, reply));
    EXPECT_EQ(objects == reply, GetParam().objects_at_reply);
    EXPECT_EQ(cg.g().count_by_name("main_controller"), 1u);
    EXPECT_TRUE(cg.logged("start: anim final") != GetParam().objects_at_reply);
}

INSTANTIATE_TEST_SUITE_P(Orders, AndroidCopyReply,
                         ::testing::Values(LogoCase{10, false}, LogoCase{100, true}));

TEST(Startup, ASecondRunOfUserEventOneCreatesNothingNew) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.start();
    start* s = cg.g().first<start>();
    const auto before = cg.g().instance_counts();
    s->user_event(1);
    EXPECT_EQ(cg.g().instance_counts(), before);
    EXPECT_EQ(s->timer(1), 10);
}

TEST(Startup, RoomOverrideJumpsStraightThereWithThePersistentObjects) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.glob().room_override = rm_race_2;
    cg.glob().level_override = 3;
    cg.start();
    cg.step();
    EXPECT_EQ(cg.g().room(), rm_race_2);
    EXPECT_EQ(cg.g().count_by_name("main_controller"), 1u);
    EXPECT_EQ(cg.glob().level_selected, 3);
}

}  // namespace
