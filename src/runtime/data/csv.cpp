/*
 * Splits CSV text into rows in a single pass, one character at a time, with a nested loop for the
 * quoted part of a cell. Cells gather in row, and rows are kept only when something was seen on
 * their line.
 */
#include "runtime/data/csv.h"

namespace rt {

CsvRows csv_read(std::string_view text, char delimiter, char quote) {
    CsvRows rows;
    if (text.empty()) {
        rows.push_back(CsvRow{std::string()});
        return rows;
    }
    CsvRow row;
    std::string cell;
    bool row_has_content = false;  // a line with nothing on it is skipped, not an empty row
    bool cell_start = true;        // a quote opens a quoted part only at the start of a cell
    auto end_cell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        cell_start = true;
    };
    auto end_row = [&] {
        // A lone delimiter or an empty pair of quotes counts as content, so "," gives two empty
        // cells, while a blank line gives no row.
        if (row_has_content) {
            end_cell();
            rows.push_back(std::move(row));
        }
        row.clear();
        cell.clear();
        row_has_content = false;
        cell_start = true;
    };

    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == quote && cell_start) {
            row_has_content = true;
            cell_start = false;
            ++i;
            while (i < n) {
                // A doubled quote stands for one: "a ""b""" in quotes reads as a "b". Text after
                // the closing quote joins the same cell.
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        cell += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
        } else if (c == delimiter) {
            row_has_content = true;
            end_cell();
            ++i;
        } else if (c == '\r' || c == '\n') {
            end_row();
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else {
            row_has_content = true;
            cell_start = false;
            cell += c;
            ++i;
        }
    }
    // Ends a last line that has no line end; after a final newline it adds nothing.
    end_row();
    return rows;
}

}  // namespace rt
