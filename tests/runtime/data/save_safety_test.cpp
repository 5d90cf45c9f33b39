// The save must survive crashes at any point of a write and damaged files on disk.
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/data/map_file.h"
#include "runtime/data/safe_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::LogLines;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// Builds a save that can be recognised by its number. progress(4) has money 400, level 4, a list
// of four 3s and wheels 1 and 1. The list grows with n, so different saves also differ in length,
// and a mixture of two would not pass for either.
rt::Value progress(int n) {
    rt::ValueMap m;
    m.set("money", n * 100);
    m.set("current_shelter_level", n);
    // Round brackets ask for n copies of 3; braces would make a list of the two items n and 3.
    m.set("menu_levels_stars", rt::ValueList(static_cast<std::size_t>(n), rt::Value(3)));
    m.set("wheels", rt::ValueMap{{"intermediate", n % 3}, {"level", n / 3}});
    return rt::Value(m);
}

// The crash loops run thousands of writes: they take every step but skip the disk flushes.
constexpr bool no_sync = false;

// The writer asks the hook before it takes a step, and true stops it there, so
// crash_at(rename_temp) leaves the rename undone. The step is captured by value because the hook
// is used after this function has returned.
rt::CrashHook crash_at(int step) {
    return [step](rt::WriteStep s) { return static_cast<int>(s) == step; };
}

// A crash before a file was synced may leave it with any part of its bytes.
void lose_unsynced(const fs::path& target, int step) {
    // The comparisons below need the enum to list the steps in the order the writer takes them.
    const auto s = static_cast<rt::WriteStep>(step);
    auto garble = [](const fs::path& p) {
        if (!fs::exists(p)) return;
        std::string b = read_bytes(p);
        // Keeps the first third and adds bytes that were not in the file: 90 bytes become the
        // first 30 plus the garbage. The start still looks like a map file, so the reader has to
        // notice the damage further on.
        write_bytes(p, b.substr(0, b.size() / 3) + "\x7f\x01garbage");
    };
    // A crash at sync_temp comes before the flush, so that step still counts as unsynced. From the
    // next step on the temporary file is taken to be whole on disk.
    if (s <= rt::WriteStep::sync_temp) garble(fs::path(target.string() + ".tmp"));
    // The backup is built in a temporary file of its own. Before open_backup this write has not
    // touched it, and after sync_backup its bytes are on disk.
    if (s >= rt::WriteStep::open_backup && s <= rt::WriteStep::sync_backup) garble(fs::path(target.string() + ".bak.tmp"));
}

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    // A directory iterator gives names in no set order, so they are sorted to be compared with a
    // fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SaveSafety, ACrashAtAnyStepKeepsTheLastGoodSave) {
    // The three starting points differ on disk: 0 has no save at all, 1 has a save without a
    // backup, and 2 has both.
    for (int before = 0; before <= 2; ++before)
        for (int step = 0; step < rt::write_step_count; ++step)
            for (bool unsynced_lost : {false, true}) {
                SCOPED_TRACE("saves before " + std::to_string(before) + ", crash before " +
                             rt::write_step_name(static_cast<rt::WriteStep>(step)) +
                             (unsynced_lost ? ", unsynced data lost" : ""));
                TempDir dir;
                const fs::path target = dir / "game.data";
                for (int n = 1; n <= before; ++n) ASSERT_TRUE(rt::write_map_file(target, progress(n), {}, no_sync).ok);

                rt::WriteResult w = rt::write_map_file(target, progress(before + 1), crash_at(step), no_sync);
                if (!w.crashed) {
                    // Steps a write does not take (no backup before the first save) cannot stop it.
                    ASSERT_EQ(before, 0);
                    ASSERT_TRUE(w.ok);
                    continue;
                }
                EXPECT_FALSE(w.ok);
                if (unsynced_lost) lose_unsynced(target, step);

                // The comparison is strict because a crash at rename_temp happens before the
                // rename. The old save is then still in place, and the new one counts only from
                // the following step.
                const bool renamed = step > static_cast<int>(rt::WriteStep::rename_temp);
                rt::Log log;
                LogLines lines;
                lines.attach(log);
                rt::MapLoad load = rt::read_map_file(target, log);
                EXPECT_TRUE(load.moved_aside.empty());  // an interrupted write damages nothing
                // A first save that was cut off may be reported as missing or found in the
                // temporary file, but lost would mean that a save had existed and could not be
                // recovered.
                EXPECT_NE(load.source, rt::MapSource::lost);
                if (renamed) {
                    EXPECT_EQ(load.value, progress(before + 1));
                } else if (before > 0) {
                    EXPECT_EQ(load.value, progress(before));
                    // The temporary file may already hold the whole of the next save here. A main
                    // file that reads well still wins over it, since the new save was not
                    // committed.
                    EXPECT_EQ(load.source, rt::MapSource::primary);
                } else {
                    // The very first save: nothing yet, or its complete temporary file.
                    EXPECT_TRUE(load.value == rt::Value::map() || load.value == progress(1));
                }

                // The game goes on saving as usual afterwards.
                ASSERT_TRUE(rt::write_map_file(target, progress(10)).ok);
                // The write before this one met whatever the crash left behind, temporary files
                // included, and had to succeed in spite of it.
                rt::MapLoad again = rt::read_map_file(target, log);
                EXPECT_EQ(again.value, progress(10));
                EXPECT_EQ(again.source, rt::MapSource::primary);
                // The log took the lines of both loads, so neither the leftovers nor the recovery
                // may be reported as an error.
                EXPECT_EQ(lines.count("error"), 0);
            }
}

