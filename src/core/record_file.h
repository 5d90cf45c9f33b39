// Record files, whole text files from the bundle and records from CSV tables.
#pragma once

#include "runtime/data/csv.h"
#include "runtime/data/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Game;
}

// Keeps one record as JSON text under the key "me" of a protected map file in the save area.
// Returns the record; a failed write is logged and leaves the previous file as it was.
const rt::Value& save_struct(rt::Game& game, const rt::Value& record, std::string_view file_name);
// The record read back; nothing when the file is missing, unreadable or holds an empty map.
std::optional<rt::Value> load_struct(rt::Game& game, std::string_view file_name);

// The whole text of an included file with its line ends; "" when it does not exist.
std::string load_text_file(rt::Game& game, std::string_view file_name);

// Rows of text cells. An empty text gives one row with one empty cell.
rt::CsvRows csv_decode(std::string_view text, char delimiter = ',', char quote = '"');

// One record per row after the header, fields named by the header cells. With `numbers`,
// every cell becomes a number and a cell that is not one reads as -1. Cells past the header's
// width have no name and are left out.
rt::Value ArrayToStructArray(const rt::CsvRows& rows, bool numbers = false);
