/*
 * Checks the table that tells which pieces a breakable sprite falls into, looked up with
 * get_prop_parts by the whole sprite's name. Tests on the real bundle compare break_apart.json
 * with the art and the sprite manifest; the others write a small table of their own to pin down
 * row order, unknown names and bad input. The table is read at a look-up and then kept by the
 * game, so each fixture puts the file, the services and the log in place first, and each table
 * needs a game of its own.
 */
#include "support/game_fixture.h"
#include "track/break_apart_table.h"

#include "runtime/device/services.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

namespace {

using testing_support::LogLines;
using testing_support::TempDir;

// A game whose bundle is a temporary folder holding `table` as break_apart.json (none when null).
struct TableGame {
    // Declared first and so destroyed last: the folder outlives the game that uses it.
    TempDir dir{"break_apart"};
    testing_support::TestGame game;
    LogLines log;
    explicit TableGame(const char* table) {
        if (table) testing_support::write_bytes(dir / "bundle/break_apart.json", table);
        // Makes the folder for a null table too, so that only the file is missing and not the
        // whole bundle.
        std::filesystem::create_directories(dir / "bundle");
        rt::ServicesDef s;
        s.paths = {dir / "bundle", dir / "save"};
        s.device.headless = true;
        rt::attach_services(game, s);
        // Attached after the services, so the lines hold what the look-ups log and nothing from
        // the setup.
        log.attach(game.log());
    }
};

// A game on the real bundle.
struct BundleGame {
    testing_support::TestGame game;
    LogLines log;
    BundleGame() {
        rt::ServicesDef s;
        // The bundle is the real one, but saves go to a fresh folder outside it.
        s.paths = {std::filesystem::path(GAME_BUNDLE_DIR), testing_support::fresh_folder("break_apart_save")};
        s.device.headless = true;
        rt::attach_services(game, s);
        log.attach(game.log());
    }
};

// Gives the first row with that sprite, or null. The pointer leads into the vector passed in and
// is good only as long as that is.
const prop_part* find_part(const std::vector<prop_part>& parts, const std::string& sprite) {
    for (const prop_part& p : parts)
        if (p.sprite == sprite) return &p;
    return nullptr;
}

}  // namespace

TEST(BreakApartTable, TheCommittedTableAgreesWithTheArt) {
    // The script compares without being asked to rewrite anything, and exit code 0 means
    // agreement. A machine without python3 fails here too, since the shell then returns a nonzero
    // code.
    const std::string cmd = "python3 " + std::string(GAME_SOURCE_DIR) + "/tools/breakart/split_breakables.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/breakart/split_breakables.py after changing art/breakables";
}

