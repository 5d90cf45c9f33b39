// The generation window's walk over the level: it grows ahead of the camera and creates the
// entries it reaches through their kinds' makers.
#include "track/entry_makers.h"
#include "track/level_entries.h"
#include "track/track_generation.h"

#include "core/game_globals.h"

void track_generation::on_step() {
    developer_keys();
    if (generate_until_x - globals_of(game()).cam0_x < window_lead) {
        generate_until_x += window_growth;
        generate_road();
    }
}

void track_generation::generate_road() {
    const rt::ValueList* keys = pattern_map_array_keys.list_ptr();
    rt::ValueList* counters = list_num_generated_objects.list_ptr();
    if (!keys || !counters) return;
    for (std::size_t k = 0; k < keys->size() && k < counters->size(); ++k) {
        const std::string& kind = (*keys)[k].text();
        if (kind == track_timer_key || kind == "finish" || kind == "charchers_city") continue;
        const rt::ValueList* entries = pattern_map.get(kind).list_ptr();
        if (!entries) continue;
        rt::Value& counter = (*counters)[k];
        while (counter.num() < static_cast<double>(entries->size())) {
            const rt::Value& entry = (*entries)[static_cast<std::size_t>(counter.num())];
            if (level_entry_x(entry) > generate_until_x) break;
            generate_game_object(kind, entry);
            counter = counter.num() + 1;
        }
    }
}

rt::Instance* track_generation::generate_game_object(const std::string& kind, const rt::Value& entry) {
    // A kind no object is made of is consumed quietly; one whose object is not in the game yet
    // is counted.
    if (!is_entry_kind(kind)) return nullptr;
    const entry_maker* maker = find_entry_maker(game(), kind);
    rt::Instance* made = maker ? (*maker)(*this, entry) : nullptr;
    if (!made) count_not_created(kind);
    return made;
}

void track_generation::count_not_created(const std::string& kind) {
    rt::Value& n = not_created[kind];
    if (n.is_none()) {
        game().log().info("race room: \"" + kind + "\" entries are not made yet; they are counted in not_created");
        n = 0;
    }
    n = n.num() + 1;
}