TEST(SaveSafety, TwoInterruptedSavesInARowKeepTheLatestCommittedOne) {
    const int rename = static_cast<int>(rt::WriteStep::rename_temp);
    for (int s1 = 0; s1 < rt::write_step_count; ++s1)
        for (int s2 = 0; s2 < rt::write_step_count; ++s2) {
            SCOPED_TRACE(std::string("crashes before ") + rt::write_step_name(static_cast<rt::WriteStep>(s1)) +
                         " and " + rt::write_step_name(static_cast<rt::WriteStep>(s2)));
            TempDir dir;
            const fs::path target = dir / "game.data";
            ASSERT_TRUE(rt::write_map_file(target, progress(1), {}, no_sync).ok);
            rt::write_map_file(target, progress(2), crash_at(s1), no_sync);
            // The loss is applied before the next write, so that the second save has to start
            // among the damaged leftovers of the first.
            lose_unsynced(target, s1);
            rt::write_map_file(target, progress(3), crash_at(s2), no_sync);
            lose_unsynced(target, s2);

            // The later rename decides. If both crashes come after it, save 3 is in place; if only
            // the first does, save 2 is; if neither does, save 1 from before the crashes remains.
            const int expected = s2 > rename ? 3 : s1 > rename ? 2 : 1;
            rt::Log log;
            log.set_sink(nullptr);
            rt::MapLoad load = rt::read_map_file(target, log);
            EXPECT_EQ(load.value, progress(expected));
            EXPECT_EQ(load.source, rt::MapSource::primary);
            EXPECT_TRUE(load.moved_aside.empty());
        }
}

