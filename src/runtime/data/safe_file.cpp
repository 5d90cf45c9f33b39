/*
 * Saves files so that an interrupted write leaves a whole copy to load, and picks that copy when
 * loading. A save writes a temporary file, copies a good current file to the backup, then renames
 * the temporary file over the target. Loading tries the target first, then the newer readable one
 * of backup and temporary file, and writes the chosen value back to the target. Damaged targets
 * and backups are renamed rather than deleted. Writers share one lock, and a hook can stop a save
 * before any step to imitate a crash.
 */
#include "runtime/data/safe_file.h"

#include "runtime/data/map_file.h"
#include "runtime/kernel/log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace fs = std::filesystem;

const char* write_step_name(WriteStep s) {
    switch (s) {
        case WriteStep::open_temp: return "open_temp";
        case WriteStep::write_temp: return "write_temp";
        case WriteStep::sync_temp: return "sync_temp";
        case WriteStep::close_temp: return "close_temp";
        case WriteStep::open_backup: return "open_backup";
        case WriteStep::write_backup: return "write_backup";
        case WriteStep::sync_backup: return "sync_backup";
        case WriteStep::close_backup: return "close_backup";
        case WriteStep::rename_backup: return "rename_backup";
        case WriteStep::rename_temp: return "rename_temp";
        case WriteStep::sync_folder: return "sync_folder";
    }
    return "?";
}

const char* map_source_name(MapSource s) {
    switch (s) {
        case MapSource::primary: return "primary";
        case MapSource::backup: return "backup";
        case MapSource::temp: return "temp";
        case MapSource::missing: return "missing";
        case MapSource::lost: return "lost";
    }
    return "?";
}

// Gives the whole content, or nothing with the reason in `why` when the caller passed one. The
// size is checked before memory is taken, so an oversized file costs no allocation.
std::optional<std::string> read_file(const fs::path& p, std::uintmax_t max_bytes, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::exists(p, ec)) return fail("missing");
    if (!fs::is_regular_file(p, ec)) return fail("not a plain file");
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) return fail("cannot be read: " + ec.message());
    if (size > max_bytes)
        return fail(std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) +
                    " such a file may hold; refused");
    std::ifstream f(p, std::ios::binary);
    if (!f) return fail("cannot be opened");
    // Read no more than the bound even when the file grows while it is read.
    std::string out(static_cast<std::size_t>(size), '\0');
    f.read(out.data(), static_cast<std::streamsize>(size));
    if (f.bad()) return fail("cannot be read");
    // The file may have shrunk since its size was taken. A short read sets the eof and fail flags
    // but not bad, so it passes the test above and is trimmed here.
    out.resize(static_cast<std::size_t>(f.gcount()));
    return out;
}

// One lock for the whole process, made on first use. safe_write takes it and it is not recursive,
// so code that holds it must not call safe_write, write_map_file or read_map_file, which may write
// a restored copy.
std::mutex& save_write_lock() {
    static std::mutex m;
    return m;
}

// Takes the first free name from ".corrupt-1" to ".corrupt-9999", so files kept earlier are not
// replaced. An empty path means failure; a rename that fails ends the search instead of trying the
// next number.
fs::path move_aside(const fs::path& p) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path dest = p;
        dest += ".corrupt-" + std::to_string(n);
        if (fs::exists(dest, ec)) continue;
        fs::rename(p, dest, ec);
        return ec ? fs::path() : dest;
    }
    return {};
}

namespace {

// Carries the outcome of one save through its steps: a step that returns false has already set the
// error. `crash` is a reference, so the hook must outlive the writer.
struct Writer {
    const CrashHook& crash;
    bool sync;
    WriteResult result;

    // True means the caller must leave at once without tidying the disk, since what lies there is
    // meant to look like the remains of a crash.
    bool stop(WriteStep s) {
        if (crash && crash(s)) {
            result.crashed = true;
            result.error = std::string("stopped before ") + write_step_name(s);
            return true;
        }
        return false;
    }
    // Reads errno, so no other system call may come between the failure and this call. It returns
    // false so that callers can return its result directly.
    bool os_fail(const std::string& what, const fs::path& p) {
        result.error = what + " " + p.string() + ": " + std::strerror(errno);
        return false;
    }

