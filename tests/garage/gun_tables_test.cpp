/*
 * Checks the part tables of the three garage guns: that they agree with the gun art, hold the
 * expected rows in layer order, come back empty outside their range, name sprites of the bundle,
 * and survive a broken section in the JSON. Three of the tests build a TablesGame and ask it for
 * rows, two of them through rows_of, which turns a kind number from 0 to 2 into the matching
 * per-gun call. The last test needs no game: it damages the table text in memory and parses that
 * directly.
 */
#include "support/game_fixture.h"
#include "garage/gun_tables.h"

#include "runtime/device/services.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// save is declared before game, so it is destroyed after it and the temporary directory outlasts
// the game that was given its path.
struct TablesGame {
    testing_support::TempDir save;
    testing_support::TestGame game;
    TablesGame() { testing_support::attach_bundle_services(game, save.path()); }
};

// Every kind other than 0 and 1 falls through to the electro-gun, so callers must stay within 0 to
// 2. Kinds outside that range are tested through gun_positions_details instead.
std::vector<gun_art_row> rows_of(rt::Game& g, int kind, int level) {
    switch (kind) {
        case 0: return machine_gun_positions_details(g, level);
        case 1: return rocket_gun_positions_details(g, level);
        default: return electro_gun_positions_details(g, level);
    }
}

using testing_support::source_text;

}  // namespace

TEST(GunTables, TheCommittedTablesAgreeWithTheGunArt) {
    // The exit status is the verdict, so a shell that cannot find python3 fails this test just as
    // a stale table does.
    const std::string cmd = "python3 " + std::string(GAME_SOURCE_DIR) + "/tools/gunart/split_guns.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gunart/split_guns.py after changing art/guns";
}

TEST(GunTables, RowsPerLevelAndLayersAsEachGunComposesThem) {
    TablesGame t;
    // Indexed as [kind][level]: want[1][3] is 32, the rocket launcher's rows at level 3.
    const std::array<std::array<std::size_t, 6>, 3> want = {{
        {6, 10, 10, 14, 18, 26},
        {11, 18, 21, 32, 40, 45},
        {12, 16, 18, 21, 25, 26},
    }};
    for (int kind = 0; kind < 3; ++kind)
        for (int level = 0; level < 6; ++level) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " level " + std::to_string(level));
            const auto rows = rows_of(t.game, kind, level);
            EXPECT_EQ(rows.size(), want[kind][level]);
            EXPECT_EQ(gun_positions_details(t.game, kind, level).size(), rows.size());
            // Layers only go up within a level, so table order is drawing order everywhere.
            for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].layer, rows[i].layer) << rows[i].sprite;
        }
    // Counts rows per layer, so the counts add up to the row total: 1 + 13 + 10 + 2 gives the 26
    // rows of kind 0 at level 5.
    auto layers = [&](int kind, int level) {
        std::map<int, int> n;
        for (const gun_art_row& r : rows_of(t.game, kind, level)) n[r.layer] += 1;
        return n;
    };
    EXPECT_EQ(layers(0, 5), (std::map<int, int>{{-1, 1}, {0, 13}, {1, 10}, {2, 2}}));
    EXPECT_EQ(layers(2, 5), (std::map<int, int>{{0, 21}, {1, 5}}));
    EXPECT_EQ(layers(0, 0).count(2), 0u);
    EXPECT_EQ(layers(1, 5), (std::map<int, int>{{0, 45}}));
    // The launcher repeats its tube picture at a regular step, at most six times.
    std::map<std::string, std::vector<gun_art_row>> same;
    for (const gun_art_row& r : rocket_gun_positions_details(t.game, 5)) same[r.sprite].push_back(r);
    std::size_t most = 0;
    for (const auto& [name, rs] : same) {
        most = std::max(most, rs.size());
        // The first gap between neighbours is the reference, so the comparison starts at the third
        // row.
        if (rs.size() < 6) continue;
        for (std::size_t i = 2; i < rs.size(); ++i) {
            EXPECT_NEAR(rs[i].x - rs[i - 1].x, rs[1].x - rs[0].x, 1e-6) << name;
            EXPECT_NEAR(rs[i].y - rs[i - 1].y, rs[1].y - rs[0].y, 1e-6) << name;
        }
    }
    // A maximum of exactly six also proves that the spacing check above ran for at least one
    // sprite.
    EXPECT_EQ(most, 6u);
}

TEST(GunTables, LevelsAndKindsOutsideTheTablesAreEmpty) {
    TablesGame t;
    for (int level : {-1, 6, 100}) {
        EXPECT_TRUE(machine_gun_positions_details(t.game, level).empty()) << level;
        EXPECT_TRUE(rocket_gun_positions_details(t.game, level).empty()) << level;
        EXPECT_TRUE(electro_gun_positions_details(t.game, level).empty()) << level;
    }
    EXPECT_TRUE(gun_positions_details(t.game, 3, 0).empty());
    EXPECT_TRUE(gun_positions_details(t.game, -1, 0).empty());
}

TEST(GunTables, EveryRowDrawsASpriteOfTheBundle) {
    TablesGame t;
    rt::Sprites sprites;
    ASSERT_EQ(sprites.load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites"), "");
    for (int kind = 0; kind < 3; ++kind)
        for (int level = 0; level < 6; ++level)
            for (const gun_art_row& r : rows_of(t.game, kind, level)) {
                const int s = sprites.lookup(r.sprite);
                // Stops before a negative index can reach get, whose result is dereferenced.
                ASSERT_GE(s, 0) << r.sprite;
                EXPECT_EQ(sprites.get(s)->group, "Weapons") << r.sprite;
            }
}

TEST(GunTables, ABadKindIsLeftEmptyAndTheRestRead) {
    std::string text = source_text("data/gun_tables.json");
    const auto at = text.find("\"electro_gun\"");
    ASSERT_NE(at, std::string::npos);
    // A number where the electro-gun's first row names its sprite.
    const std::string first = "\"spr_electro_base_0\"";
    // Searching from the section's own key keeps the edit out of the guns listed before it.
    const auto sprite = text.find(first, at);
    ASSERT_NE(sprite, std::string::npos);
    text.replace(sprite, first.size(), "17");
    std::vector<std::string> problems;
    const auto kinds = gun_tables_from_text(text, &problems);
    EXPECT_EQ(kinds[0][5].size(), 26u);
    EXPECT_EQ(kinds[1][0].size(), 11u);
    // One bad row empties every level of its kind, not just level 0, while the other kinds keep
    // their full row counts.
    for (const auto& level : kinds[2]) EXPECT_TRUE(level.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("electro_gun: level 0"), std::string::npos) << problems[0];
    problems.clear();
    gun_tables_from_text("{\"machine_gun\": []}", &problems);
    EXPECT_EQ(problems.size(), 3u);  // one per kind: a list, then two missing
}
