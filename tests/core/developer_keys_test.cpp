// The developer keys act on the desktop build only.
#include "core/developer_keys.h"
#include "runtime/input/keys.h"
#include "touch_fixture.h"

#include <gtest/gtest.h>

using namespace touch_test;

namespace {

// This instance calls developer_keys from its step, so simulated keys are handled within an
// ordinary frame. The first test presses the same keys under three profiles and expects the state
// to change on desktop alone; the second follows the language key past the end of the list.
class key_reader : public rt::Instance {
    RT_OBJECT(key_reader, rt::Instance)
public:
    void on_step() override { developer_keys(game()); }
};

TEST(DeveloperKeys, DesktopOnly) {
    for (build_profile p : {build_profile::desktop, build_profile::android, build_profile::ios}) {
        TouchGame t;
        game_globals& g = globals_of(t.game);
        g.profile = p;
        g.gameProgress["money"] = 5;
        rt::RoomDef menu;
        menu.number = 1;
        menu.name = "rm_main_menu";
        t.game.add_room(std::move(menu));
        t.game.create<key_reader>()->persistent = true;
        t.key('G').key('M').step();
        // M adds 40000 in each frame it is held, so it is let go before the next keys are tried.
        t.keyup('M').step();
        const bool desktop = p == build_profile::desktop;
        EXPECT_EQ(g.god_mode, desktop ? 1 : 0);
        EXPECT_EQ(g.gameProgress.get("money").num(), desktop ? 40005 : 5);  // held for one frame
        t.key(rt::vk::lcontrol).key('2').step();
        EXPECT_EQ(t.game.room_speed(), desktop ? 60 : 30);
        // Function key codes are consecutive, so f1 + 6 is F7.
        t.key(rt::vk::f1 + 6).step();
        EXPECT_EQ(t.game.room(), desktop ? 1 : 50);
    }
}

TEST(DeveloperKeys, LanguageKeyWrapsAroundTheList) {
    TouchGame t;
    game_globals& g = globals_of(t.game);
    g.locals_list_support = {"en", "ru", "de"};
    // "de" is the last of three, so the next index, 3, wraps to 0 and gives "en", which must reach
    // the saved progress as well.
    g.local = "de";
    t.game.create<key_reader>();
    t.key(rt::vk::lshift).key(rt::vk::divide).step();
    EXPECT_EQ(g.local, "en");
    EXPECT_EQ(g.gameProgress.get("local").text(), "en");
}

}  // namespace