    // Steps open, write, sync and close of one file.
    bool write_whole(const fs::path& p, std::string_view bytes, WriteStep open_s) {
        // Counts on the open, write, sync and close steps of a file being consecutive in
        // WriteStep: open_temp plus 2 must be sync_temp.
        const auto step = [open_s](int k) { return static_cast<WriteStep>(static_cast<int>(open_s) + k); };
        if (stop(step(0))) return false;
        // O_TRUNC drops whatever an earlier, interrupted save left under this name.
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return os_fail("cannot create", p);
        std::string_view rest = bytes;
        // A stop at the write step still writes the first half, so the file is torn as in a crash
        // midway: 101 bytes leave 50.
        bool crash_now = stop(step(1));
        if (crash_now) rest = rest.substr(0, rest.size() / 2);
        // The system may take fewer bytes than offered, so the loop goes on with the rest; a call
        // interrupted by a signal is simply repeated.
        while (!rest.empty()) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                // Closing can change errno, so the cause of the failed write is put back before it
                // is reported.
                const int e = errno;
                ::close(fd);
                errno = e;
                return os_fail("cannot write", p);
            }
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        if (crash_now || stop(step(2))) {
            ::close(fd);
            return false;
        }
        // The content must reach the disk before the rename. Otherwise a power cut could leave the
        // final name on an empty or partial file.
        if (sync && ::fsync(fd) != 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return os_fail("cannot sync", p);
        }
        if (stop(step(3))) {
            ::close(fd);
            return false;
        }
        // Some file systems report a failed write only on close, so this result counts as well.
        if (::close(fd) != 0) return os_fail("cannot close", p);
        return true;
    }

    // Replaces an existing `to` in one step, so another process sees either the old file or the
    // new one under that name.
    bool rename(const fs::path& from, const fs::path& to, WriteStep s) {
        if (stop(s)) return false;
        if (::rename(from.c_str(), to.c_str()) != 0) return os_fail("cannot rename to", to);
        return true;
    }

    // A rename is a change to the folder, so the folder needs its own sync to make the new name
    // last through a power cut. An empty path, from a target with no folder part, means the
    // current one.
    bool sync_folder(const fs::path& dir) {
        if (stop(WriteStep::sync_folder)) return false;
        if (!sync) return true;
        const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return os_fail("cannot open folder", dir);
        const int rc = ::fsync(fd);
        ::close(fd);
        if (rc != 0) return os_fail("cannot sync folder", dir);
        return true;
    }
};

// The header is checked before the rest is read, so a huge or foreign file costs nothing.
// Nothing and no reason: the file is not there; nothing and a reason: it is not a map file.
std::optional<std::string> read_map_bytes(const fs::path& p, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) return std::nullopt;
    if (size > max_map_file_bytes) {
        why = std::to_string(size) + " bytes, far more than a map file holds";
        return std::nullopt;
    }
    std::ifstream f(p, std::ios::binary);
    if (!f) return std::nullopt;
    // Sized to the file when that is shorter than a header, so the check below can report it as
    // too short.
    std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, map_file_header_size)), '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    why = map_file_check_header(head, size);
    if (!why.empty()) return std::nullopt;
    // Goes on from where the header read stopped, so head and rest together are the file.
    std::string rest((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return std::nullopt;
    return head + rest;
}

// Appends to the full name and keeps the extension: "game.data" becomes "game.data.tmp".
fs::path with_suffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

}  // namespace

// The target keeps its old content until the last rename, except when it is damaged and moved
// aside first; by then the temporary file is already complete. A return before the end leaves ok
// unset, with the reason in error.
WriteResult safe_write(const SafeWriteDef& def) {
    const std::lock_guard<std::mutex> hold(save_write_lock());
    Writer w{def.crash, def.sync, {}};
    const fs::path tmp = with_suffix(def.target, ".tmp");
    const fs::path bak = with_suffix(def.target, ".bak");
    const fs::path bak_tmp = with_suffix(def.target, ".bak.tmp");

    std::error_code ec;
    // A file too big to judge is no good copy to keep: it is moved aside, not overwritten.
    const std::optional<std::string> current = read_file(def.target, max_map_file_bytes);
    const bool unreadable = !current && fs::is_regular_file(def.target, ec);
    if (current && *current == def.bytes) {  // nothing changed: leave both copies alone
        w.result.ok = true;
        return w.result;
    }
    // Looks at the entry itself without following links, so a symbolic link here is moved aside
    // too instead of being written through.
    if (fs::symlink_status(tmp, ec).type() != fs::file_type::not_found && !fs::is_regular_file(fs::symlink_status(tmp, ec))) {
        // A folder (or anything else) in the temporary file's place would block every save.
        const fs::path aside = move_aside(tmp);
        if (aside.empty()) {
            w.os_fail("cannot move aside what blocks", tmp);
            return w.result;
        }
        w.result.moved_temp = tmp.filename().string() + " was not a file; kept as " + aside.filename().string();
    }
    if (!w.write_whole(tmp, def.bytes, WriteStep::open_temp)) return w.result;

    if (current || unreadable) {
        // Without an is_good test, any content that could be read counts as good.
        const bool good = current && (!def.is_good || def.is_good(*current));
        if (!good) {
            // Never overwrite a damaged file: it may still be worth something to someone.
            if (move_aside(def.target).empty()) {
                w.os_fail("cannot move aside", def.target);
                return w.result;
            }
        } else if (def.keep_backup) {
            // The backup is a copy, not a rename of the target, so the target is never missing
            // meanwhile. Going through ".bak.tmp" keeps the old backup whole until the new one is
            // complete.
            bool made = w.write_whole(bak_tmp, *current, WriteStep::open_backup);
            // The backup keeps the time of the save it holds, so the newest copy is the
            // newest save when the two are compared after a crash.
            if (made) fs::last_write_time(bak_tmp, fs::last_write_time(def.target, ec), ec);
            made = made && w.rename(bak_tmp, bak, WriteStep::rename_backup);
            // Must come before the cleanup below, which would remove traces that a real crash
            // leaves behind.
            if (w.result.crashed) return w.result;
            // A failed backup does not stop the save. Its message moves to backup_error, and error
            // is cleared so that it speaks only for the save itself.
            if (!made) {
                w.result.backup_error = w.result.error;
                w.result.error.clear();
                fs::remove(bak_tmp, ec);
            }
        }
    }
    if (!w.rename(tmp, def.target, WriteStep::rename_temp)) return w.result;
    // The new content is already in place here; a failure leaves ok unset because the rename may
    // not last through a power cut.
    if (!w.sync_folder(def.target.parent_path())) return w.result;
    w.result.ok = true;
    return w.result;
}

