#include "track/entry_makers.h"

#include "track/level_entries.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "vehicle/truck_race.h"

#include <map>
#include <memory>
#include <string>

namespace {

struct entry_makers {
    std::map<std::string, entry_maker, std::less<>> by_kind;
};

entry_makers& makers_of(rt::Game& game) {
    if (entry_makers* m = game.service<entry_makers>()) return *m;
    return game.attach(std::make_unique<entry_makers>());
}

// A plain row of the table: the object by class name at (x, y, depth), then its fields.
// Null while the class is not in the game.
rt::Instance* make_plain(track_generation& gen, const char* cls, const rt::ValueMap& m, double depth,
                         std::initializer_list<std::pair<const char*, const char*>> fields) {
    rt::Game& G = gen.game();
    if (!G.classes().find(cls)) return nullptr;
    rt::Instance* inst = G.create_by_name(cls, entry_num(m, "x"), entry_num(m, "y"), depth);
    if (!inst) return nullptr;
    for (const auto& [to, from] : fields) inst->set(to, *m.find(from));
    return inst;
}

}  // namespace

void set_entry_maker(rt::Game& game, std::string_view kind, entry_maker maker) {
    entry_makers& m = makers_of(game);
    auto it = m.by_kind.find(kind);
    if (it == m.by_kind.end()) m.by_kind.emplace(std::string(kind), std::move(maker));
    else it->second = std::move(maker);
}

const entry_maker* find_entry_maker(rt::Game& game, std::string_view kind) {
    entry_makers& m = makers_of(game);
    auto it = m.by_kind.find(kind);
    return it == m.by_kind.end() ? nullptr : &it->second;
}

rt::ValueMap entry_fields(std::string_view kind, const rt::Value& entry) {
    const entry_kind* k = find_entry_kind(kind);
    return k ? read_level_entry(*k, entry) : rt::ValueMap{};
}

double entry_num(const rt::ValueMap& m, std::string_view name) {
    const rt::Value* v = m.find(name);
    return v ? v->num() : 0;
}

void add_named_entry_makers(rt::Game& game) {
    set_entry_maker(game, "helicopter", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = entry_fields("helicopter", e);
        return make_plain(gen, "helicopter_boss", m, entry_num(m, "depth"), {{"time_reload_bomb", "time_reload_bomb"}});
    });
    // "obstacles", "bridges", "bridge_one_part", "one_part_beam_support" and "enemy_robot" set
    // themselves up through their own methods; their makers come with their objects.
}
