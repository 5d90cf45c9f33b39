// The balance buttons of the garage, the save editor and the level selector.
#include "devtools/btn_balance_debug.h"
#include "devtools/devtools_fixture.h"
#include "devtools/lvl_selector_controller.h"
#include "devtools/map_bool_save_editor.h"
#include "runtime/data/files.h"
#include "runtime/device/text_prompt.h"

#include <gtest/gtest.h>

using devtools_test::DevGame;

namespace {

// The developer button's sprite: 46 x 46 about its centre.
struct ToolsGame : DevGame {
    // The sprite's origin is its middle, so a button placed at x 300 covers about 277 to 323. The
    // balance buttons stand 70 apart and do not overlap, so a tap on a centre hits one button. The
    // room is added as number 0, the one the level selector test expects to end in.
    ToolsGame() {
        rt::Image img(46, 46);
        std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t{255});
        rt::SpriteImageDef def;
        def.name = "spr_debug_btn";
        def.xorigin = def.yorigin = 23;
        gfx->sprites().add_image(img, def);
        rt::RoomDef race;
        race.number = 0;
        race.name = "rm_race_2";
        game.add_room(std::move(race));
    }
    // Buttons are told apart by their type text; the result is nullptr if none has it, and the
    // last one visited if several do.
    btn_balance_debug* button(const std::string& type) {
        btn_balance_debug* found = nullptr;
        game.each<btn_balance_debug>([&](btn_balance_debug& b) {
            if (b.type == type) found = &b;
        });
        return found;
    }
    // Loads the file anew on every call, so it shows what has been written and not what the live
    // save map holds. Without a file service the value is empty.
    rt::Value saved() {
        rt::Files* f = game.service<rt::Files>();
        return f ? f->load_map("game.data").value : rt::Value();
    }
};

TEST(BalanceButtons, CoinsGoUpAndDownInLargeSteps) {
    ToolsGame t;
    create_balance_buttons(t.game, 300, 250, -15000);
    create_balance_buttons(t.game, 300, 250, -15000);  // a second call replaces the row
    EXPECT_EQ(t.game.count<btn_balance_debug>(), 3);
    t.save()["money"] = 1000;
    t.tap(370, 250);  // "+100 000": a press, then one held frame before the lift
    // The press gives 100000 and the one held frame 25000, so 1000 becomes 126000.
    EXPECT_EQ(t.save().get("money").num(), 1000 + 100000 + 25000);
    t.down(0, 370, 250).step(3);  // held: 25000 more a frame
    t.up(0, 370, 250).step();
    // One press and three held frames add 175000 to the 126000, which makes 301000.
    EXPECT_EQ(t.save().get("money").num(), 126000 + 100000 + 3 * 25000);  // the press frame counts
    EXPECT_EQ(t.button("+100 000")->pressed, 0);
    t.save()["money"] = 50000;
    t.tap(440, 250);  // "-100 000" with fewer coins leaves none
    // 50000 - 100000 would be negative; the balance stops at 0.
    EXPECT_EQ(t.save().get("money").num(), 0);
    // Passes either when the file has no money entry or when it holds another number; a written 0
    // is what would fail.
    EXPECT_FALSE(t.saved().get("money").is_number() && t.saved().get("money").num() == 0);  // not saved
}

