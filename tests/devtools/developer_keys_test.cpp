// The developer keys act on the desktop build only, and there only for a developer.
#include "devtools/developer_keys.h"
#include "runtime/input/keys.h"
#include "core/touch_fixture.h"

#include <gtest/gtest.h>

using namespace touch_test;

namespace {

// Runs the developer keys from a bare object's step event, so that scripted key presses reach them
// without any of the game's own screens. Each row of the first test gets a fresh game, and one
// script of key combinations is judged by god mode, money, room speed and room. Rows that must not
// answer keep the starting values. The second test covers the language key.
class key_reader : public rt::Instance {
    RT_OBJECT(key_reader, rt::Instance)
public:
    void on_step() override { developer_keys(game()); }
};

TEST(DeveloperKeys, OnlyADevelopersDesktopRunAnswers) {
    struct run {
        build_profile profile;
        bool developer, debug_mode, answers;
    };
    const run runs[] = {
        {build_profile::desktop, true, false, true},   // --dev
        {build_profile::desktop, false, true, true},   // the hidden debug mode
        {build_profile::desktop, false, false, false}, // a player's desktop game
        {build_profile::android, true, false, false},
        {build_profile::ios, true, true, false},
    };
    for (const run& r : runs) {
        TouchGame t;
        game_globals& g = globals_of(t.game);
        g.profile = r.profile;
        g.developer = r.developer;
        g.gameProgress["debug_mode_enable"] = r.debug_mode ? 1 : 0;
        // A balance other than zero shows that the grant is added: 5 + 40000 = 40005. A second
        // grant on the step after M is released would give 80005.
        g.gameProgress["money"] = 5;
        rt::RoomDef menu;
        menu.number = 1;
        menu.name = "rm_main_menu";
        t.game.add_room(std::move(menu));
        t.game.create<key_reader>()->persistent = true;
        t.key('G').key('M').step();
        t.keyup('M').step();
        EXPECT_EQ(g.god_mode, r.answers ? 1 : 0);
        EXPECT_EQ(g.gameProgress.get("money").num(), r.answers ? 40005 : 5);  // held for one frame
        t.key(rt::vk::lcontrol).key('2').step();
        EXPECT_EQ(t.game.room_speed(), r.answers ? 60 : 30);
        t.key(rt::vk::f1 + 6).step();
        EXPECT_EQ(t.game.room(), r.answers ? 1 : 50);
    }
}

// "de" is the last of three entries, so the next one is index 0, "en"; the save must follow the
// global.
TEST(DeveloperKeys, LanguageKeyWrapsAroundTheList) {
    TouchGame t;
    game_globals& g = globals_of(t.game);
    g.developer = true;
    g.locals_list_support = {"en", "ru", "de"};
    g.local = "de";
    t.game.create<key_reader>();
    t.key(rt::vk::lshift).key(rt::vk::divide).step();
    EXPECT_EQ(g.local, "en");
    EXPECT_EQ(g.gameProgress.get("local").text(), "en");
}

}  // namespace