TEST(SaveSafety, RandomRunsOfCrashesAndRestartsNeverGoBack) {
    // Each run: saves that complete or crash at a random step (losing unsynced bytes), with
    // restarts in between that load the save and carry on from what they found.
    std::mt19937 rng(20240601);
    const int rename = static_cast<int>(rt::WriteStep::rename_temp);
    for (int run = 0; run < 150; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir;
        const fs::path target = dir / "game.data";
        int committed = 0;  // 0: nothing saved yet
        // Numbers are not used twice, even for a save that was lost, so a load that returns an old
        // or uncommitted save cannot be mistaken for the right one.
        int next = 1;
        for (int op = 0; op < 8; ++op) {
            if (rng() % 4 == 0) {  // a restart
                rt::Log log;
                log.set_sink(nullptr);
                rt::MapLoad load = rt::read_map_file(target, log);
                ASSERT_TRUE(load.moved_aside.empty());
                // The load itself commits that save by writing it in place, so from here on later
                // crashes must not lose it. Its number is read back from the data because several
                // first saves may have been tried: after crashes in 1 and 2, the file may hold
                // either, and next is 3.
                if (!committed && load.source == rt::MapSource::temp) {
                    // The first save's complete temporary file is taken and written in place.
                    committed = static_cast<int>(load.value.get("current_shelter_level").num());
                    ASSERT_TRUE(committed > 0 && committed < next);
                }
                // The JSON texts are compared so that a change in the order of the keys also
                // counts as a difference.
                ASSERT_EQ(rt::json_write(load.value),
                          rt::json_write(committed ? progress(committed) : rt::Value::map()));
                continue;
            }
            const int n = next++;
            const bool crash = rng() % 3 != 0;
            // The step is drawn even for a save that will not crash, which keeps the number of
            // random draws per save independent of that choice.
            const int step = static_cast<int>(rng() % rt::write_step_count);
            rt::WriteResult w =
                rt::write_map_file(target, progress(n), crash ? crash_at(step) : rt::CrashHook{}, no_sync);
            // Asks what happened and not what was planned: a first save skips the backup steps, so
            // a crash set for one of them does not occur and the save completes.
            if (w.crashed) {
                if (rng() % 2) lose_unsynced(target, step);
                // A crash before or at the rename leaves committed alone, and the next restart
                // must then find the older save.
                if (step > rename) committed = n;
            } else {
                ASSERT_TRUE(w.ok) << w.error;
                committed = n;
            }
        }
        rt::Log log;
        log.set_sink(nullptr);
        rt::MapLoad load = rt::read_map_file(target, log);
        if (committed) {
            EXPECT_EQ(load.value, progress(committed));
        } else {
            // Only the very first save can leave nothing but its complete temporary file.
            EXPECT_TRUE(load.value == rt::Value::map() || load.source == rt::MapSource::temp);
        }
    }
}

TEST(SaveSafety, TheBackupIsThePreviousGoodSave) {
    TempDir dir;
    const fs::path target = dir / "game.data";
    ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
    // The first save has no earlier one to keep, so no backup may appear.
    EXPECT_FALSE(fs::exists(dir / "game.data.bak"));
    ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
    ASSERT_TRUE(rt::write_map_file(target, progress(3)).ok);
    EXPECT_EQ(*rt::map_file_decode(read_bytes(dir / "game.data.bak")).value, progress(2));
    // Saving the same map again changes neither copy.
    ASSERT_TRUE(rt::write_map_file(target, progress(3)).ok);
    EXPECT_EQ(*rt::map_file_decode(read_bytes(dir / "game.data.bak")).value, progress(2));
    // The exact list also shows that no temporary file is left once a save has finished.
    EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.data", "game.data.bak"}));
}

