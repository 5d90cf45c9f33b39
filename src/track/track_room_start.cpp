// The race room at its start: the race state reset, the truck, HUD, garage, buttons and camera,
// the level file, the citizens and the shelter; the timers and the end of the room.
#include "track/track_generation.h"

#include "runtime/gfx/graphics.h"

#include "track/back_wall.h"
#include "track/level_entries.h"
#include "track/level_pattern.h"
#include "track/paralax_decor.h"
#include "track/race_trash.h"
#include "track/tutorial.h"

#include "core/analytics.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/save_map.h"
#include "core/view.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "screens/robot_speaker.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"
#include "garage/go_to_race_btn.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_pause_btn.h"
#include "vehicle/race_shield_btn.h"
#include "vehicle/race_shoot_btn.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the race room and starts its controller. road_room_init prepares the physics world, the
// room size and the view, then creates the controller, whose on_create resets the race state,
// creates the truck, HUD, garage, buttons and camera, and loads the level. Only a level with data
// and a usable finish goes on to citizens, scenery and the first stretch of road. The order
// matters: the left camera limit comes from the garage and is later used for the track length.
// Much of the state passes through the game's globals and the saved progress map, and timers
// finish the start afterwards.
constexpr double truck_x = -397.08, truck_y = 344.1;
constexpr double room_w = 1433, room_h = 805;

rt::Value& save_of(rt::Game& game) { return globals_of(game).gameProgress; }
// A save entry that holds no number gives the fallback, so a new save needs no preset keys.
double save_num(rt::Game& game, std::string_view key, double fallback = 0) {
    return save_of(game).get(key).num(fallback);
}

rt::Value row(const char* icon, double x, double y, double region) {
    return rt::Value(rt::ValueList{icon, x, y, region});
}

// The HUD's icon rows: [icon, x, y, indicator region].
rt::Value car_part_rows() {
    return rt::Value(rt::ValueList{
        row("spr_indicator_hood", 84, 17, 3),        row("spr_indicator_gun", -52, -30, 0),
        row("spr_indicator_trunk", -46, 2, 4),       row("spr_indicator_door", 13, 5, 5),
        row("spr_indicator_back_wheel", -75, 46, 2), row("spr_indicator_front_wheel", 87, 45, 6),
        row("spr_indicator_front_bumper", 125, 33, 1),
    });
}

rt::Value gun_rows() {
    return rt::Value(rt::ValueList{
        rt::Value(rt::ValueList{"spr_extra_weapon_1_detail_1820", -48, 5.5}),
        rt::Value(rt::ValueList{"spr_extra_weapon_2_detail_1822", -49, 8.5}),
        rt::Value(rt::ValueList{"spr_extra_weapon_2", -56, 4.5}),
    });
}

// False without a renderer, without the sprite, or when the sprite's box is empty (right edge
// before the left).
bool has_picture(rt::Game& game, const rt::Instance& inst) {
    rt::Renderer* r = renderer_of(game);
    const rt::Sprite* s = r ? r->sprites().get(inst.sprite_index) : nullptr;
    return s && s->bbox_right >= s->bbox_left;
}

// The left edge of an instance's picture in the room (its x when it has none).
double bbox_left(rt::Game& game, const rt::Instance& inst) {
    if (!has_picture(game, inst)) return inst.x;
    const rt::Sprite* s = renderer_of(game)->sprites().get(inst.sprite_index);
    // The box is measured from the sprite's own left side, so the origin is taken off before
    // scaling. With x -200, box left 10, origin 110 and scale 1 the edge lies at -300.
    return inst.x + (s->bbox_left - s->xorigin) * inst.image_xscale;
}

// Null means a button of this class is already there, which lets creating_btn run again without
// making doubles.
template <class T>
race_UI* create_once(rt::Game& game, double x, double y) {
    return game.count<T>() > 0 ? nullptr : game.create<T>(x, y, -400);
}

// A missing class is an error in the log, once per name, and the room carries on; callers must
// allow for null.
rt::Instance* create_named(rt::Game& game, const char* name, double x, double y, double depth) {
    rt::Instance* inst = game.create_by_name(name, x, y, depth);
    if (!inst) game.log().once(std::string("no_class:") + name, rt::Log::Level::error,
                               std::string("race room: no class ") + name);
    return inst;
}

}  // namespace

