/*
 * Builds the language buttons of a settings page in a touch game and checks where they stand, how
 * they look and what a press does. The fixture loads the bundle's texts and fonts, fills the
 * language lists in the globals and registers a plain button picture. A test then sets the current
 * language, creates the buttons from language_button_order and steps the game or taps. The current
 * code is held twice, in the globals and in gameProgress. A button takes its active look during a
 * step, so the active look is checked after one.
 */
#include "support/temp_dir.h"
#include "core/touch_fixture.h"

#include "core/surfaces_controller.h"
#include "core/text_drawer.h"
#include "localisation/change_language.h"
#include "localisation/game_texts.h"
#include "localisation/language.h"
#include "runtime/data/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using touch_test::TouchGame;

// The settings page toggle, as far as the language buttons see it.
class toggle_probe : public rt::Instance, public language_listener {
    RT_OBJECT(toggle_probe, rt::Instance)
public:
    int refreshed = 0;
    std::string seen;
    // Looks the caption up at the moment of the call, so a test can tell whether the new language
    // was already in place when the listener was told.
    void refresh_btn_text() override {
        ++refreshed;
        seen = get_text(game(), "sound");
    }
};

struct LanguagePage : ::testing::Test {
    TouchGame t;
    fs::path save = testing_support::fresh_folder("lang_page");
    rt::Files* files = nullptr;

    void SetUp() override {
        // Emptied before Files is attached, so that no saved language of an earlier run can be
        // read back.
        fs::remove_all(save);
        fs::create_directories(save);
        files = &t.game.attach(std::make_unique<rt::Files>(rt::Paths{GAME_BUNDLE_DIR, save}, t.game.log()));
        ASSERT_EQ(t.rec->fonts().load_dir(std::string(GAME_BUNDLE_DIR) + "/fonts"), "");
        set_game_text_table(t.game, load_text_table(std::string(GAME_BUNDLE_DIR) + "/texts", t.game.log()));
        game_globals& g = globals_of(t.game);
        // "ar" and "fa" are in the first list but not in the second, which is why their captions
        // take the system renderer in the tests below.
        g.locals_list_support = selectable_languages();
        g.support_draw_text = bitmap_font_languages();
        t.game.create<surfaces_controller>();
        // A 200 x 80 button picture, two frames.
        rt::Image img(400, 80);
        // The grid test passes 200 x 80 to language_grid_cells by hand, so the image width, the
        // frame count and that call have to change together: 400 / 2 = 200.
        std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t{255});
        rt::SpriteImageDef def;
        def.name = "spr_choice_language_button";
        def.frames = 2;
        t.gfx->sprites().add_image(img, def);
    }
    void TearDown() override { fs::remove_all(save); }

    // Writes the live code and the stored one together, so the two cannot disagree when the
    // buttons are created. Call it before create_langs_buttons.
    void set_local(const std::string& code) {
        globals_of(t.game).local = code;
        globals_of(t.game).gameProgress["local"] = code;
    }
    // The tests match index i with code i and cell i, so they rely on each() visiting the buttons
    // in the order they were made. The pointers are borrowed and end with the buttons, for example
    // on a room change.
    std::vector<change_language*> buttons() {
        std::vector<change_language*> out;
        t.game.each<change_language>([&](change_language& b) { out.push_back(&b); });
        return out;
    }
    // The press and the lift get a step each, so the game handles them one after the other, as
    // with a real finger.
    void tap(const change_language& b) {
        t.down(0, b.x, b.y).step();
        t.up(0, b.x, b.y).step();
    }
};

TEST_F(LanguagePage, ButtonsFollowTheOrderOnTheGridWithTheCurrentLanguageFirstAndActive) {
    set_local("ar");
    create_langs_buttons(t.game, language_button_order("ar"), -150);
    auto b = buttons();
    ASSERT_EQ(b.size(), 11u);
    // "ar" moves from third place to the front and the rest keep their order.
    const std::vector<std::string> want = {"ar", "en", "de", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"};
    const auto cells = language_grid_cells({1280, 720, 200, 80});
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i]->local_btn, want[i]);
        EXPECT_DOUBLE_EQ(b[i]->x, cells[i].x);
        EXPECT_DOUBLE_EQ(b[i]->y, cells[i].y);
        EXPECT_EQ(b[i]->depth, -150);
        EXPECT_TRUE(b[i]->mt_gui);
        ASSERT_TRUE(b[i]->text_id);
        // Each names its language in that language.
        EXPECT_EQ(b[i]->text_id->static_text, language_name(game_text_table(t.game), want[i]));
        // One less than the depth of the button it belongs to.
        EXPECT_EQ(b[i]->text_id->depth, -151);
        // The caption object starts invisible, yet the frame examined below still holds all 11
        // captions.
        EXPECT_FALSE(b[i]->text_id->visible);
    }
    // The top-left cell: first of a row of 3, 240 x 105 cells around (640, 340).
    EXPECT_DOUBLE_EQ(b[0]->x, 640 + 120 - 1.5 * 240);
    // Four rows of 105 are 420 high and start at 340 - 210 = 130; half a cell further is the first
    // centre, 182.5. Likewise x starts at 640 - 360 = 280 and gives 400.
    EXPECT_DOUBLE_EQ(b[0]->y, 340 + 52.5 - 2 * 105);
    // Made inactive; the current language's button turns active on its first step.
    EXPECT_EQ(b[0]->is_active, 0);
    EXPECT_EQ(b[0]->text_id->color_text, language_text_inactive);
    t.step();
    EXPECT_EQ(b[0]->is_active, 1);
    EXPECT_EQ(b[0]->text_id->color_text, language_text_active);
    EXPECT_EQ(b[0]->text_id->color_outline, language_outline_active);
    EXPECT_EQ(b[1]->is_active, 0);
    EXPECT_EQ(b[1]->text_id->color_outline, language_outline_inactive);
    // The active button draws frame 1, the others frame 0, each with its caption.
    int active_frames = 0, captions = 0;
    // Each comparison is a bool added to an int, so a matching draw call counts as 1.
    for (const auto& c : t.rec->last_frame()) {
        active_frames += c.op == "sprite" && c.name == "spr_choice_language_button" && c.frame == 1;
        captions += c.op == "surface" && c.gui;
    }
    EXPECT_EQ(active_frames, 1);
    EXPECT_EQ(captions, 11);
}