TEST(SaveSafety, ADamagedSaveIsKeptAsideAndTheBackupLoaded) {
    // Each entry turns the bytes of a good save into a damaged file. The kinds range from one
    // changed bit, which keeps the length and only the checksum can show, to text that is not a
    // map file at all.
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
    } damages[] = {
        {"one bit flipped", [](std::string b) { b[b.size() / 2] ^= 0x10; return b; }},
        {"cut to the header", [](std::string b) { return b.substr(0, 20); }},
        {"cut in half", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"emptied", [](std::string) { return std::string(); }},
        {"garbage appended", [](std::string b) { return b + "\n\n"; }},
        {"edited by hand", [](std::string) { return std::string("{\"money\": 99999999}"); }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        const fs::path target = dir / "game.data";
        ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
        ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
        // Kept in a variable because the load replaces the file, and the copy set aside is
        // compared with these bytes afterwards.
        const std::string damaged = d.damage(read_bytes(target));
        write_bytes(target, damaged);

        rt::Log log;
        LogLines lines;
        lines.attach(log);
        rt::MapLoad load = rt::read_map_file(target, log);
        // The second save made the first one its backup, so recovery goes back by one save.
        EXPECT_EQ(load.value, progress(1));
        EXPECT_EQ(load.source, rt::MapSource::backup);
        // Exactly one file is moved: the backup was good and must stay where it is.
        ASSERT_EQ(load.moved_aside.size(), 1u);
        EXPECT_EQ(load.moved_aside[0].filename(), "game.data.corrupt-1");
        EXPECT_EQ(read_bytes(load.moved_aside[0]), damaged);  // kept exactly as found
        EXPECT_TRUE(lines.contains("error: game.data is damaged"));
        EXPECT_TRUE(lines.contains("game.data.corrupt-1"));
        EXPECT_TRUE(lines.contains("using the copy game.data.bak"));
        // The good copy is written back in place at once.
        EXPECT_EQ(*rt::map_file_decode(read_bytes(target)).value, progress(1));
    }
}

TEST(SaveSafety, NoGoodCopyStartsEmptyButDeletesNothing) {
    TempDir dir;
    const fs::path target = dir / "game.data";
    ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
    ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
    write_bytes(target, "junk");
    write_bytes(dir / "game.data.bak", "more junk");
    rt::Log log;
    LogLines lines;
    lines.attach(log);
    rt::MapLoad load = rt::read_map_file(target, log);
    EXPECT_EQ(load.source, rt::MapSource::lost);
    // An empty map and not an empty value, so that callers can look up keys as they would in a new
    // game.
    EXPECT_EQ(load.value, rt::Value::map());
    // Both the save and its backup were damaged. Each is set aside under its own name, so the two
    // do not compete for one number.
    EXPECT_EQ(load.moved_aside.size(), 2u);
    EXPECT_EQ(read_bytes(dir / "game.data.corrupt-1"), "junk");
    EXPECT_EQ(read_bytes(dir / "game.data.bak.corrupt-1"), "more junk");
    EXPECT_TRUE(lines.contains("no good copy left"));

    // A second damaged file takes the next free name.
    write_bytes(target, "junk again");
    // The first load moved the damaged backup away, so the new junk is the only file to deal with.
    // The name ending in 1 is taken and must not be overwritten, which leaves 2.
    rt::read_map_file(target, log);
    EXPECT_EQ(read_bytes(dir / "game.data.corrupt-2"), "junk again");
}

TEST(SaveSafety, SavingOverADamagedFileKeepsItAndTheGoodBackup) {
    TempDir dir;
    const fs::path target = dir / "game.data";
    ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
    ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
    write_bytes(target, "damaged while the game ran");
    ASSERT_TRUE(rt::write_map_file(target, progress(3)).ok);
    EXPECT_EQ(*rt::map_file_decode(read_bytes(target)).value, progress(3));
    // The damaged bytes must not become the backup, or the last good copy would be gone. The
    // writer therefore has to check the old save before it keeps it: save 2 was ruined on disk,
    // and the backup stays at save 1.
    EXPECT_EQ(*rt::map_file_decode(read_bytes(dir / "game.data.bak")).value, progress(1));
    EXPECT_EQ(read_bytes(dir / "game.data.corrupt-1"), "damaged while the game ran");
}