TEST(BreakApartTable, EveryBreakableHasItsPiecesWithinTheBounds) {
    BundleGame t;
    rt::Sprites sprites;
    // load_manifest returns the error text, so an empty string is success.
    ASSERT_EQ(sprites.load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites"), "");
    // The look-ups go by name, so each must stay as spelled, including
    // aexample_makeshift_barrier_1, which has no spr_ prefix.
    const char* breakables[] = {
        "spr_barrier_1_lvl_1", "spr_barrier_1_lvl_2", "spr_barrier_1_lvl_3", "spr_barrier_1_lvl_4",
        "spr_barrier_1_lvl_5", "spr_barrier_1_lvl_6", "spr_barrier_1_lvl_7", "spr_barrier_1_lvl_8",
        "spr_barrier_1_lvl_9", "spr_barrier_2_lvl_1", "spr_barrier_2_lvl_2", "spr_barrier_2_lvl_3",
        "spr_barrier_3_lvl_1", "spr_barrier_3_lvl_2", "spr_barrier_full_1", "spr_tower_base_1",
        "spr_tower_base_2", "spr_tower_base_3", "spr_tower_base_4", "spr_aexample_gas_barrel_1",
        "spr_aexample_gas_barrel_2", "spr_aexample_gas_barrel_3", "aexample_makeshift_barrier_1",
        "spr_aexample_makeshift_barrier_2", "spr_aexample_stone_wall", "spr_aexample_stone_wall_2",
        "spr_aexample_stone_wall_3", "spr_aexample_horizontal_metall_box_3",
        "spr_aexample_horizontal_stone_box_4", "spr_aexample_horizontal_wooden_box_2",
        "spr_aexample_iron_barrel_1", "spr_aexample_iron_barrel_2", "spr_aexample_iron_box",
        "spr_aexample_metal_barrel_2", "spr_aexample_metal_barrel_3", "spr_aexample_plastic_box",
        "spr_second_floor_window_back_full", "spr_second_floor_window_front_full", "spr_gates_first",
        "spr_gates_second", "spr_helicopter", "spr_enemy_robot_anim",
    };
    // Collects the piece names of all breakables for the two checks after the loop.
    std::set<std::string> pieces;
    for (const char* name : breakables) {
        SCOPED_TRACE(name);
        // A negative index means that the name is unknown.
        EXPECT_GE(sprites.lookup(name), 0) << "the whole sprite is not in the bundle";
        const std::vector<prop_part>* parts = get_prop_parts(t.game, name);
        ASSERT_NE(parts, nullptr);
        EXPECT_GE(parts->size(), 1u);
        // spr_tower_base_1 has exactly 25 pieces and so sits on this limit.
        EXPECT_LE(parts->size(), 25u);
        for (const prop_part& p : *parts) {
            pieces.insert(p.sprite);
            EXPECT_GE(sprites.lookup(p.sprite), 0) << p.sprite << " is not in the bundle";
            // Offsets outside these bounds would put a piece far from its breakable. The top one
            // is reached by spr_tower_base_4, whose spr_tower_weapon lies at (-14, -209).
            EXPECT_TRUE(p.x >= -382 && p.x <= 134 && p.y >= -209 && p.y <= 250) << p.sprite << " at " << p.x << ", " << p.y;
            EXPECT_EQ(p.angle, 0) << p.sprite;
        }
    }
    // The gas barrels' flying bag and the round piece that rolls.
    EXPECT_TRUE(pieces.count("spr_gasbag"));
    EXPECT_TRUE(pieces.count("spr_top_detail"));
    // gtest evaluates the message only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(t.log.lines.empty()) << t.log.lines.front();
}

TEST(BreakApartTable, TowerBasesFallApartWithTheirTowerPieces) {
    BundleGame t;
    struct Piece {
        const char* sprite;
        double x, y;
    };
    // count covers all the pieces of a base, while carried names just those whose place is
    // checked: 3 of the 25 for spr_tower_base_1. The last field is null where no gun has to be
    // absent.
    struct Tower {
        const char* base;
        std::size_t count;
        std::vector<Piece> carried;  // at the offsets the tower mounts them
        const char* main_gun_kept_whole;
    };
    const Tower towers[] = {
        {"spr_tower_base_1", 25, {{"spr_tower_base_1_piece", 7, -116}, {"spr_extra_weapon_1", 66, 28}, {"spr_extra_weapon_2", -37, -18}}, "spr_barrier_full_2"},
        {"spr_tower_base_2", 16, {{"spr_tower_base_2_piece", -7, -125}, {"spr_main_weapon_1", 20, -176},
                                  {"spr_extra_weapon_2_detail_1", 20, -55}, {"spr_extra_weapon_1_detail_1", -71, -24}}, nullptr},
        {"spr_tower_base_3", 13, {{"spr_tower_base_3_piece", 51, -13}, {"spr_tower_weapon_full", 5, -155},
                                  {"spr_extra_weapon_1_detail_1787", -64, -36}, {"spr_extra_weapon_2_detail_1789", 9, 4}}, nullptr},
        {"spr_tower_base_4", 21, {{"spr_tower_base_4_piece", 12, -135}, {"spr_tower_weapon", -14, -209},
                                  {"spr_extra_weapon_1_detail_1820", 50, -62}, {"spr_extra_weapon_2_detail_1822", 51, -2}}, nullptr},
    };
    for (const Tower& tw : towers) {
        SCOPED_TRACE(tw.base);
        const std::vector<prop_part>* parts = get_prop_parts(t.game, tw.base);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->size(), tw.count);
        for (const Piece& want : tw.carried) {
            const prop_part* p = find_part(*parts, want.sprite);
            ASSERT_NE(p, nullptr) << want.sprite;
            // Compares x and y exactly, which works because the offsets are whole numbers.
            EXPECT_EQ(std::tie(p->x, p->y), std::tie(want.x, want.y)) << want.sprite;
        }
        if (tw.main_gun_kept_whole) {
            EXPECT_EQ(find_part(*parts, tw.main_gun_kept_whole), nullptr);
        }
    }
    // The barn's windows and gates.
    const std::pair<const char*, std::size_t> barn[] = {{"spr_second_floor_window_back_full", 9},
                                                        {"spr_second_floor_window_front_full", 9},
                                                        {"spr_gates_first", 6}, {"spr_gates_second", 7}};
    for (const auto& [name, count] : barn) {
        ASSERT_NE(get_prop_parts(t.game, name), nullptr) << name;
        EXPECT_EQ(get_prop_parts(t.game, name)->size(), count) << name;
    }
}

TEST(BreakApartTable, RowsComeBackInOrderAndUnknownSpritesHaveNone) {
    // A row is sprite, x, y, angle. The 90 shows that the angle is really read, as the breakables
    // listed above all have 0.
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
    // spr_box_1 occurs as a piece but has no entry of its own, so it does not break any further.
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
    // Rows are counted from 1 in the messages: in "short row" the first row is sound and the
    // second lacks its angle, hence "row 2". An empty list is refused with the same words as a
    // value that is no list.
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
        // One bad entry empties the whole table: in "entry not a list" spr_ok is sound by itself
        // and is still not found.
        EXPECT_EQ(get_prop_parts(t.game, "spr_ok"), nullptr);
        // Two look-ups but one error: a failed reading is remembered and not tried again.
        EXPECT_EQ(t.log.count("error: "), 1);
        EXPECT_TRUE(t.log.contains("break_apart.json")) << (t.log.lines.empty() ? "" : t.log.lines[0]);
        EXPECT_TRUE(t.log.contains(c.says)) << (t.log.lines.empty() ? "" : t.log.lines[0]);
    }
}