void track_generation::declare_fields(rt::Fields<track_generation>& f) {
    f.add("finish_insatnce", &track_generation::finish_insatnce);
    f.add("zoom_in_garage", &track_generation::zoom_in_garage);
    f.add("start_out_zoom", &track_generation::start_out_zoom);
    f.add("draw_pause_menu_spr", &track_generation::draw_pause_menu_spr);
    f.add("min_x_camera", &track_generation::min_x_camera);
    f.add("pattern_map", &track_generation::pattern_map);
    f.add("pattern_map_array_keys", &track_generation::pattern_map_array_keys);
    f.add("pattern_map_array_keys_length", &track_generation::pattern_map_array_keys_length);
    f.add("list_num_generated_objects", &track_generation::list_num_generated_objects);
    f.add("generate_until_x", &track_generation::generate_until_x);
    f.add("pos_draw_money_x", &track_generation::pos_draw_money_x);
    f.add("pos_draw_money_y", &track_generation::pos_draw_money_y);
    f.add("scale_draw_money", &track_generation::scale_draw_money);
    f.add("prew_value_money", &track_generation::prew_value_money);
    f.add("next_stage_in_coord", &track_generation::next_stage_in_coord);
    f.add("car_part_indicator_arr", &track_generation::car_part_indicator_arr);
    f.add("lern_road_stages_positions", &track_generation::lern_road_stages_positions);
    f.add("tutorial_target", &track_generation::tutorial_target);
    f.add("tutorial_stage_paused", &track_generation::tutorial_stage_paused);
    f.add("array_colors", &track_generation::array_colors);
    f.add("curve_show_precent", &track_generation::curve_show_precent);
    f.add("curve_show_precent_alpha", &track_generation::curve_show_precent_alpha);
    f.add("simple_voice_action", &track_generation::simple_voice_action);
    f.add("explosion_voice_action", &track_generation::explosion_voice_action);
    f.add("simple_voice_action_pos", &track_generation::simple_voice_action_pos);
    f.add("simple_voice_action_len", &track_generation::simple_voice_action_len);
    f.add("explosion_voice_action_pos", &track_generation::explosion_voice_action_pos);
    f.add("explosion_voice_action_len", &track_generation::explosion_voice_action_len);
    f.add("not_created", &track_generation::not_created);
}

void road_room_init(rt::Game& game) {
    rt::WorldDef world;
    world.pixel_to_metre = 0.016;
    world.gravity_x = 0;
    world.gravity_y = 31;
    world.updates_per_second = 80;
    // The world must exist before the controller, whose on_create creates the truck and stops the
    // physics.
    rt::physics_world_create(game, world);
    game_globals& g = globals_of(game);
    g.cam0_x = 0;
    g.cam0_y = 0;
    game.set_room_size(room_w, room_h);
    setup_view(game);
    // Comes last, since on_create places the HUD by the view's width and height.
    game.create<track_generation>(0, 0, 0);
}

// Runs first in on_create, before the truck and the HUD exist, so they start from cleared lists
// and counters.
void track_generation::reset_race_state() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Globals& vars = G.globals();
    // The truck's lists outlive a room: a restart would carry the last race's records over.
    truck_state& ts = truck_state_of(G);
    ts.debug_list_draw.clear();
    ts.car_destroy_precent_list.clear();
    ts.map_info_car_parts_indicator.clear();
    vars.set("list_events_for_show_robot", rt::Value::list());
    vars.set("robot_show_timeout", 0);

    send_event(G, "other", {"race", "level_" + rt::Value::number_text(g.level_selected), "enter"});
    init_overlays();
    g.car_destroy = 1;
    g.now_in_garage = 1;

    const double level = g.level_selected;
    // The counters are sent when the level is above the last one reported. With 5 stored, level 6
    // sends both and stores 6; playing 6 or a lower level again sends nothing.
    if (save_of(G).get("need_send_level_ads_count").truthy() && level > save_num(G, "level_ads_last_sended")) {
        send_event(G, "other", {"level_ads_count", level, "inter_counter", save_num(G, "ads_inter_counter")});
        send_event(G, "other", {"level_ads_count", level, "reward_counter", save_num(G, "ads_reward_counter")});
        save_of(G).as_map().set("level_ads_last_sended", level);
        save_setting(G);
    }

    vars.set("robot_health_recover_played", 0);
    g.obstacles_counter = 0;
    ts.car_without_front_wheel = 0;
    g.list_destroyed_object = rt::Value::list();
    g.list_destroyed_object_cost = rt::Value::list();
    prew_value_money = save_num(G, "money");
    init_comment_cycles();
}

