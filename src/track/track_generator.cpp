// The generation window's walk over the level and the objects made from its entries.
#include "track/cliff.h"
#include "track/level_entries.h"
#include "track/race_new_road.h"
#include "track/race_shelter.h"
#include "track/race_trash.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/physics/physics.h"

#include <map>
#include <memory>

namespace {

// Turns level entries into room objects, through a table that maps an entry kind to the function
// that makes its object. The table hangs on the game as a service, is filled by
// install_default_entry_makers and can be extended or overridden with set_entry_maker.
// generate_road walks the entry lists, keeps one counter per kind and passes each entry inside the
// window to generate_game_object, which looks up the maker and runs it. A maker reads the entry
// into named fields, creates the object and copies the fields over; a null result is counted as
// not created.
struct entry_makers {
    std::map<std::string, entry_maker, std::less<>> by_kind;
};

// The table is attached on first use, so registering and looking up work in either order and share
// one table per game.
entry_makers& makers_of(rt::Game& game) {
    if (entry_makers* m = game.service<entry_makers>()) return *m;
    return game.attach(std::make_unique<entry_makers>());
}

// An unknown kind gives an empty map. Makers dereference m.find() directly for many fields, so the
// kind and field names they use must match the entry table.
rt::ValueMap fields_of(const std::string& kind, const rt::Value& entry) {
    const entry_kind* k = find_entry_kind(kind);
    return k ? read_level_entry(*k, entry) : rt::ValueMap{};
}

// A missing field reads as 0, unlike the direct m.find() dereferences in the makers.
double f(const rt::ValueMap& m, std::string_view name) {
    const rt::Value* v = m.find(name);
    return v ? v->num() : 0;
}

// A plain row of the table: the object by class name at (x, y, depth), then its fields.
// Null while the class is not in the game.
rt::Instance* make_plain(track_generation& gen, const char* cls, const rt::ValueMap& m, double depth,
                         std::initializer_list<std::pair<const char*, const char*>> fields) {
    rt::Game& G = gen.game();
    // Looking the class up first lets a missing one end in a quiet null, which
    // generate_game_object then counts.
    if (!G.classes().find(cls)) return nullptr;
    rt::Instance* inst = G.create_by_name(cls, f(m, "x"), f(m, "y"), depth);
    if (!inst) return nullptr;
    // In each pair the first name is the instance's field and the second the entry's. The entry
    // field must exist, as the pointer is dereferenced.
    for (const auto& [to, from] : fields) inst->set(to, *m.find(from));
    return inst;
}

// Makers check the raw entry's length to see whether the optional values at its end were given.
std::size_t entry_size(const rt::Value& e) { return e.size(); }

}  // namespace

// Registering a kind again replaces its maker, so the last registration wins.
void set_entry_maker(rt::Game& game, const std::string& kind, entry_maker maker) {
    makers_of(game).by_kind[kind] = std::move(maker);
}

// The pointer leads into the table itself; std::map keeps it valid while other kinds are added.
const entry_maker* find_entry_maker(rt::Game& game, const std::string& kind) {
    entry_makers& m = makers_of(game);
    auto it = m.by_kind.find(kind);
    return it == m.by_kind.end() ? nullptr : &it->second;
}