TEST(BalanceButtons, ClearProgressAfterTheirConfirmation) {
    // Both answers run on the same filled save, so the cancelled run shows that opening the prompt
    // changes nothing by itself.
    for (bool confirm : {false, true}) {
        ToolsGame t;
        rt::Value& s = t.save();
        s["money"] = 777;
        s["body"] = rt::Value(rt::ValueMap{{"number", 3}, {"level", 9}});
        s["engine"] = rt::Value(rt::ValueMap{{"level", 4}, {"intermediate", 2}});
        s["gun"] = rt::Value(rt::ValueMap{{"level", 2}, {"number", 1}});
        s["current_shelter_level"] = 6;
        s["menu_levels_stars"] = rt::Value(rt::ValueList{3, 2, 1});
        s["level_reply_rate"] = rt::Value(rt::ValueList{1, 1});
        create_balance_buttons(t.game, 300, 250, -15000);
        t.tap(300, 250);
        ASSERT_TRUE(rt::text_prompt(t.game).is_open());
        t.key(confirm ? rt::vk::enter : rt::vk::escape).step(3);
        // The body number goes back to 1, while the levels and the gun number go back to 0.
        EXPECT_EQ(s.get("body").get("number").num(), confirm ? 1 : 3);
        EXPECT_EQ(s.get("body").get("level").num(), confirm ? 0 : 9);
        EXPECT_EQ(s.get("engine").get("intermediate").num(), confirm ? 0 : 2);
        EXPECT_EQ(s.get("gun").get("number").num(), confirm ? 0 : 1);
        EXPECT_EQ(s.get("current_shelter_level").num(), confirm ? 0 : 6);
        EXPECT_EQ(s.get("menu_levels_stars").list_ptr()->size(), confirm ? 0u : 3u);
        // The reply rates and the coins survive the wipe; the star list above is emptied.
        EXPECT_EQ(s.get("level_reply_rate").list_ptr()->size(), 2u);
        EXPECT_EQ(s.get("money").num(), 777);
        const rt::Value saved = t.saved();
        EXPECT_EQ(saved.get("body").get("level").is_number(), confirm);  // saved only when wiped
    }
}

TEST(SaveEditor, StepsANestedKeyAndSavesOnS) {
    ToolsGame t;
    rt::Value& s = t.save();
    // Starting from an empty map makes the editor's rows depend only on the keys set below.
    s = rt::Value::map();
    s["money"] = 5;
    s["body"] = rt::Value(rt::ValueMap{{"number", 1}, {"level", 2}});
    s["local"] = "en";
    s["menu_levels_stars"] = rt::Value(rt::ValueList{3});
    map_bool_save_editor* ed = t.game.create<map_bool_save_editor>(150, 50, -50);
    // Added after the editor was created, so it must be missing from the rows: the list of names
    // is taken once, at creation.
    s["added_later"] = 1;
    // Numbers are listed, and a nested map gives one row per number with a dotted name. The text
    // "local" and the list of stars get no row.
    EXPECT_EQ(ed->list_names, (std::vector<std::string>{"money", "body.number", "body.level"}));
    // Rows are 30 apart from y 50, so index 2 lies at y 110.
    t.tap(150, 50 + 2 * 30);  // the row of body.level
    EXPECT_EQ(ed->select_list_n, 2);
    t.key_tap(rt::vk::right);
    t.key_tap(rt::vk::right);
    t.key_tap(rt::vk::left);
    t.key_tap(rt::vk::left);
    t.key_tap(rt::vk::left);
    t.key_tap(rt::vk::left);
    // Two steps up and four down take the level from 2 to 4 and then to 0.
    EXPECT_EQ(s.get("body").get("level").num(), 0);
    t.key_tap(rt::vk::left);  // no limits
    EXPECT_EQ(s.get("body").get("level").num(), -1);
    // The steps so far changed the live map alone; the file gets the value when S is pressed.
    EXPECT_FALSE(t.saved().get("body").get("level").is_number());
    t.key_tap('S');
    EXPECT_EQ(t.saved().get("body").get("level").num(), -1);
    t.tap(700, 600);  // outside every row
    EXPECT_EQ(ed->select_list_n, -1);
    t.key_tap(rt::vk::right);
    // With no row selected the key must do nothing; falling back to the first row would have made
    // the coins 6.
    EXPECT_EQ(s.get("money").num(), 5);
}

