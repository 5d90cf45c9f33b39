/*
 * Stores single records as JSON text inside map files, and turns CSV rows into records. Saving and
 * loading mirror each other: both go through the game's file service and the key "me". Table text
 * is read whole, split into rows, then paired with its header row.
 */
#include "core/record_file.h"

#include "core/debug_log.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/data/text_number.h"
#include "runtime/kernel/game.h"

// The result refers to the caller's own record, so it must not outlive it. Without a file service
// nothing is written or logged.
const rt::Value& save_struct(rt::Game& game, const rt::Value& record, std::string_view file_name) {
    rt::Files* files = game.service<rt::Files>();
    if (!files) return record;
    rt::ValueMap m;
    m.set("me", rt::json_write(record));
    if (!files->save_map(file_name, rt::Value(std::move(m))))
        game.log().error("save_struct: cannot write " + std::string(file_name));
    return record;
}

std::optional<rt::Value> load_struct(rt::Game& game, std::string_view file_name) {
    rt::Files* files = game.service<rt::Files>();
    if (!files || !files->save_exists(file_name)) return std::nullopt;
    rt::MapLoad loaded = files->load_map(file_name);
    // An empty map counts as no record and is not logged, unlike text that fails to parse.
    if (!loaded.value.is_map() || loaded.value.size() == 0) return std::nullopt;
    const rt::Value& me = loaded.value.get("me");
    rt::JsonResult r = rt::json_read(me.text());
    if (!r) {
        game.log().error(std::string(file_name) + ": the record is not JSON: " + r.error);
        return std::nullopt;
    }
    return std::move(*r.value);
}

std::string load_text_file(rt::Game& game, std::string_view file_name) {
    rt::Files* files = game.service<rt::Files>();
    return files ? files->bundle_text(file_name) : std::string();
}

rt::CsvRows csv_decode(std::string_view text, char delimiter, char quote) {
    return rt::csv_read(text, delimiter, quote);
}

rt::Value ArrayToStructArray(const rt::CsvRows& rows, bool numbers) {
    rt::ValueList out;
    if (rows.empty()) return rt::Value(std::move(out));
    const rt::CsvRow& header = rows.front();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        rt::ValueMap rec;
        const rt::CsvRow& row = rows[r];
        // Stops at the shorter of row and header, so a short row yields a record lacking the last
        // fields. With header a, b and `numbers`, the row 7, x, 9 gives a = 7, b = -1 and drops
        // the 9.
        for (std::size_t j = 0; j < row.size() && j < header.size(); ++j) {
            if (numbers) rec.set(header[j], rt::number_from_text(row[j]));
            else rec.set(header[j], row[j]);
        }
        out.emplace_back(std::move(rec));
    }
    return rt::Value(std::move(out));
}
