/*
 * Publishes one truck_state record per Game under global names. The first truck_state_of call
 * creates the record, hands it to the game and binds it; later calls return the same one. The
 * bindings hold addresses inside the record, so it has to stay where it is while they are in use.
 */
#include "vehicle/truck_state.h"

#include "runtime/kernel/game.h"

#include <memory>

void truck_state::bind(rt::Game& game) {
    rt::Globals& G = game.globals();
    G.bind("car_phy_rotation", &car_phy_rotation);
    G.bind("show_end_screen", &show_end_screen);
    G.bind("car_without_front_wheel", &car_without_front_wheel);
    // Lists go out through getters that build a new list when called, so changing the result
    // leaves the record alone. Each damage number becomes an inner list of six numbers.
    G.bind_getter("car_destroy_precent_list", [this] {
        rt::ValueList out;
        for (const damage_number& d : car_destroy_precent_list) out.emplace_back(rt::ValueList(d.begin(), d.end()));
        return rt::Value(std::move(out));
    });
    G.bind_getter("map_info_car_parts_indicator", [this] {
        rt::ValueMap out;
        for (const auto& [k, list] : map_info_car_parts_indicator) {
            rt::ValueList ids;
            for (const auto& r : list) ids.emplace_back(static_cast<double>(r.id()));
            // Region numbers become text keys: 3 is found under "3".
            out.set(std::to_string(k), rt::Value(std::move(ids)));
        }
        return rt::Value(std::move(out));
    });
    G.bind_getter("debug_list_draw", [this] {
        rt::ValueList out(debug_list_draw.begin(), debug_list_draw.end());
        return rt::Value(std::move(out));
    });
    G.bind("truck_moving_particle_system", &truck_moving_particle_system);
    G.bind("truck_moving_particle_system_top_depth", &truck_moving_particle_system_top_depth);
    G.bind("car_smoke_particle_system", &car_smoke_particle_system);
    G.bind("front_car_smoke_particle_system", &front_car_smoke_particle_system);
    G.bind("pe_part_car_fire", &pe_part_car_fire);
}

truck_state& truck_state_of(rt::Game& game) {
    if (auto* s = game.service<truck_state>()) return *s;
    truck_state& s = game.attach(std::make_unique<truck_state>());
    s.bind(game);
    return s;
}