void track_generation::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    reset_race_state();
    // The debug mode's frame-cost overlay (a developer's desktop run has it on F6).
    if (save_of(G).get("debug_mode_enable").truthy())
        if (rt::Graphics* gfx = G.service<rt::Graphics>()) gfx->set_pass_timing(G, true, true);

    // After a restart, timer 1 presses Start once the room has been built; see on_timer.
    if (g.now_restart_race > 0.5) set_timer(1, 2);
    // Must precede the reply rate and load_level below, which both go by the selected level.
    // Learning forces level 0.
    if (save_of(G).get("player_in_learning_stage").truthy()) g.level_selected = 0;
    G.globals().set("show_end_screen", 0);
    const rt::Value& replies = save_of(G).get("level_reply_rate");
    // Levels count from 1 and the list from 0, so level 3 reads element 2. Level 0 has no element
    // and uses 0.
    const double r = g.level_selected >= 1 ? replies.at(static_cast<std::size_t>(g.level_selected - 1)).num(0) : 0;
    // Each reply takes 0.05 off the factor, down to 0.6: 3 replies give 0.85, 8 give 0.6, and 20
    // still give 0.6.
    g.coef_reply_level_decrease_damage = std::clamp(1 - 0.05 * r, 0.6, 1.0);

    zoom_in_garage = 1;
    start_out_zoom = 0;
    finish_insatnce.reset();
    draw_pause_menu_spr = 0;
    // Starts the timer that shows hidden pieces; it renews itself from then on.
    set_timer(0, 3);
    g.alpha_vinyetka = 0;
    // Has to be set before the learning stage looks up its row further down.
    lern_road_stages_positions = tutorial_stage_rows();

    // The truck and the HUD; the garage and the race start with the world paused.
    truckRace_* truck = G.create<truckRace_>(truck_x, truck_y, -200);
    // The rows are filled before the indicator is created, because it is handed this list on the
    // next line.
    car_part_indicator_arr = car_part_rows();
    G.create<car_destroying_indicator>(g.view_width / 2, g.view_height - 64, depth)->array_draw = car_part_indicator_arr;
    stop_physics(G);

    rt::Instance* garage = create_named(G, "main_draw_garage", -200, 0, -120);
    {
        const double stage = save_num(G, "player_learning_stage");
        // Stages 0 to 5 take the first value of their row as the next stage's coordinate. A stage
        // outside that range gives 0 and never indexes the list.
        next_stage_in_coord = stage >= 0 && stage < 6 ? lern_road_stages_positions.at(static_cast<std::size_t>(stage)).at(0).num(0) : 0;
    }
    G.globals().set("array_guns", gun_rows());
    // The limit used when there is no garage; the garage's left edge replaces it below.
    min_x_camera = -200;
    creating_btn(1);

    G.create<go_to_race_btn>(180, g.view_height - 100, -400);
    // This button and the pause button made next share one position and depth.
    create_named(G, "back_to_menu_btn", g.view_width - 75, 80, -400);
    G.create<race_pause_btn>(g.view_width - 75, 80, -400);

    {
        camera_controller* cam = G.create<camera_controller>(0, 0, -300);
        // The camera gets an id, not a pointer; -1 stands for no truck.
        cam->target_id = truck && truck->alive() ? static_cast<double>(truck->id()) : -1.0;
        if (garage) {
            // Without a garage picture this is the garage's x. The limit feeds the track length in
            // place_citizens, so it must be settled before that call.
            min_x_camera = bbox_left(G, *garage);
            // A garage without a picture has no edge: the wall would stand in the truck.
            if (rt::Instance* wall = G.find(static_cast<rt::InstanceId>(cam->back_wall_id));
                wall && has_picture(G, *garage))
                move_back_wall(*wall, min_x_camera, wall->y);
        }
    }
    create_named(G, "robot_speaker", 0, 0, -15000);

    // On false the room is already being left for the main menu, so nothing that depends on level
    // data may run.
    if (!load_level()) return;

    // Creates the shelter too, so it is in place before the scenery and the road.
    place_citizens();
    user_event(2);
    // The first fill: entries up to window_start are made now, and later calls go on from the
    // counters.
    generate_road();

    pos_draw_money_x = 32;
    pos_draw_money_y = 60;
    const double money = save_num(G, "money");
    // Larger sums are drawn smaller. Exactly 1000000 still uses 0.7, 1000001 uses 0.55, and above
    // 10000000 it is 0.48.
    scale_draw_money = money > 10000000 ? 0.48 : money > 1000000 ? 0.55 : 0.7;

    G.each<main_controller>([](main_controller& m) {
        m.prefetch_restart_counter = 0;
        m.set_timer(3, 5);
    });

    if (g.first_entrance_voice_played == 0) {
        // Each of the two intro lines gets a random variant number, giving names such as
        // "intro_0_2". The flag set afterwards keeps later starts from playing them again.
        for (const char* line : {"intro_0_", "intro_1_"})
            set_show_robot(G, voice_line_path(G, "starts_voice", line + std::to_string(G.random().integer(0, 3))));
        g.first_entrance_voice_played = 1;
    }
}