TEST(SaveSafety, OnlyTheBackupOrACompleteTemporaryFileLeft) {
    {
        TempDir dir;  // the save itself deleted by hand
        const fs::path target = dir / "game.data";
        ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
        ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
        fs::remove(target);
        rt::Log log;
        log.set_sink(nullptr);
        rt::MapLoad load = rt::read_map_file(target, log);
        EXPECT_EQ(load.source, rt::MapSource::backup);
        EXPECT_EQ(load.value, progress(1));
        // Recovery from the backup also puts the main file back, so the next start finds it in its
        // usual place.
        EXPECT_TRUE(fs::exists(target));
    }
    {
        TempDir dir;  // an incomplete temporary file is ignored, not moved aside
        const fs::path target = dir / "game.data";
        write_bytes(dir / "game.data.tmp", rt::map_file_encode(progress(1)).substr(0, 30));
        rt::Log log;
        log.set_sink(nullptr);
        rt::MapLoad load = rt::read_map_file(target, log);
        // The result is missing and not lost: there was no save or backup, and a half-written
        // temporary file is no proof that a save was ever finished.
        EXPECT_EQ(load.source, rt::MapSource::missing);
        EXPECT_TRUE(load.moved_aside.empty());
    }
}

// A crash after the temporary file was whole but before it was renamed, then damage to the
// save itself: the newest copy that reads whole is taken, whichever of the two it is.
TEST(SaveSafety, TheNewestWholeCopyIsTakenWhenTheSaveIsDamaged) {
    for (const bool temp_is_newer : {true, false}) {
        SCOPED_TRACE(temp_is_newer ? "the temporary file is newer" : "the backup is newer");
        TempDir dir;
        const fs::path target = dir / "game.data", bak = dir / "game.data.bak", tmp = dir / "game.data.tmp";
        ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
        ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
        const auto saved_at = fs::last_write_time(target);
        // Stopping just before the rename leaves three files: the save and its backup both hold
        // save 2, and the temporary file holds save 3. The new backup is in place before the
        // rename, which is what makes this state possible.
        ASSERT_TRUE(rt::write_map_file(target, progress(3), crash_at(static_cast<int>(rt::WriteStep::rename_temp))).crashed);
        // The backup keeps the time of the save it copies.
        EXPECT_EQ(fs::last_write_time(bak), saved_at);
        write_bytes(target, "damaged");
        // File times are coarse: the two copies are put an hour apart by hand.
        const auto now = fs::file_time_type::clock::now();
        // The older time goes to the file that should lose. In the second round the temporary file
        // still holds the higher save number, so the choice must follow the file times and not the
        // content.
        fs::last_write_time(temp_is_newer ? bak : tmp, now - std::chrono::hours(1));
        fs::last_write_time(temp_is_newer ? tmp : bak, now);

        rt::Log log;
        LogLines lines;
        lines.attach(log);
        rt::MapLoad load = rt::read_map_file(target, log);
        EXPECT_EQ(load.value, temp_is_newer ? progress(3) : progress(2));
        EXPECT_EQ(load.source, temp_is_newer ? rt::MapSource::temp : rt::MapSource::backup);
        EXPECT_TRUE(lines.contains(temp_is_newer ? "using the copy game.data.tmp" : "using the copy game.data.bak"));
        // Whichever copy was chosen has been written back as the main save.
        EXPECT_EQ(*rt::map_file_decode(read_bytes(target)).value, load.value);
        EXPECT_EQ(read_bytes(dir / "game.data.corrupt-1"), "damaged");
    }
}

TEST(SaveSafety, AWriteThatCannotHappenSaysWhy) {
    TempDir dir;
    rt::WriteResult w = rt::write_map_file(dir / "no_such_folder" / "game.data", progress(1));
    EXPECT_FALSE(w.ok);
    // A real failure and a stop by the crash hook are told apart: both leave ok false, but only
    // the hook sets crashed.
    EXPECT_FALSE(w.crashed);
    // The error has to name the path as well as the system's reason, because either one alone
    // would not tell a reader of the log what to mend.
    EXPECT_NE(w.error.find("no_such_folder"), std::string::npos);
    EXPECT_NE(w.error.find("No such file"), std::string::npos);
}

