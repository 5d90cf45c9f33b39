/*
 * Loads the gun art tables from JSON and answers lookups by kind and level. The first lookup
 * within range reads the file, checks it and attaches the result to the game; later ones copy rows
 * from that service. A fault empties the whole kind it occurs in but leaves the other kinds
 * usable, and is logged rather than passed to the caller.
 */
#include "garage/gun_tables.h"

#include "core/record_file.h"
#include "runtime/data/json.h"
#include "runtime/kernel/game.h"

#include <memory>

namespace {

constexpr const char* tables_file = "gun_tables.json";
// The order fixes the kind numbers used throughout: 0, 1 and 2 index both these keys and the
// loaded tables.
constexpr const char* kind_keys[] = {"machine_gun", "rocket_gun", "electro_gun"};

struct gun_tables_service {
    std::array<gun_art_table, 3> kinds;
};

// Reads one kind; the first fault is noted and the kind is left empty.
bool read_kind(const rt::Value& v, int kind, gun_art_table& out, std::vector<std::string>* problems) {
    const std::string where = std::string(tables_file) + ": " + kind_keys[kind];
    // Returns false so that a check can note its fault and leave in one statement; problems may be
    // null.
    auto fault = [&](const std::string& what) {
        if (problems) problems->push_back(where + ": " + what);
        return false;
    };
    if (!v.is_map()) return fault("missing or not an object");
    // The rocket launcher's rows have no layer: it is one picture.
    const std::size_t min_size = kind == 1 ? 3 : 4;
    for (int level = 0; level < gun_levels; ++level) {
        const rt::Value& rows = v.get(std::to_string(level));
        // All six levels must be present as lists. An empty list passes and gives a level without
        // art.
        if (!rows.is_list()) return fault("level " + std::to_string(level) + " is not a list of rows");
        for (const rt::Value& row : *rows.list_ptr()) {
            // The size is checked before any field is indexed. Longer rows pass and their extra
            // fields are ignored.
            if (!row.is_list() || row.size() < min_size) return fault("level " + std::to_string(level) + ": a row is not [sprite, x, y" + (kind == 1 ? "]" : ", layer]"));
            const rt::ValueList& l = *row.list_ptr();
            if (!l[0].is_text() || l[0].text().empty() || !l[1].is_number() || !l[2].is_number() ||
                (min_size == 4 && !l[3].is_number()))
                return fault("level " + std::to_string(level) + ": a row has a field of the wrong type");
            // A layer is cut towards zero, so 1.9 becomes 1. A rocket row gets layer 0 even if it
            // carries a fourth field.
            out[static_cast<std::size_t>(level)].push_back(
                {l[0].text(), l[1].num(), l[2].num(), min_size == 4 ? static_cast<int>(l[3].num()) : 0});
        }
    }
    return true;
}

gun_tables_service& tables(rt::Game& game) {
    if (auto* s = game.service<gun_tables_service>()) return *s;
    auto svc = std::make_unique<gun_tables_service>();
    std::vector<std::string> problems;
    const std::string text = load_text_file(game, tables_file);
    if (text.empty()) problems.push_back(std::string(tables_file) + ": missing or empty; the guns have no art");
    else svc->kinds = gun_tables_from_text(text, &problems);
    for (const std::string& p : problems) game.log().once(p, rt::Log::Level::error, p);
    // The service is attached even when loading failed, so a missing file is not read again at
    // each lookup.
    return game.attach(std::move(svc));
}

}  // namespace

std::array<gun_art_table, 3> gun_tables_from_text(const std::string& text, std::vector<std::string>* problems) {
    std::array<gun_art_table, 3> out;
    rt::JsonResult doc = rt::json_read(text);
    if (!doc || !doc.value->is_map()) {
        if (problems) problems->push_back(std::string(tables_file) + ": " + (doc ? "not a JSON object" : doc.error));
        return out;
    }
    for (int kind = 0; kind < 3; ++kind) {
        gun_art_table t;
        // Rows are gathered in a local table and moved out only on success, so levels read before
        // a fault are dropped with it.
        if (read_kind(doc.value->get(kind_keys[kind]), kind, t, problems)) out[static_cast<std::size_t>(kind)] = std::move(t);
    }
    return out;
}

std::vector<gun_art_row> gun_positions_details(rt::Game& game, int kind, int level) {
    // The range check comes before the casts, which would turn a negative number into a huge
    // index.
    if (kind < 0 || kind > 2 || level < 0 || level >= gun_levels) return {};
    return tables(game).kinds[static_cast<std::size_t>(kind)][static_cast<std::size_t>(level)];
}

std::vector<gun_art_row> machine_gun_positions_details(rt::Game& game, int level) { return gun_positions_details(game, 0, level); }
std::vector<gun_art_row> rocket_gun_positions_details(rt::Game& game, int level) { return gun_positions_details(game, 1, level); }
std::vector<gun_art_row> electro_gun_positions_details(rt::Game& game, int level) { return gun_positions_details(game, 2, level); }