void install_default_entry_makers(rt::Game& game) {
    set_entry_maker(game, "roads", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("roads", e);
        // The road is created at the origin; path_points is what the entry supplies for its
        // course.
        auto* road = gen.game().create<race_new_road>(0, 0, f(m, "depth"));
        road->path_points = *m.find("path_points");
        road->draw_shadow = f(m, "draw_shadow");
        return road;
    });
    set_entry_maker(game, "finish", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("finish", e);
        rt::Instance* s = gen.game().create<race_shelter>(f(m, "x"), f(m, "y"), f(m, "depth"));
        // Stored here as well as by place_citizens, so the controller knows the shelter whichever
        // way this maker is called.
        gen.finish_insatnce = s;
        return s;
    });
    set_entry_maker(game, "cliff", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("cliff", e);
        auto* c = gen.game().create<cliff>(f(m, "x"), f(m, "y"), f(m, "depth"));
        c->image_xscale = f(m, "image_xscale");
        // Stops the animation, so the frame chosen below stays.
        c->image_speed = 0;
        // An entry of four values or fewer keeps the cliff's own frame and vertical scale.
        if (entry_size(e) > 4) {
            c->image_index = f(m, "picture");
            c->image_yscale = f(m, "image_yscale");
        }
        return c;
    });
    set_entry_maker(game, "bonuses", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("bonuses", e);
        rt::Instance* b = make_plain(gen, "box_bonus", m, f(m, "depth"), {{"bonus_type_n", "bonus_type_n"}});
        if (!b) return nullptr;
        // The time value is copied for bonus type 2 alone; other types keep the box's own.
        if (f(m, "bonus_type_n") == 2) b->set("time_add", *m.find("time_add"));
        if (entry_size(e) > 4) b->set("with_parachute", *m.find("with_parachute"));
        // Needs seven values and a help flag above 0.5. The box then gets 1 while the save's
        // player_viewed_first_help is 0, and 0 afterwards.
        if (entry_size(e) >= 7 && f(m, "help") > 0.5)
            b->set("is_need_help_robot",
                   globals_of(gen.game()).gameProgress.get("player_viewed_first_help").num() == 0 ? 1 : 0);
        return b;
    });
    set_entry_maker(game, "barn", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("barn", e);
        rt::Instance* b = make_plain(gen, "static_barn", m, f(m, "depth"), {});
        if (b && entry_size(e) > 3) b->set("draw_grass", *m.find("draw_grass"));
        return b;
    });
    set_entry_maker(game, "drone", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("drone", e);
        const std::string& sprite = m.find("sprite")->text();
        // The sprite name picks the class; a name other than these two gives a plain drone.
        const char* cls = sprite == "spr_electric_drone" ? "electric_drone"
                          : sprite == "spr_big_drone"    ? "drone_black"
                                                         : "drone";
        rt::Instance* d = make_plain(gen, cls, m, f(m, "depth"), {{"plus_x", "plus_x"}, {"plus_y", "plus_y"}});
        if (!d) return nullptr;
        rt::Instance* truck = nullptr;
        gen.game().each<rt::Instance>([&](rt::Instance& i) {
            // The first truck met is kept; with no truck the id becomes -1.
            if (!truck && i.class_name() == "truckRace_") truck = &i;
        });
        d->set("id_move_beyond", truck ? static_cast<double>(truck->id()) : -1.0);
        return d;
    });
    set_entry_maker(game, "trash", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("trash", e);
        auto* t = gen.game().create<race_trash>(f(m, "x"), f(m, "y"), f(m, "depth"));
        t->sprite_index = sprite_named(gen.game(), m.find("sprite")->text());
        t->image_angle = f(m, "angle");
        t->image_xscale = t->image_yscale = f(m, "scale");
        if (entry_size(e) >= 7) t->image_blend = static_cast<int>(f(m, "blend"));
        // Must follow the scale: with scale 0.8 a mirrored piece ends with -0.8 across and 0.8
        // down.
        if (entry_size(e) >= 8 && f(m, "mirror") > 0.5) t->image_xscale = -t->image_xscale;
        return t;
    });
    set_entry_maker(game, "springboard", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("springboard", e);
        rt::Instance* s = make_plain(gen, "springboard", m, f(m, "depth"), {{"type_springboard_n", "type_springboard_n"}});
        if (s && entry_size(e) > 4) {
            s->set("angle", *m.find("angle"));
            s->set("scale", *m.find("scale"));
        }
        return s;
    });
    set_entry_maker(game, "springboard_rock", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("springboard_rock", e);
        rt::Instance* s = make_plain(gen, "springboard_rock", m, f(m, "depth"),
                                     {{"set_phy_rot", "set_phy_rot"}, {"pos_respawn_x", "pos_respawn_x"},
                                      {"pos_respawn_y", "pos_respawn_y"}});
        if (s) s->image_xscale = s->image_yscale = f(m, "scale");
        return s;
    });
    set_entry_maker(game, "helicopter", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("helicopter", e);
        return make_plain(gen, "helicopter_boss", m, f(m, "depth"), {{"time_reload_bomb", "time_reload_bomb"}});
    });
    set_entry_maker(game, "rotate_platform", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("rotate_platform", e);
        return make_plain(gen, "rotate_platform", m, f(m, "depth"),
                          {{"left_angle", "left_angle"}, {"right_angle", "right_angle"},
                           {"data_speed_move", "data_speed_move"}, {"delay_steps", "delay_steps"}});
    });
    set_entry_maker(game, "press", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("press", e);
        rt::Instance* p = make_plain(gen, "press", m, f(m, "depth"),
                                     {{"press_height", "press_height"}, {"press_speed", "press_speed"}, {"angle", "angle"}});
        // The entry has no say in this: each press made here gets scale 1.
        if (p) p->set("scale", 1);
        return p;
    });
    set_entry_maker(game, "dirt", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("dirt", e);
        return make_plain(gen, "sp_dirt", m, f(m, "depth"), {{"type_dirt", "type_dirt"}, {"angle", "angle"}});
    });
    set_entry_maker(game, "sensor", [](track_generation& gen, const rt::Value& e) -> rt::Instance* {
        const rt::ValueMap m = fields_of("sensor", e);
        return make_plain(gen, "sp_sensor", m, f(m, "depth"),
                          {{"width", "width"}, {"height", "height"}, {"func_name", "func_name"}});
    });
    // "obstacles", "bridges", "bridge_one_part", "one_part_beam_support" and "enemy_robot" set
    // themselves up through their own methods; their makers come with their objects.
}