// The is_good test decodes the old file in full, so a target that no longer decodes is moved aside
// and cannot replace a good backup.
WriteResult write_map_file(const fs::path& target, const Value& v, const CrashHook& crash, bool sync) {
    const std::string bytes = map_file_encode(v);
    SafeWriteDef def;
    def.target = target;
    def.bytes = bytes;
    def.is_good = [](std::string_view b) { return static_cast<bool>(map_file_decode(b)); };
    def.crash = crash;
    def.sync = sync;
    return safe_write(def);
}

// Gives a map in every case: the value starts as an empty one and is replaced only by a copy that
// decodes. What went wrong shows in the source, moved_aside and the log.
MapLoad read_map_file(const fs::path& target, Log& log) {
    MapLoad out;
    out.value = Value::map();
    const std::string name = target.filename().string();
    bool damaged = false;

    auto try_copy = [&](const fs::path& p, bool move_bad) -> std::optional<Value> {
        std::string refused;
        std::optional<std::string> bytes = read_map_bytes(p, refused);
        // No bytes and no reason means there is no copy to judge, so it is passed over without a
        // log line.
        if (!bytes && refused.empty()) return std::nullopt;
        MapFileDecode d = bytes ? map_file_decode(*bytes) : MapFileDecode{std::nullopt, refused};
        // A file can decode and still hold, say, a list at the top; that is treated as damaged
        // too.
        if (d && d.value->is_map()) return std::move(*d.value);
        const std::string why = d ? std::string("holds no map") : d.error;
        // A torn temporary file is the normal trace of an interrupted save, not a loss. It stays
        // where it is, does not count as damage, and the next save that writes truncates it.
        if (!move_bad) {
            log.info(p.filename().string() + " is incomplete (" + why + "); ignored");
            return std::nullopt;
        }
        damaged = true;
        const fs::path aside = move_aside(p);
        if (aside.empty()) {
            log.error(p.filename().string() + " is damaged (" + why + ") and could not be moved aside");
        } else {
            log.error(p.filename().string() + " is damaged (" + why + "); kept as " +
                      aside.filename().string());
            out.moved_aside.push_back(aside);
        }
        return std::nullopt;
    };

    if (auto v = try_copy(target, true)) {
        out.value = std::move(*v);
        out.source = MapSource::primary;
        return out;
    }
    // Of the copies that read whole, the newest: a complete temporary file left by a save
    // that never got renamed holds a later save than the backup.
    const struct {
        const char* suffix;
        MapSource source;
        bool move_bad;
    } fallbacks[] = {{".bak", MapSource::backup, true}, {".tmp", MapSource::temp, false}};
    std::optional<fs::path> best;
    fs::file_time_type best_time{};
    for (const auto& f : fallbacks) {
        const fs::path p = with_suffix(target, f.suffix);
        std::error_code ec;
        // Read before try_copy, which may rename the file away.
        const fs::file_time_type t = fs::last_write_time(p, ec);
        auto v = try_copy(p, f.move_bad);
        // Only a strictly newer copy wins, so on equal times the backup, tried first, stays. With
        // a backup from 10:00 and a whole temporary file from 10:05, the temporary file is used.
        if (!v || (best && !(t > best_time))) continue;
        best = p;
        best_time = t;
        out.value = std::move(*v);
        out.source = f.source;
    }
    if (best) {
        log.warning(name + ": using the copy " + best->filename().string());
        // Writes the chosen value back so that the next load finds a good target. When no file is
        // at the target, safe_write skips its backup part and ".bak" stays as it was. A failure is
        // only logged, since the value is already loaded.
        const WriteResult w = write_map_file(target, out.value);
        if (!w.ok) log.error("cannot restore " + name + ": " + w.error);
        return out;
    }
    // Tells a loss from a first start: with no copies at all, damaged stays false and the empty
    // map is returned without an error.
    if (damaged) {
        out.source = MapSource::lost;
        log.error(name + ": no good copy left; starting from an empty map (damaged files kept)");
    }
    return out;
}

}  // namespace rt
