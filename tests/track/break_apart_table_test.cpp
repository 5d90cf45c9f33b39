#include "track/break_apart_table.h"

#include "runtime/device/services.h"
#include "runtime/kernel/game.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using testing_support::LogLines;
using testing_support::TempDir;

// A game whose bundle is a temporary folder holding `table` as break_apart.json (none when null).
struct TableGame {
    TempDir dir{"break_apart"};
    rt::Game game;
    LogLines log;
    explicit TableGame(const char* table) {
        if (table) testing_support::write_bytes(dir / "bundle/break_apart.json", table);
        std::filesystem::create_directories(dir / "bundle");
        rt::ServicesDef s;
        s.paths = {dir / "bundle", dir / "save"};
        s.device.headless = true;
        rt::attach_services(game, s);
        log.attach(game.log());
    }
};

}  // namespace

TEST(BreakApartTable, RowsComeBackInOrderAndUnknownSpritesHaveNone) {
    TableGame t(R"({"spr_box": [["spr_box_1", -12.5, 4, 0], ["spr_box_2", 8, -3, 90]],
                    "spr_wall": [["spr_top_detail", 0, 0, 0]]})");
    const std::vector<prop_part>* box = get_prop_parts(t.game, "spr_box");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->size(), 2u);
    EXPECT_EQ((*box)[0].sprite, "spr_box_1");
    EXPECT_DOUBLE_EQ((*box)[0].x, -12.5);
    EXPECT_DOUBLE_EQ((*box)[0].y, 4);
    EXPECT_EQ((*box)[1].sprite, "spr_box_2");
    EXPECT_DOUBLE_EQ((*box)[1].angle, 90);
    ASSERT_NE(get_prop_parts(t.game, "spr_wall"), nullptr);
    EXPECT_EQ(get_prop_parts(t.game, "spr_wall")->size(), 1u);
    EXPECT_EQ(get_prop_parts(t.game, "spr_box_1"), nullptr);
    EXPECT_EQ(get_prop_parts(t.game, ""), nullptr);
    // Read once: the second look-up hands out the same rows.
    EXPECT_EQ(get_prop_parts(t.game, "spr_box"), box);
    EXPECT_TRUE(t.log.lines.empty());
}

TEST(BreakApartTable, ABadOrMissingFileLogsOneErrorAndReadsAsEmpty) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* says;
    };
    const Case cases[] = {
        {"missing", nullptr, "missing"},
        {"not json", "{\"spr_box\": [", "break_apart.json"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"entry not a list", R"({"spr_ok": [["a", 1, 2, 0]], "spr_box": 3})", "spr_box: not a list"},
        {"empty entry", R"({"spr_box": []})", "spr_box: not a list"},
        {"short row", R"({"spr_box": [["a", 1, 2, 0], ["b", 1, 2]]})", "spr_box: row 2"},
        {"text offset", R"({"spr_box": [["a", "1", 2, 0]]})", "spr_box: row 1"},
        {"nameless piece", R"({"spr_box": [["", 1, 2, 0]]})", "spr_box: row 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableGame t(c.text);
        EXPECT_EQ(get_prop_parts(t.game, "spr_box"), nullptr);
        EXPECT_EQ(get_prop_parts(t.game, "spr_ok"), nullptr);
        EXPECT_EQ(t.log.count("error: "), 1);
        EXPECT_TRUE(t.log.contains("break_apart.json")) << (t.log.lines.empty() ? "" : t.log.lines[0]);
        EXPECT_TRUE(t.log.contains(c.says)) << (t.log.lines.empty() ? "" : t.log.lines[0]);
    }
}
