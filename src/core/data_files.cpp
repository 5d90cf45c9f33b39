/*
 * Turns the text of the two balance files into values and gathers the faults found on the way as
 * lines of text. The parsers touch no game state and accept a null problem list; the two loaders
 * at the end read the files, call the parsers and log what was gathered. A fault never stops the
 * load: the worst case is an empty table.
 */
#include "core/data_files.h"

#include "core/record_file.h"
#include "runtime/data/json.h"
#include "runtime/data/text_number.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>

namespace {

// Line numbers of the text's non-empty lines: the CSV rows, as long as no quoted cell spans
// a line end (ours never does).
std::vector<int> row_lines(std::string_view text) {
    // A CR LF pair counts as one line end. For "a", CR LF, CR LF, "b" the result is 1 and 3: the
    // blank second line raises the count but adds no entry.
    std::vector<int> out;
    int line = 1;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t j = text.find_first_of("\r\n", i);
        if (j == std::string_view::npos) j = text.size();
        if (j > i) out.push_back(line);
        if (j >= text.size()) break;
        i = (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ? j + 2 : j + 1;
        ++line;
    }
    return out;
}

// Far more rows than upgrade states: the rest of a longer table is never read (each row
// becomes a record of every column, so a long table would take memory for nothing).
constexpr std::size_t price_table_max_rows = 1000;

// NaN is tested first because std::clamp would hand it back unchanged. Otherwise -5 gives 0 and
// 2e9 gives 1e9.
double clamp_price(double n) { return std::isnan(n) ? 0 : std::clamp(n, 0.0, price_limit); }

// Digits only: "12" passes, while "", "-1" and "1.5" do not.
bool is_level_key(std::string_view k) {
    return !k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Works in two passes. The first looks at the raw cell text, where a bad cell can still be quoted
// with its place, and only reports; the second converts the rows to records and limits the
// numbers.
rt::Value price_table_from_text(std::string_view text, std::vector<std::string>* problems) {
    auto problem = [&](std::string s) {
        if (problems) problems->push_back(std::string(price_table_file) + ": " + std::move(s));
    };
    if (text.empty()) {
        problem("missing or empty; no upgrade has a price");
        return rt::Value::list();
    }
    rt::CsvRows rows = csv_decode(text);
    if (rows.empty()) {  // only line ends: not even a header to read
        problem("no header row; no upgrade has a price");
        return rt::Value::list();
    }
    // The extra one is the header row. The message is made before the cut, while the full count is
    // still known.
    if (rows.size() > price_table_max_rows + 1) {
        problem(std::to_string(rows.size() - 1) + " price rows, more than " + std::to_string(price_table_max_rows) +
                "; the rest are not read");
        rows.resize(price_table_max_rows + 1);
    }
    const std::vector<int> lines = row_lines(text);
    auto where = [&](std::size_t r) {
        // Line numbers are used only when both counts agree. A quoted cell that spans lines, or a
        // table that was cut, makes them differ, and then the row is named by its position, the
        // header being row 1.
        return lines.size() == rows.size() ? "line " + std::to_string(lines[r])
                                           : "row " + std::to_string(r + 1);
    };
    const rt::CsvRow& header = rows.front();
    for (const char* col : {"body", "engine", "gun", "nitro", "wheels", "health"})
        if (std::find(header.begin(), header.end(), col) == header.end())
            problem(where(0) + ": no column \"" + std::string(col) + "\"");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const rt::CsvRow& row = rows[r];
        if (row.size() > header.size())
            problem(where(r) + ": " + std::to_string(row.size()) + " cells, the header has " +
                    std::to_string(header.size()) + "; the extra cells are ignored");
        // Stops at the shorter of the row and the header, since a cell without a column has no
        // name to report.
        for (std::size_t j = 0; j < row.size() && j < header.size(); ++j) {
            if (!rt::is_number(row[j])) {
                problem(where(r) + ": \"" + header[j] + "\" is not a number (\"" + row[j] +
                        "\"); it reads as -1");
                continue;
            }
            const double n = rt::number_from_text(row[j]);
            // Written as a negated test so that NaN, for which both comparisons are false, is
            // reported too.
            if (!(n >= 0 && n <= price_limit))
                problem(where(r) + ": \"" + header[j] + "\" is " + row[j] + ", outside 0.." +
                        rt::Value::number_text(price_limit) + "; it reads as " +
                        rt::Value::number_text(clamp_price(n)));
        }
    }
    // The rows are not empty here, so the unsigned subtraction cannot wrap. A short table is
    // reported but still returned.
    if (rows.size() - 1 < static_cast<std::size_t>(price_table_min_rows))
        problem(std::to_string(rows.size() - 1) + " price rows, " +
                std::to_string(price_table_min_rows) + " are needed");
    rt::Value table = ArrayToStructArray(rows, true);
    for (rt::Value& rec : table.as_list())
        for (auto& [col, v] : rec.as_map())
            if (v.num() != -1) v = clamp_price(v.num());  // -1: the cell was not a number
    return table;
}

// A fault in the whole document gives an empty map, while a fault in one entry drops only that
// entry. From {"1":[0.5],"x":[1],"2":[]} only level 1 is kept, with two problem lines.
rt::Value damage_table_from_text(std::string_view text, std::vector<std::string>* problems) {
    auto problem = [&](std::string s) {
        if (problems) problems->push_back(std::string(damage_table_file) + ": " + std::move(s));
    };
    // A blank file counts as an empty object, so it gives no entries and no syntax fault.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) text = "{}";
    rt::JsonResult doc = rt::json_read(text);
    if (!doc) {
        problem(doc.error + "; no level has a damage factor");
        return rt::Value::map();
    }
    if (!doc.value->is_map()) {
        problem("not a JSON object; no level has a damage factor");
        return rt::Value::map();
    }
    rt::ValueMap out;
    for (const auto& [key, v] : *doc.value->map_ptr()) {
        if (!is_level_key(key)) {
            problem("key \"" + key + "\" is not a level number; left out");
            continue;
        }
        // The size is tested before element 0 is read. Only that element is checked; the whole
        // list is kept.
        if (!v.is_list() || v.size() == 0 || !v.at(0).is_number()) {
            problem("level " + key + ": not a list starting with a number; left out");
            continue;
        }
        out.set(key, v);
    }
    return rt::Value(std::move(out));
}

// With level_count 3 and entries for 1 and 3, the result is one line, for level 2. A count of 0
// gives none.
std::vector<std::string> damage_table_missing_levels(const rt::Value& table, int level_count) {
    std::vector<std::string> out;
    for (int n = 1; n <= level_count; ++n)
        if (table.get(std::to_string(n)).is_none())
            out.push_back(std::string(damage_table_file) + ": no entry for level " +
                          std::to_string(n));
    return out;
}

rt::Value load_price_table(rt::Game& game) {
    std::vector<std::string> problems;
    rt::Value t = price_table_from_text(load_text_file(game, price_table_file), &problems);
    // The text serves as its own key for once, so different faults do not hide one another.
    for (const std::string& p : problems) game.log().once(p, rt::Log::Level::error, p);
    return t;
}

rt::Value coef_cars_destroy_load(rt::Game& game) {
    std::vector<std::string> problems;
    rt::Value t = damage_table_from_text(load_text_file(game, damage_table_file), &problems);
    for (const std::string& p : problems) game.log().once(p, rt::Log::Level::error, p);
    return t;
}