// Fills the level state that generate_road and place_citizens read. It must succeed before either
// is called.
bool track_generation::load_level() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    pattern_map = patterns_load_map(G, g.level_selected);
    rt::ValueList keys;
    // The order of the keys here fixes the index that links each kind to its counter.
    for (const auto& [k, v] : *pattern_map.map_ptr()) keys.emplace_back(k);
    // Taken before the move on the next line, which leaves the local list without its contents.
    pattern_map_array_keys_length = static_cast<double>(keys.size());
    pattern_map_array_keys = rt::Value(std::move(keys));
    g.track_timer_value = level_track_timer(pattern_map);
    // An empty map is treated as a level without data.
    if (pattern_map.size() == 0) {
        G.log().warning("level " + rt::Value::number_text(g.level_selected) + " has no data: back to the main menu");
        G.goto_room(rm_main_menu);
        return false;
    }
    // Without a shelter there is no finish to race to.
    const rt::Value& first_finish = pattern_map.get("finish").at(0);
    // Both x and y of the first finish entry must be numbers, since the shelter is placed there
    // and the track length is measured to it.
    if (!first_finish.at(0).is_number() || !first_finish.at(1).is_number()) {
        G.log().error("level " + rt::Value::number_text(g.level_selected) +
                      " has no usable \"finish\" entry: back to the main menu");
        G.goto_room(rm_main_menu);
        return false;
    }
    // One counter per key, starting at 0: nothing has been made yet.
    rt::ValueList counters(static_cast<std::size_t>(pattern_map_array_keys_length), rt::Value(0));
    list_num_generated_objects = rt::Value(std::move(counters));
    // Set anew for each load, so a window that has grown cannot carry over.
    generate_until_x = window_start;
    return true;
}

void track_generation::place_citizens() {
    rt::Game& G = game();
    rt::Globals& vars = G.globals();
    // Zeroed first, so a level without citizens doesn't keep the last race's numbers.
    vars.set("now_collect_charachers", 0);
    vars.set("charachers_nember", 0);
    vars.set("charachers_collected", 0);
    const rt::ValueList* citizens = pattern_map.get("charchers_city").list_ptr();
    const entry_kind* kind = find_entry_kind("charchers_city");
    // The citizens are made together at the start, outside the window, which is why generate_road
    // skips their kind.
    if (citizens && !citizens->empty()) {
        vars.set("charachers_nember", static_cast<double>(citizens->size()));
        vars.set("now_collect_charachers", 1);
        create_named(G, "charachers_collect", globals_of(G).view_width / 2, 140, -600);
        // The help line plays once per save; the flag is written and saved straight away, so a
        // restart doesn't repeat it.
        if (save_num(G, "player_hear_help_charcher") == 0) {
            set_show_robot(G, voice_line_path(G, "additional_voice", "resque_0"), true);
            save_of(G).as_map().set("player_hear_help_charcher", 1);
            save_setting(G);
        }
        for (const rt::Value& e : *citizens) {
            // The kind is dereferenced unchecked, so "charchers_city" must stay in the entry
            // table, along with the field names read below.
            const rt::ValueMap f = read_level_entry(*kind, e);
            if (rt::Instance* c = create_named(G, "special_charcher", f.find("x")->num(), f.find("y")->num(),
                                               f.find("depth")->num()))
                c->set("type_charcher", *f.find("type_charcher"));
        }
    }
    // The shelter stands from the start: the truck, the camera and the HUD rely on it.
    finish_insatnce = generate_game_object("finish", pattern_map.get("finish").at(0));
    // Measured from the camera's left limit: a shelter at 12000 with a limit of -200 gives 12200.
    // Without a shelter, 0 takes the place of its x.
    globals_of(G).race_track_length = (finish_insatnce ? finish_insatnce->x : 0) - min_x_camera;
}

