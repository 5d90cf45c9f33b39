/*
 * Loads the break-apart table on the first lookup and keeps it as a game service for later ones.
 * get_prop_parts asks table() for the service, which reads the file and hands its text to
 * prop_parts_from_text for checking.
 */
#include "track/break_apart_table.h"

#include "core/record_file.h"
#include "runtime/data/json.h"
#include "runtime/kernel/game.h"

#include <memory>

namespace {

constexpr const char* table_file = "break_apart.json";

struct break_apart_service {
    prop_parts_table parts;
};

break_apart_service& table(rt::Game& game) {
    if (auto* s = game.service<break_apart_service>()) return *s;
    auto svc = std::make_unique<break_apart_service>();
    std::string problem;
    const std::string text = load_text_file(game, table_file);
    if (text.empty()) problem = std::string(table_file) + ": missing or empty; nothing breaks into pieces";
    else svc->parts = prop_parts_from_text(text, &problem);
    // A failed load still attaches a table, an empty one, so the file is not read again and
    // lookups simply return null.
    if (!problem.empty()) game.log().once(problem, rt::Log::Level::error, problem);
    return game.attach(std::move(svc));
}

}  // namespace

prop_parts_table prop_parts_from_text(const std::string& text, std::string* problem) {
    // Returns a fresh empty table, so rows already accepted into out are dropped with the faulty
    // one.
    auto fault = [&](const std::string& what) {
        if (problem) *problem = std::string(table_file) + ": " + what;
        return prop_parts_table{};
    };
    rt::JsonResult doc = rt::json_read(text);
    if (!doc) return fault(doc.error);
    if (!doc.value->is_map()) return fault("not a JSON object");
    prop_parts_table out;
    for (const auto& [sprite, rows] : *doc.value->map_ptr()) {
        if (!rows.is_list() || rows.size() == 0) return fault(sprite + ": not a list of rows");
        std::vector<prop_part>& parts = out[sprite];
        for (const rt::Value& row : *rows.list_ptr()) {
            const rt::ValueList* l = row.is_list() ? row.list_ptr() : nullptr;
            if (!l || l->size() != 4 || !(*l)[0].is_text() || (*l)[0].text().empty() || !(*l)[1].is_number() ||
                !(*l)[2].is_number() || !(*l)[3].is_number())
                return fault(sprite + ": row " + std::to_string(parts.size() + 1) + " is not [sprite, x, y, angle]");
            parts.push_back({(*l)[0].text(), (*l)[1].num(), (*l)[2].num(), (*l)[3].num()});
        }
    }
    return out;
}

const std::vector<prop_part>* get_prop_parts(rt::Game& game, std::string_view sprite) {
    const prop_parts_table& parts = table(game).parts;
    // The map's std::less<> comparator allows a search by string_view without building a
    // std::string.
    auto it = parts.find(sprite);
    return it == parts.end() ? nullptr : &it->second;
}