// Something that cannot be renamed over where the backup goes must not stop the save.
TEST(SaveSafety, ABlockedBackupStillSavesAndSaysSoOnce) {
    for (const char* name : {"game.data", "discovered_rooms.map"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        rt::Log log;
        LogLines lines;
        lines.attach(log);
        rt::Files files({dir.path(), dir.path()}, log);
        const fs::path bak = dir / (std::string(name) + ".bak");
        // A folder with something in it cannot be replaced by renaming a file over it, so each
        // attempt to put the backup in place fails.
        fs::create_directories(bak / "inside");
        // The first save has nothing to back up and does not meet the folder. The three that
        // follow all do.
        ASSERT_TRUE(files.save_map(name, progress(1)));
        for (int n = 2; n <= 4; ++n) EXPECT_TRUE(files.save_map(name, progress(n)));
        EXPECT_EQ(files.load_map(name).value, progress(4));
        // Three backups fail but one line is logged, so a game that saves often does not fill the
        // log.
        EXPECT_EQ(lines.count("cannot keep a backup of " + std::string(name)), 1);
        EXPECT_TRUE(fs::is_directory(bak / "inside"));  // left as found
        // The copy prepared for the backup is removed again when it cannot be put in place.
        EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".bak.tmp")));
    }
}

// A folder where the temporary file goes once blocked every save, with only a log line.
TEST(SaveSafety, AFolderInTheTemporaryFilesPlaceIsMovedAsideAndTheSaveGoesOn) {
    TempDir dir;
    rt::Log log;
    LogLines lines;
    lines.attach(log);
    rt::Files files({dir.path(), dir.path()}, log);
    fs::create_directories(dir / "game.data.tmp" / "inside");
    // Even the first save must succeed, so the folder is moved out of the way within that same
    // write and not just before the next one.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(files.save_map("game.data", progress(n)));
    EXPECT_EQ(*rt::map_file_decode(read_bytes(dir / "game.data")).value, progress(3));
    EXPECT_TRUE(fs::is_directory(dir / "game.data.tmp.corrupt-1" / "inside"));  // kept, never deleted
    EXPECT_FALSE(fs::exists(dir / "game.data.tmp"));
    // The later saves find the name free, so the move is reported once.
    EXPECT_EQ(lines.count("game.data.tmp was not a file; kept as game.data.tmp.corrupt-1"), 1);
}

// A huge file, or one whose header gives another length, is refused before it is read.
TEST(SaveSafety, AFileIsJudgedByItsSizeAndHeaderFirst) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* why;
    } cases[] = {
        {"5 GB", [](const fs::path& p) {
             write_bytes(p, rt::map_file_encode(progress(9)));
             // Truncating to a larger size extends the file with zeros, which takes next to no
             // disk space on file systems with sparse files. The front is still a good map file,
             // so the size is what gives it away. ASSERT_EQ returns from the function it is in,
             // which is why these functions return nothing.
             ASSERT_EQ(::truncate(p.c_str(), 5'000'000'000LL), 0);
         }, "far more than a map file holds"},
        {"length in the header too long", [](const fs::path& p) {
             std::string b = rt::map_file_encode(progress(9));
             // Changes the length in the header and leaves the payload as it was, so the stated
             // length and the real one disagree.
             b[11] = '\x7f';
             write_bytes(p, b);
         }, "does not match the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path target = dir / "game.data";
        ASSERT_TRUE(rt::write_map_file(target, progress(1)).ok);
        ASSERT_TRUE(rt::write_map_file(target, progress(2)).ok);
        c.make(target);
        rt::Log log;
        LogLines lines;
        lines.attach(log);
        rt::MapLoad load = rt::read_map_file(target, log);
        EXPECT_EQ(load.source, rt::MapSource::backup);
        EXPECT_EQ(load.value, progress(1));
        // The reason is checked as well as the refusal: a checksum error here would mean that the
        // file had been read before its size was judged.
        EXPECT_TRUE(lines.contains(c.why));
        ASSERT_EQ(load.moved_aside.size(), 1u);  // kept, never deleted
        EXPECT_TRUE(fs::exists(load.moved_aside[0]));
    }
}

}  // namespace