TEST(LevelSelector, AGridOfAHundredAndATapPlaysThatLevel) {
    ToolsGame t;
    t.game.create<lvl_selector_controller>(0, 0, 0);
    selector_play* play = t.game.create<selector_play>(700, 290, -1);
    play->sprite_index = t.box;
    // Moved well away from the grid, whose last row is at 15 + 50 * 10 = 515, so the later tap at
    // (650, 650) cannot hit a level.
    play->x = play->y = 600;
    EXPECT_EQ(t.game.count<btn_lvl>(), 100);
    EXPECT_EQ(globals_of(t.game).level_selected, 1);  // PLAY! alone starts level 1
    std::vector<double> row3;
    t.game.each<btn_lvl>([&](btn_lvl& b) {
        if (b.y == 15 + 50 * 3) row3.push_back(b.lvl);
    });
    // Rows count from 1, so y 165 is the third and starts at 21. The comparison is ordered, so it
    // also relies on each() visiting the buttons from left to right.
    EXPECT_EQ(row3, (std::vector<double>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
    // Column 7 of row 3 is level 2 * 10 + 7 = 27.
    t.tap(15 + 50 * 7, 15 + 50 * 3);
    EXPECT_EQ(globals_of(t.game).selected_btn, 27);
    EXPECT_EQ(globals_of(t.game).level_selected, 27);
    t.tap(650, 650);
    t.step();
    EXPECT_EQ(t.game.room(), 0);
    EXPECT_EQ(globals_of(t.game).level_selected, 27);
}

}  // namespace

#include "devtools/configurator_controller.h"
#include "garage/car_tables.h"

namespace {

TEST(Configurator, LogsEachPanelsRowAndANewCarStartsFromTheTables) {
    ToolsGame t;
    std::array<car_table, 4> tables;
    tables[0].frame = "spr_frame";
    tables[0].body = {{"spr_frame", 0, 0}, {"spr_door", 10, 20}, {"spr_hood", 30, 5}};
    tables[0].regions = {{"spr_door", 1, 0.4}};
    tables[1].body = {{"spr_roof", 0, 0}};
    // The tables have to be in place before the controller is created, since it builds its panels
    // from them.
    set_car_tables(t.game, tables);
    configurator_controller* c = t.game.create<configurator_controller>(512, 287.5, 0);
    ASSERT_EQ(c->list_details.size(), 2u);  // the frame picture is left out
    part_car_config* door = c->list_details[0].get();
    part_car_config* hood = c->list_details[1].get();
    EXPECT_EQ(door->position_in_car, 1);
    EXPECT_EQ(door->health_precent, 0.4);
    EXPECT_EQ(hood->position_in_car, -1);  // no row: unassigned, factor 0
    EXPECT_EQ(hood->health_precent, 0);
    t.key_tap('D');
    // The door was selected at first; D moves on to the next panel, so the following taps change
    // the hood.
    EXPECT_EQ(c->selected_detail.get(), hood);
    t.tap(80, 80 + 40 * 2);  // the "front" button
    t.tap(100, 240 + 100);   // half way up the factor bar
    EXPECT_EQ(hood->position_in_car, 2);
    EXPECT_DOUBLE_EQ(hood->health_precent, 0.5);
    t.key_tap(rt::vk::up);
    std::string rows;
    // Cutting each line at "[spr_" drops whatever the log puts in front, which leaves the bare
    // table rows to compare.
    for (const std::string& l : t.log.lines)
        if (l.find("[spr_") != std::string::npos) rows += l.substr(l.find("[spr_")) + "\n";
    EXPECT_EQ(rows, "[spr_door,1,0.4],\n[spr_hood,2,0.5],\n");
    t.key_tap(rt::vk::right);  // car 2
    ASSERT_EQ(c->list_details.size(), 1u);
    t.key_tap(rt::vk::left);
    ASSERT_EQ(c->list_details.size(), 2u);
    // Coming back to the first car builds the panels from the tables again, so the hood's position
    // 2 is gone. Edits live in the panels alone and have to be logged before changing cars. The
    // panels are fetched from the list again here, because door and hood point to the earlier
    // ones.
    EXPECT_EQ(c->list_details[1]->position_in_car, -1);
}

TEST(MuzzleEditor, ShiftOnEntryOpensItAndAPressMovesTheShownRowsMuzzle) {
    ToolsGame t;
    // Shift must already be down when the room is set up, since that is when the choice between
    // the two tools is made.
    t.key(rt::vk::lshift).step();
    assembly_room_init(t.game);
    EXPECT_EQ(t.game.count<configurator_controller>(), 0);
    parts_point_set* e = t.game.first<parts_point_set>();
    ASSERT_NE(e, nullptr);
    t.keyup(rt::vk::lshift).step();
    ASSERT_EQ(e->arr_data.size(), 12u);
    t.key_tap(rt::vk::left);  // kept at the first row
    t.key_tap(rt::vk::right);
    // The muzzle is stored relative to the editor's own position, so this press becomes [-60, 20]
    // in the second row.
    t.tap(e->x - 60, e->y + 20);
    t.key_tap('D');
    std::string rows;
    for (const std::string& l : t.log.lines)
        if (l.find("case ") != std::string::npos) rows += l.substr(l.find("case ")) + "\n";
    // The nested find locates the second line break, so just the first two rows are compared. The
    // first still has its own numbers, which shows that the press changed the shown row alone.
    EXPECT_EQ(rows.substr(0, rows.find('\n', rows.find('\n') + 1) + 1),
              "case spr_barrier_full_2: part_gun_pos = [-89, 30.5]; break;\n"
              "case spr_extra_weapon_1: part_gun_pos = [-60, 20]; break;\n");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 12);
}

}  // namespace

