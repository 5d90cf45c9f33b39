/*
 * Guards the upgrade prices: the table is accepted or refused as a whole, so one bad cell in the
 * required rows stops all sales instead of mispricing one part.
 */
#include "garage/garage_prices.h"

#include "core/data_files.h"
#include "core/game_globals.h"
#include "runtime/kernel/game.h"

#include <cmath>

namespace {
constexpr const char* columns[] = {"body", "engine", "gun", "nitro", "wheels", "health"};
}

bool price_table_usable(const rt::Value& table) {
    const rt::ValueList* rows = table.list_ptr();
    if (!rows || rows->size() < static_cast<std::size_t>(price_table_min_rows)) return false;
    // Only the required rows are checked, and a price of 0 passes. Later rows may hold anything,
    // which is why price_cell tests its own cell again.
    for (std::size_t r = 0; r < static_cast<std::size_t>(price_table_min_rows); ++r)
        for (const char* c : columns) {
            const rt::Value& v = (*rows)[r].get(c);
            if (!v.is_number() || !std::isfinite(v.num()) || v.num() < 0) return false;
        }
    return true;
}

bool prices_usable(rt::Game& game) {
    if (price_table_usable(globals_of(game).price_csv_array)) return true;
    const std::string line = std::string(price_table_file) +
                             ": refused (short, or a cell is not a number); no upgrade can be bought";
    // Keyed by the message itself, since panels ask again at each refresh.
    game.log().once(line, rt::Log::Level::error, line);
    return false;
}

std::optional<double> price_cell(rt::Game& game, int row, std::string_view column) {
    if (row < 0 || !prices_usable(game)) return std::nullopt;
    const rt::Value& v = globals_of(game).price_csv_array.at(static_cast<std::size_t>(row)).get(column);
    if (!v.is_number()) return std::nullopt;
    return v.num();
}