// Creates the buttons from one table row down to the last, so a later learning stage includes the
// buttons of the earlier ones. It can be called again as the stage rises.
void track_generation::creating_btn(double create_on_start) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    struct button {
        int stage;
        race_UI* (*make)(rt::Game&, double x, double y);  // null when one exists already
        double x, y, lock;
        const char* log;
    };
    // The rows run from the latest stage to the earliest. The choice of the first row and the
    // shield check below go by row index, so moving a row means changing both.
    const button buttons[] = {
        {5, create_once<race_shield_btn>, g.view_width - 115, g.view_height - 280, 0, "shield btn create"},
        {4, create_once<race_shoot_btn>, g.view_width - 95, g.view_height, 0, "ammo btn create"},
        {3, create_once<race_boost_btn>, 280, g.view_height + 23, 1, "boost btn create"},
        {2, create_once<race_jump_btn>, g.view_width - 235, g.view_height, 0, "jump btn create"},
        {1, create_once<race_back_gas>, 110, g.view_height + 23, 0, "backgas btn create"},
    };
    const double s = save_num(G, "player_learning_stage");
    // Stage 5, or anything but 0 to 4, starts at the top row; 0 and 1 share the last.
    std::size_t first = 0;
    // Stage 3, for example, starts at row 2 and makes the boost, jump and back/gas buttons.
    if (s == 4) first = 1;
    else if (s == 3) first = 2;
    else if (s == 2) first = 3;
    else if (s == 0 || s == 1) first = 4;
    for (std::size_t i = first; i < std::size(buttons); ++i) {
        const button& b = buttons[i];
        // Row 0 is the shield button: it needs body number 3 or higher. A save without a number
        // counts as 1 and gets no button.
        if (i == 0 && save_of(G).get("body").get("number").num(1) < 3) continue;
        race_UI* inst = b.make(G, b.x, b.y);
        // A button that already exists keeps its lock and its start flag.
        if (!inst) continue;
        inst->create_on_start = create_on_start;
        // The boost button is the one row that starts locked.
        inst->lock_btn = b.lock;
        sd(G, rt::Value(b.log));
    }
}

// Timer 0 keeps pieces visible, timer 1 starts a restarted race and timer 2 moves the coin
// counter.
void track_generation::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        // Pieces made hidden by their own creation show from the third frame on.
        G.each<race_trash>([](race_trash& t) { t.visible = true; });
        // Classes are looked up by name, so one that isn't in the game is simply passed over.
        for (const char* name : {"obstacle", "baks_bouncing_platform", "main_menu_shelter"})
            if (const rt::ClassInfo* c = G.classes().find(name))
                G.each<rt::Instance>([c](rt::Instance& i) {
                    // The class test also takes in classes derived from the named one.
                    if (i.is_a(*c)) i.visible = true;
                });
        // Renewed each time, so pieces that generate_road makes later in the race are shown as
        // well.
        set_timer(0, 1);
    } else if (n == 1) {
        // A restart skips the garage: Start is pressed for the player.
        G.each<go_to_race_btn>([](go_to_race_btn& i) {
            // The lock and the old touch state are cleared before the press is flagged.
            i.set("lock_btn", 0);
            i.set("mt_over", 0);
            i.set("mt_devId_p", -1);
            // The button's touch-pressed event comes with the touch objects of the core.
            i.set("pressed_by_restart", 1);
        });
        // Cleared here so that the next ordinary start waits in the garage again.
        globals_of(G).now_restart_race = 0;
    } else if (n == 2) {
        // Runs step by step while the counter has further to go, then is not set again.
        if (glide_money_counter()) set_timer(2, 1);
    }
}

void track_generation::on_user_event(int n) {
    if (n == 2) create_scenery(game(), depth);
}

void track_generation::on_room_end() {
    // Emptied so that no press recorded in this room reaches the next one.
    globals_of(game()).list_only_pressed = rt::Value::list();
    // The controller lives for one room; road_room_init creates a new one for the next race.
    destroy();
}