// Can be called repeatedly: the counters remember how far each kind has got, so each call takes up
// where the last one stopped. It does nothing until load_level has filled the lists.
void track_generation::generate_road() {
    const rt::ValueList* keys = pattern_map_array_keys.list_ptr();
    rt::ValueList* counters = list_num_generated_objects.list_ptr();
    if (!keys || !counters) return;
    // Key k and counter k belong together, so both lists must keep the same order.
    for (std::size_t k = 0; k < keys->size() && k < counters->size(); ++k) {
        const std::string& kind = (*keys)[k].text();
        // load_level reads the timer and place_citizens handles the other two; without this skip
        // the shelter would be made twice.
        if (kind == track_timer_key || kind == "finish" || kind == "charchers_city") continue;
        const rt::ValueList* entries = pattern_map.get(kind).list_ptr();
        if (!entries) continue;
        rt::Value& counter = (*counters)[k];
        while (counter.num() < static_cast<double>(entries->size())) {
            const rt::Value& entry = (*entries)[static_cast<std::size_t>(counter.num())];
            // Stops at the first entry past the window, so each list must run in rising x. With
            // entries at 1000, 3900 and 4200 and a window of 4000, two are made and the third
            // waits. An entry exactly at 4000 is made.
            if (level_entry_x(entry) > generate_until_x) break;
            generate_game_object(kind, entry);
            // Moves on even when nothing was made, so a failed entry is counted once and not tried
            // again.
            counter = counter.num() + 1;
        }
    }
}

rt::Instance* track_generation::generate_game_object(const std::string& kind, const rt::Value& entry) {
    // A kind no object is made of is consumed quietly; one whose object is not in the game yet
    // is counted.
    if (!is_entry_kind(kind)) return nullptr;
    const entry_maker* maker = find_entry_maker(game(), kind);
    // A kind without a maker and a maker that returns null end the same way, in the count below.
    rt::Instance* made = maker ? (*maker)(*this, entry) : nullptr;
    if (!made) count_not_created(kind);
    return made;
}