TEST_F(LanguagePage, ArabicAndPersianNamesGoThroughTheSystemRendererAtTheirOwnSize) {
    set_local("en");
    create_langs_buttons(t.game, language_button_order("en"));
    for (change_language* b : buttons()) {
        SCOPED_TRACE(b->local_btn);
        // These two are the selectable languages without a bitmap font; the size and outline
        // differ by renderer, while both widths stay the same.
        const bool system = b->local_btn == "ar" || b->local_btn == "fa";
        EXPECT_EQ(b->text_id->is_text_render, system ? 1 : 0);
        EXPECT_EQ(b->text_id->symbol_height, system ? 29 : 25);
        EXPECT_EQ(b->text_id->outline_width, system ? 5 : 6);
        EXPECT_EQ(b->text_id->max_width_value, 160);
        EXPECT_EQ(b->text_id->max_width, 300);
    }
}

TEST_F(LanguagePage, APressChangesAndSavesTheLanguageAndTellsTheToggle) {
    set_local("en");
    // The probe has to exist before the tap, because it is told while the tap is handled.
    auto* toggle = t.game.create<toggle_probe>();
    create_langs_buttons(t.game, language_button_order("en"));
    // This step makes "en" the active button first, so the tap is a real change of language.
    t.step();
    change_language* de = nullptr;
    for (change_language* b : buttons())
        if (b->local_btn == "de") de = b;
    // An ASSERT, since the lines after it read through the pointer.
    ASSERT_NE(de, nullptr);
    tap(*de);
    EXPECT_EQ(globals_of(t.game).local, "de");
    EXPECT_EQ(globals_of(t.game).gameProgress.get("local").text(), "de");
    // Read back through Files and not from memory: the tap alone has to write the save, as the
    // test asks for no saving itself.
    EXPECT_EQ(files->load_map("game.data").value.get("local").text(), "de");
    EXPECT_EQ(toggle->refreshed, 1);
    EXPECT_EQ(toggle->seen, get_text(t.game, "sound", "de"));  // German at once
    EXPECT_EQ(t.clicks(), 1);
    // One more step, so that every button has had a step with the new code in place, whatever
    // order they run in.
    t.step();
    EXPECT_EQ(de->is_active, 1);
    for (change_language* b : buttons())
        if (b != de) {
            EXPECT_EQ(b->is_active, 0) << b->local_btn;
        }
    // The recolouring redraws the caption in the slot it holds.
    const slot_ref held = de->text_id->struct_info_draw;
    EXPECT_EQ(de->text_id->color_text, language_text_active);
    EXPECT_EQ(de->text_id->struct_info_draw, held);
    // Pressing the active button again writes the same code and tells the toggle again.
    tap(*de);
    EXPECT_EQ(globals_of(t.game).local, "de");
    EXPECT_EQ(toggle->refreshed, 2);
    // A finger that leaves the button before lifting changes nothing.
    change_language* ru = nullptr;
    for (change_language* b : buttons())
        if (b->local_btn == "ru") ru = b;
    // The leftmost buttons are 200 wide around x = 400, so (5, 5) is well clear of every button
    // when the finger lifts.
    t.down(0, ru->x, ru->y).step();
    t.move(0, 5, 5).step();
    t.up(0, 5, 5).step();
    EXPECT_EQ(globals_of(t.game).local, "de");
}

TEST_F(LanguagePage, AnOlderSavesLanguageLeavesTheLastSelectableOneWithoutAButton) {
    set_local("zh");
    create_langs_buttons(t.game, language_button_order("zh"));
    auto b = buttons();
    // "zh" in front of the eleven selectable codes makes 12, but the grid has 11 cells, so "tr" at
    // the end gets no button and "ru" becomes the last.
    ASSERT_EQ(b.size(), 11u);
    EXPECT_EQ(b[0]->local_btn, "zh");
    EXPECT_EQ(b[0]->text_id->static_text, "汉语");
    // "zh" has no bitmap font either, so its name takes the same path as the Arabic one.
    EXPECT_EQ(b[0]->text_id->is_text_render, 1);
    EXPECT_EQ(b.back()->local_btn, "ru");
    // Buttons die with their room, and their captions with them.
    t.game.goto_room(51);
    // The counts are read after a step, which lets the room change take place.
    t.step();
    EXPECT_EQ(t.game.count<change_language>(), 0u);
    EXPECT_EQ(t.game.count<text_drawer>(), 0u);
}

}  // namespace