#include "devtools/text_draw_preference.h"
#include "runtime/data/json.h"
#include "runtime/device/device.h"

namespace {

TEST(TextLayoutTool, CopiesTheBoxLayoutAsJson) {
    ToolsGame t;
    t.move(0, 100, 100).step();
    text_draw_preference* tool = t.game.create<text_draw_preference>();
    t.move(0, 300, 180).key(rt::vk::lalt).step();  // Alt: the box's corner goes to the mouse
    t.move(0, 500, 260).step(2);                   // held: the other corner follows
    // Letting go of Alt fixes the box before the copy, so the mouse no longer stretches it.
    t.keyup(rt::vk::lalt).step();
    EXPECT_LE(tool->scale, 0.55);
    t.key(rt::vk::lcontrol).key('C').step();
    t.keyup('C').keyup(rt::vk::lcontrol).step();
    const rt::JsonResult j = rt::json_read(t.game.service<rt::Device>()->clipboard_text());
    ASSERT_TRUE(j) << j.error;
    const rt::Value& v = *j.value;
    EXPECT_EQ(v.get("text").text(), "Fraza!");
    // The corners are (300, 180) and (500, 260): the width is 200, the halves are 100 and 40, and
    // the centre is (400, 220).
    EXPECT_EQ(v.get("max_w").num(), 200);
    EXPECT_EQ(v.get("box_half_w").num(), 100);
    EXPECT_EQ(v.get("box_half_h").num(), 40);
    EXPECT_EQ(v.get("xx").num(), 400);  // no upgrade window: the box centre itself
    EXPECT_EQ(v.get("yy").num(), 220);
    EXPECT_EQ(v.get("hlign").num(), 1);
    EXPECT_EQ(v.get("sep").num(), 57);
}

TEST(AmmoRingBench, TenSlotsTheLongWayOverTheTop) {
    double x0, y0, d0, x9, y9, d9, x5, y5, d5;
    Object96::slot(0, x0, y0, d0);
    Object96::slot(9, x9, y9, d9);
    Object96::slot(5, x5, y5, d5);
    // Slots 0 and 9 are the two ends of the ring, mirrored about x 0 and 30 below the centre. The
    // short way between them would keep y positive, so the negative y of slot 5 proves the arc
    // goes round the other side.
    EXPECT_NEAR(x0, -32, 1e-9);
    EXPECT_NEAR(y0, 30, 1e-9);
    EXPECT_NEAR(x9, 32, 1e-9);
    EXPECT_NEAR(y9, 30, 1e-9);
    EXPECT_LT(y5, 0);  // through the top (y grows down)
}

}  // namespace
