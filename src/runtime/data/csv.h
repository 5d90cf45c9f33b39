// CSV text -> rows of text cells. Quoted cells may hold the delimiter, line ends and doubled
// quotes; rows end at CR, LF or CRLF; empty lines are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

using CsvRow = std::vector<std::string>;
using CsvRows = std::vector<CsvRow>;

// An empty text gives one row holding one empty cell. A quote that is never closed runs to
// the end of the text (the cell keeps what was read), so a broken table still loads.
CsvRows csv_read(std::string_view text, char delimiter = ',', char quote = '"');

}  // namespace rt
