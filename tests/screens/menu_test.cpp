#include "screens/menu_fixture.h"

#include "core/main_controller.h"
#include "core/view.h"
#include "localisation/game_texts.h"
#include "garage/car_tables.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/keys.h"
#include "screens/comics.h"
#include "screens/main_menu_controll.h"
#include "screens/main_menu_mini_car.h"
#include "screens/main_menu_shelter.h"
#include "screens/settings_btn.h"
#include "screens/sound_settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::map<int, main_menu_shelter*> shelters(rt::Game& G) {
    std::map<int, main_menu_shelter*> out;
    G.each<main_menu_shelter>([&](main_menu_shelter& s) { out[static_cast<int>(s.level_load)] = &s; });
    return out;
}

main_menu_controll* open_map(MenuGame& m, double levels, double current) {
    m.glob().levels_exists_n = levels;
    m.save()["current_shelter_level"] = current;
    return m.game.create<main_menu_controll>(0, 0, 0);
}

}  // namespace

TEST(LevelMap, FortyLevelsMakeFiveCopiesWithBoundsAndStartView) {
    MenuGame m;
    main_menu_controll* map = open_map(m, 40, 12);
    auto s = shelters(m.game);
    ASSERT_EQ(s.size(), 45u);  // five copies of nine buildings, numbered on
    EXPECT_EQ(s.begin()->first, 1);
    EXPECT_EQ(s.rbegin()->first, 45);
    EXPECT_DOUBLE_EQ(s[10]->x, s[1]->x + menu_landscape_width);
    EXPECT_DOUBLE_EQ(map->camera_max, s[40]->x + 300 - 1280);
    EXPECT_DOUBLE_EQ(map->camera_offset_x, std::clamp(s[13]->x - 640, map->camera_min, map->camera_max));
    EXPECT_EQ(m.game.count<main_menu_mini_car>(), 1u);
    EXPECT_EQ(s[13]->is_locked, 0);
    EXPECT_EQ(s[14]->is_locked, 1);
    // Levels never seen get their entries in memory.
    EXPECT_GE(m.save()["menu_levels_stars"].as_list().size(), 45u);
    EXPECT_EQ(m.save().get("menu_levels_stars").at(44).num(), -1);
    // No decoration stands more than 600 px past the last view.
    m.game.each<main_menu_decor>([&](main_menu_decor& d) { EXPECT_LE(d.left_edge(), map->camera_max + 1280 + 600); });
}

// Every level won: the truck waits at the last shelter, which shows its replay button, and
// the view opens on it; with forty levels, not at the spare places of the fifth copy.
TEST(LevelMap, AfterTheLastLevelTheTruckWaitsAtTheLastShelterWithItsReplayButton) {
    for (auto [levels, current] : std::vector<std::pair<int, double>>{{9, 9}, {9, 30}, {40, 40}}) {
        SCOPED_TRACE(std::to_string(levels) + " levels, current " + std::to_string(current));
        MenuGame m;
        main_menu_controll* map = open_map(m, levels, current);
        main_menu_shelter* last = shelters(m.game)[levels];
        ASSERT_TRUE(last);
        main_menu_mini_car* car = m.game.first<main_menu_mini_car>();
        ASSERT_TRUE(car);
        EXPECT_EQ(m.game.count<main_menu_mini_car>(), 1u);
        EXPECT_DOUBLE_EQ(car->x, last->x);
        EXPECT_EQ(last->show_up_again_start, 1);
        EXPECT_DOUBLE_EQ(map->camera_offset_x, map->camera_max);
        EXPECT_GT(last->x, map->camera_offset_x);
        EXPECT_LT(last->x, map->camera_offset_x + 1280);
    }
}

TEST(LevelMap, FlingFollowsTheFingerThenDecaysAndStopsAtTheBounds) {
    MenuGame m;
    main_menu_controll* map = open_map(m, 40, 0);
    const double start = map->camera_offset_x;
    map->left_pressed = 1;
    map->scroll(600);
    map->scroll(560);  // the finger moved 40 px left: the view moves 40 px right
    EXPECT_DOUBLE_EQ(map->velocity, 40);
    EXPECT_DOUBLE_EQ(map->camera_offset_x, start + 40);
    map->left_pressed = 0;
    map->scroll(0);
    EXPECT_NEAR(map->velocity, 40 * 0.93, 1e-9);
    for (int i = 0; i < 200; ++i) map->scroll(0);
    EXPECT_EQ(map->velocity, 0);
    map->velocity = 1e6;
    map->scroll(0);
    EXPECT_DOUBLE_EQ(map->camera_offset_x, map->camera_max);
    map->velocity = -1e6;
    map->scroll(0);
    EXPECT_DOUBLE_EQ(map->camera_offset_x, -850);
}

TEST(LevelMap, BackKeyWarnsThenQuitsAndATouchHidesTheWarning) {
    MenuGame m;
    main_menu_controll* map = open_map(m, 9, 0);
    map->on_key_release(rt::vk::backspace);
    EXPECT_DOUBLE_EQ(map->time_show_warning_exit, 3 * 30);
    map->on_touch_global_press();  // a touch hides it
    EXPECT_EQ(map->time_show_warning_exit, 0);
    map->on_key_release(rt::vk::backspace);
    EXPECT_FALSE(m.game.quit_requested());
    map->on_key_release(rt::vk::backspace);
    EXPECT_TRUE(m.game.quit_requested());
}

TEST(LevelMap, BackKeyWithTheSettingsOpenOnlyClosesThem) {
    MenuGame m;
    main_menu_controll* map = open_map(m, 9, 0);
    settings_btn* gear = m.game.first<settings_btn>();
    ASSERT_TRUE(gear);
    gear->on_touch_released_over();
    EXPECT_TRUE(settings_open(m.game));
    map->on_touch_global_press();
    EXPECT_EQ(map->left_pressed, 0);  // no dragging under the overlay
    map->on_key_release(rt::vk::backspace);
    EXPECT_FALSE(settings_open(m.game));
    EXPECT_EQ(map->time_show_warning_exit, 0);
    EXPECT_EQ(m.game.count<volume_channel_slider>(), 0u);
}

TEST(Shelter, PressZonesByState) {
    MenuGame m;
    open_map(m, 9, 3);
    main_menu_shelter* s = shelters(m.game)[1];
    struct Case {
        double locked, won, started, shown, dy;
        bool counts;
    } cases[] = {
        {0, 0, 0, 0, 70, true},  {0, 0, 0, 0, 10, false},  // never won: the play button only
        {0, 1, 0, 0, 10, true},  {0, 1, 0, 0, 70, false},  // won: the building reveals "again"
        {0, 1, 1, 0, 70, false}, {0, 1, 1, 0, 10, false},  // appearing: nothing
        {0, 1, 1, 1, 70, true},  {0, 1, 1, 1, 10, false},  // shown: the again button only
        {1, 0, 0, 0, 70, false},
    };
    for (const Case& c : cases) {
        s->is_locked = c.locked;
        s->draw_stars = c.won;
        s->show_up_again_start = c.started;
        s->button_again_visible = c.shown;
        EXPECT_EQ(s->press_counts(c.dy), c.counts) << c.locked << c.won << c.started << c.shown << " dy " << c.dy;
    }
}

// A tap on a locked shelter glides the map to the next level to play, watched frame by frame
// either way. The velocity is chosen so that 36 moves of it, falling by 0.93 each, make the
// distance d; the map lets it fall before each move, so 36 frames make 0.93 d, and the glide
// comes to rest 0.93 / (1 - 0.93^36) d = 1.003 d away, less the tail under 0.1 px a frame.
TEST(Shelter, LockedGlideCoversTheDistanceInThirtySixFrames) {
    const struct {
        int next;     // the level to play
        int view_at;  // the shelter in view at the tap
    } cases[] = {{6, 13}, {12, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        MenuGame m;
        main_menu_controll* map = open_map(m, 40, 12);
        auto s = shelters(m.game);
        for (int l = 1; l < c.next; ++l) s[l]->stars_n = 3;
        map->camera_offset_x = m.glob().cam0_x = s[c.view_at]->x - 640;
        const double goal = s[c.next]->x - 640, from = map->camera_offset_x, d = goal - from;
        ASSERT_GT(std::abs(d), 1000);
        s[20]->pressed_cam_x = m.glob().cam0_x;
        s[20]->mt_over = true;
        s[20]->on_touch_released();
        for (int frame = 0; frame < 36; ++frame) map->on_step();
        EXPECT_NEAR(map->camera_offset_x - from, 0.93 * d, 1e-6);
        for (int frame = 0; frame < 200; ++frame) map->on_step();
        EXPECT_EQ(map->velocity, 0);
        EXPECT_NEAR(map->camera_offset_x - from, 1.003 * d, 0.001 * std::abs(d) + 2);
        EXPECT_NEAR(m.glob().cam0_x, map->camera_offset_x, 1e-9);  // the view went with it
    }
    EXPECT_EQ(glide_velocity(0), 0);
}

TEST(Shelter, MarksOnTheirLevels) {
    const std::vector<int> heli = {12, 16, 20, 22, 25, 29, 30, 33, 35, 37, 39, 40};
    const std::vector<int> people = {15, 17, 19, 21, 23, 26, 28, 31, 32, 34, 38};
    for (int l = 1; l <= 45; ++l) {
        EXPECT_EQ(level_has_helicopter(l), std::ranges::count(heli, l) == 1) << l;
        EXPECT_EQ(level_has_citizens(l), std::ranges::count(people, l) == 1) << l;
    }
}

TEST(Shelter, TapOnTheButtonStartsTheLevelAndLockedTapGlides) {
    MenuGame m;
    main_menu_controll* map = open_map(m, 9, 1);
    auto s = shelters(m.game);
    s[1]->stars_n = 3;  // level 1 won, level 2 to play
    s[2]->mt_over = true;
    s[2]->mt_mouse_y = s[2]->y + 80;
    s[2]->on_touch_released();
    EXPECT_EQ(m.glob().level_selected, 2);
    s[5]->pressed_cam_x = m.glob().cam0_x;
    s[5]->mt_over = true;
    s[5]->on_touch_released();
    EXPECT_NEAR(map->velocity, glide_velocity(s[2]->x - 640 - m.glob().cam0_x), 1e-9);
}

TEST(MiniCar, FollowsTheSavedCarAndWheels) {
    MenuGame m;
    auto* fresh = m.game.create<main_menu_mini_car>(100, 200, -50);
    EXPECT_EQ(fresh->car_number, 1);
    EXPECT_EQ(fresh->wheels.size(), get_wheel_positions(m.game, 1).size());
    EXPECT_NEAR(fresh->y + fresh->lowest_tire(), 200 + main_menu_mini_car::ground_below_shelter, 1e-9);
    m.save()["body"]["number"] = 4;
    auto* apc = m.game.create<main_menu_mini_car>(100, 200, -50);
    EXPECT_EQ(apc->wheels.size(), 3u);
    EXPECT_DOUBLE_EQ(apc->x, 116);
}

namespace {

// Top and bottom of a recorded sprite draw's visible pixels, in the room.
std::pair<double, double> drawn_rows(rt::RecordingRenderer& rec, const rt::DrawCommand& c) {
    const rt::Sprite* s = rec.sprites().get(c.id);
    if (!s || s->bbox_bottom < s->bbox_top) return {c.y, c.y};
    const double a = c.y + (s->bbox_top - s->yorigin) * c.yscale, b = c.y + (s->bbox_bottom + 1 - s->yorigin) * c.yscale;
    return {std::min(a, b), std::max(a, b)};
}

rt::RecordingRenderer* draw_phases(MenuGame& m) {
    auto* rec = dynamic_cast<rt::RecordingRenderer*>(m.game.service<rt::Renderer>());
    if (rec) m.game.attach(std::make_unique<rt::Graphics>(*rec)).install(m.game);
    return rec;
}

}  // namespace

// However tall the window, the earth under the hills runs down to the view's lower edge in
// every column: no sky shows beneath the map.
TEST(LevelMap, GroundReachesTheBottomOfEveryWindowShape) {
    for (auto [w, h] : std::vector<std::pair<double, double>>{{1280, 720}, {1024, 768}, {1280, 1024}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        MenuGame m;
        rt::RecordingRenderer* rec = draw_phases(m);
        ASSERT_TRUE(rec);
        const view_fit v = fit_view(w, h, 1280, 720);
        game_globals& g = m.glob();
        g.cam0_y = v.y;
        g.view_width = g.cam0_width = v.width;
        g.view_height = g.cam0_height = v.height;
        open_map(m, 40, 0);
        m.game.step_frame();
        const double bottom = g.cam0_y + g.view_height;
        for (double x = g.cam0_x; x < g.cam0_x + g.view_width; x += 16) {
            // The rows that earth or a hill covers in this column, joined from the hills down.
            std::vector<std::pair<double, double>> rows;
            for (const rt::DrawCommand& c : rec->last_frame()) {
                if (c.gui) continue;
                if (c.op == "sprite_stretched" && c.name == "spr_menu_ground" && c.x <= x && x < c.x + c.w)
                    rows.push_back({c.y, c.y + c.h});
                const rt::Sprite* s = rec->sprites().get(c.id);
                if (c.op == "sprite" && c.name.rfind("spr_menu_hill_", 0) == 0 && s && c.x <= x && x < c.x + s->width)
                    rows.push_back(drawn_rows(*rec, c));
            }
            ASSERT_FALSE(rows.empty()) << "no hill at x " << x;
            std::sort(rows.begin(), rows.end());
            double reach = rows[0].second;
            for (const auto& [top, low] : rows)
                if (top <= reach) reach = std::max(reach, low);
            EXPECT_GE(reach, bottom) << "sky below y " << reach << " at x " << x;
        }
    }
}

// The bodies differ in height by more than the level number's own: each stands with its lowest
// tire on the shelter's ground, whatever its tires, its roof clear of the number.
TEST(MiniCar, EveryBodyStandsOnTheShelterGroundClearOfTheLevelNumber) {
    for (int car = 1; car <= 4; ++car)
        for (int wheels : {0, 2}) {
            SCOPED_TRACE("car " + std::to_string(car) + ", wheels level " + std::to_string(wheels));
            MenuGame m;
            rt::RecordingRenderer* rec = draw_phases(m);
            ASSERT_TRUE(rec);
            m.save()["body"]["number"] = car;
            m.save()["wheels"]["level"] = wheels;
            open_map(m, 9, 0);
            m.game.step_frame();
            m.game.step_frame();
            main_menu_shelter* s = shelters(m.game)[1];
            double digit_low = -1e9, car_top = 1e9, tire_low = -1e9;
            for (const rt::DrawCommand& c : rec->last_frame()) {
                if (c.gui || c.op != "sprite") continue;
                const auto [top, low] = drawn_rows(*rec, c);
                if (c.name == "spr_main_menu_numbers" && std::abs(c.x - s->x) < 60) digit_low = std::max(digit_low, low);
                const bool tire = c.name.rfind("spr_wheel_tire_", 0) == 0;
                if (tire) tire_low = std::max(tire_low, low);
                if (tire || c.name.rfind("spr_car_", 0) == 0 || c.name.rfind("spr_body_car", 0) == 0 ||
                    c.name.rfind("spr_disk_", 0) == 0)
                    car_top = std::min(car_top, top);
            }
            ASSERT_GT(digit_low, -1e9);
            ASSERT_LT(car_top, 1e9);
            EXPECT_NEAR(tire_low, s->y + main_menu_mini_car::ground_below_shelter, 1);
            EXPECT_GT(car_top, digit_low);
        }
}

TEST(Settings, SliderWritesAtOnceAndSavesOnLift) {
    MenuGame m;
    create_music_controll_ios(m.game);
    volume_channel_slider* fx = nullptr;
    m.game.each<volume_channel_slider>([&](volume_channel_slider& s) {
        if (s.type == 0) fx = &s;
    });
    ASSERT_TRUE(fx);
    fx->channel_volume_value = fx->value_at(fx->x - 100);  // dragged to the left end
    EXPECT_EQ(fx->channel_volume_value, 0);
    fx->refresh();
    EXPECT_EQ(m.save().get("effect_gain").num(), 0);
    EXPECT_EQ(m.save().get("effect_on").num(), 0);
    EXPECT_EQ(fx->button_off_id->sound_channel_enabled, 0);
    fx->channel_volume_value = fx->value_at(fx->x + (45 + 348 * 0.5) * fx->scale);
    EXPECT_NEAR(fx->channel_volume_value, 0.5, 1e-9);
}

TEST(Settings, IconBringsASilentRowBackAtAFifthAndVibrationFlips) {
    MenuGame m;
    m.save()["music_gain"] = 0;
    create_music_controll_ios(m.game);
    volume_channel_on_off* music = nullptr;
    m.game.each<volume_channel_on_off>([&](volume_channel_on_off& b) {
        if (b.type == 1) music = &b;
    });
    ASSERT_TRUE(music);
    EXPECT_EQ(music->sound_channel_enabled, 0);
    music->on_touch_released_over();
    EXPECT_DOUBLE_EQ(m.save().get("music_gain").num(), 0.2);
    EXPECT_EQ(m.save().get("music_on").num(), 1);
    btn_off_vibration* v = m.game.first<btn_off_vibration>();
    ASSERT_TRUE(v);
    const double before = m.save().get("vibration").num();
    v->on_touch_released_over();
    EXPECT_EQ(m.save().get("vibration").num(), 1 - before);
}

TEST(Settings, NoVibrationToggleOnIos) {
    MenuGame m;
    m.glob().profile = build_profile::ios;
    create_music_controll_ios(m.game);
    EXPECT_EQ(m.game.count<btn_off_vibration>(), 0u);
    EXPECT_EQ(m.game.count<volume_channel_slider>(), 3u);
}

TEST(Comics, PagesRoutingAndLayout) {
    EXPECT_EQ(comic_pages(1).size(), 8u);
    EXPECT_EQ(comic_pages(4).size(), 4u);
    EXPECT_TRUE(comic_pages(5).empty());
    EXPECT_EQ(comic_next_level(0), 1);
    EXPECT_EQ(comic_next_level(1), 4);
    EXPECT_EQ(comic_next_level(2), 7);
    EXPECT_EQ(comic_next_level(3), 9);
    EXPECT_TRUE(comic_page_is_long(comic_pages(4)[1]));
    EXPECT_FALSE(comic_page_is_long(comic_pages(1)[0]));
}

TEST(Comics, EndRestoresTheRateThatWasBeforeAndItsFactor) {
    for (double rate : {30.0, 60.0}) {
        MenuGame m;
        set_room_speed(m.game, rate);
        m.glob().comics_n = 0;
        comics_room_init(m.game);
        EXPECT_EQ(m.game.room_speed(), 30);
        comics_player* p = m.game.first<comics_player>();
        ASSERT_TRUE(p);
        p->end_comic();
        EXPECT_EQ(m.game.room_speed(), rate);
        EXPECT_DOUBLE_EQ(m.glob().coef_framerate, 30 / rate);
        EXPECT_EQ(m.save().get("show_comics").num(), 1);
        EXPECT_EQ(m.glob().level_selected, 1);
    }
}

TEST(Comics, SkipWithoutAnEffectsTrackMovesToTheNextPageAndTheLastSkipEnds) {
    MenuGame m;
    m.save()["effect_on"] = 0;  // nothing plays: the frames keep the time
    m.glob().comics_n = 3;
    comics_room_init(m.game);
    comics_skip_button* skip = m.game.first<comics_skip_button>();
    comics_player* p = m.game.first<comics_player>();
    ASSERT_TRUE(skip && p);
    EXPECT_EQ(skip->next_subtitle_counter, std::round(7.14 * 30));
    skip->skip();
    EXPECT_EQ(skip->shown_page(), 1);
    EXPECT_EQ(skip->next_subtitle_counter, std::round(20.81 * 30) - std::round(7.14 * 30));
    skip->skip();
    skip->skip();
    EXPECT_EQ(skip->shown_page(), 3);
    skip->skip();  // past the last page time
    EXPECT_EQ(m.glob().level_selected, 9);
    EXPECT_EQ(p->skip_counter, 4);
}

// Every page of every comic, in languages of long lines and of the system renderer, sampled
// across its time: the subtitles keep inside the picture's frame, a short page keeps its place
// 55 px above the bottom while it fits, and the scrolling band of a long page shows whole
// lines only. Each page shows its own text (the system renderer's picture is made anew).
TEST(Comics, SubtitlesKeepInsideTheFrameAndTheBandShowsWholeLines) {
    for (const char* lang : {"en", "de", "ru", "ar"}) {
        for (double comic = 0; comic < 4; ++comic) {
            SCOPED_TRACE(std::string(lang) + " comic " + std::to_string(static_cast<int>(comic) + 1));
            MenuGame m;
            auto* rec = dynamic_cast<rt::RecordingRenderer*>(m.game.service<rt::Renderer>());
            ASSERT_TRUE(rec);
            ASSERT_EQ(rec->fonts().load_dir(std::string(GAME_BUNDLE_DIR) + "/fonts"), "");
            m.game.attach(std::make_unique<rt::Graphics>(*rec)).install(m.game);
            m.save()["effect_on"] = 0;  // the pages run on their counters
            m.save()["local"] = lang;
            m.glob().local = lang;
            m.glob().comics_n = comic;
            comics_room_init(m.game);
            comics_skip_button* skip = m.game.first<comics_skip_button>();
            ASSERT_TRUE(skip);
            const double bottom = m.glob().view_height;
            const int n = static_cast<int>(comic) + 1;
            const auto& pages = comic_pages(n);
            for (std::size_t page = 0; page < pages.size(); ++page) {
                SCOPED_TRACE("page " + std::to_string(page + 1));
                if (page > 0) {
                    rec->clear_commands();
                    skip->next_frame_subtitle();
                    if (std::string(lang) == "ar") {
                        bool made = false;
                        for (const rt::DrawCommand& c : rec->commands())
                            made = made || (c.op == "system_text" && c.name == comic_page_text(m.game, n, pages[page]));
                        EXPECT_TRUE(made);
                    }
                }
                text_drawer* t = skip->text_id.get();
                ASSERT_TRUE(t);
                const bool long_page = comic_page_is_long(pages[page]);
                const double start = skip->next_subtitle_counter_start;
                for (double share : {1.0, 0.8, 0.6, 0.45, 0.3, 0.1, 0.02}) {
                    skip->next_subtitle_counter = std::max(2.0, std::round(start * share)) + 1;  // the step counts one down
                    m.game.step_frame();
                    const double sy = t->scale * t->draw_scale * t->scale_h;
                    const double slot_top = t->y - t->draw_shift_y * sy;
                    int drawn = 0;
                    for (const rt::DrawCommand& c : rec->last_frame()) {
                        if (c.op != "surface" || !c.gui || std::fabs(c.xscale - sy) > 1e-9) continue;
                        ++drawn;
                        const double y0 = c.y, y1 = c.y + c.h * c.yscale;
                        EXPECT_GE(y0, 0);
                        EXPECT_LE(y1, bottom - 12);  // the frame's inner edge
                        if (!long_page) {
                            if (t->surface_height * sy <= 2 * (55 - 13)) {
                                EXPECT_DOUBLE_EQ(t->y, bottom - 55);
                            }
                            continue;
                        }
                        EXPECT_GE(y0, bottom - 90 - 1e-6);
                        EXPECT_LE(y1, bottom - 20 + 1e-6);
                        // Each line's box lies wholly inside the drawn rows or wholly outside.
                        const double from = (y0 - slot_top) / sy, to = (y1 - slot_top) / sy;
                        for (int k = 0; k < static_cast<int>(t->line_count); ++k) {
                            const double a = std::max(0.0, t->lines_top + k * t->line_pitch);
                            const double b = std::min(t->surface_height, t->lines_top + (k + 1) * t->line_pitch);
                            const bool inside = a >= from - 0.5 && b <= to + 0.5, outside = b <= from + 0.5 || a >= to - 0.5;
                            EXPECT_TRUE(inside || outside) << "line " << k << " at share " << share;
                        }
                    }
                    if (!long_page) {
                        EXPECT_EQ(drawn, 1) << share;
                    }
                }
            }
        }
    }
}

// Comics 2 to 4 play only after levels 3, 6 and 8: their art is checked here, the first comic's
// on the first start end to end.
TEST(Comics, EveryComicAndItsButtonsAreDrawnFromMadeArt) {
    for (double n : {0.0, 1.0, 2.0, 3.0}) {
        SCOPED_TRACE(n + 1);
        MenuGame m;
        m.save()["effect_on"] = 0;  // the tracks stay silent here: the pages run on their counters
        m.glob().comics_n = n;
        comics_room_init(m.game);
        for (int i = 0; i < 5; ++i) m.game.step_frame();
        ASSERT_TRUE(m.game.first<comics_player>());
        for (const std::string& line : m.log) EXPECT_EQ(line.find("placeholder"), std::string::npos) << line;
    }
}

// The settings' buttons live in the GUI: with the map scrolled, a copy drawn through the camera
// would stand beside each of them.
TEST(Settings, ButtonsAreDrawnInTheGuiOnly) {
    MenuGame m;
    open_map(m, 9, 0);
    auto* rec = dynamic_cast<rt::RecordingRenderer*>(m.game.service<rt::Renderer>());
    ASSERT_TRUE(rec);
    m.game.attach(std::make_unique<rt::Graphics>(*rec)).install(m.game);  // draw phases as in the game
    settings_btn* gear = m.game.first<settings_btn>();
    ASSERT_TRUE(gear);
    gear->on_touch_released_over();
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page ? "language page" : "sound page");
        m.game.step_frame();
        std::set<int> buttons;
        m.game.each<parent_wiggle_button>([&](parent_wiggle_button& b) {
            if (!b.is<main_menu_shelter>() && b.sprite_index >= 0) buttons.insert(b.sprite_index);
        });
        EXPECT_GE(buttons.size(), 2u);
        for (const rt::DrawCommand& c : rec->last_frame())
            if (!c.gui && c.op == "sprite") {
                EXPECT_FALSE(buttons.count(c.id)) << c.name << " drawn in the room";
            }
        if (change_settings_menu* toggle = m.game.first<change_settings_menu>()) toggle->on_touch_released_over();
    }
}

// The comics' voice scripts say what the subtitles show, page by page from the page's time, so
// a changed line in the text table or the page table is spoken as it reads.
TEST(Comics, VoiceScriptsSpeakTheSubtitlesFromTheirPageTimes) {
    MenuGame m;
    auto speaker = [](const std::string& key) -> std::string {
        for (const auto& [prefix, who] : {std::pair{"young_racer", "young"}, std::pair{"robot", "robot"},
                                          std::pair{"racer", "racer"}, std::pair{"story", "narrator"}})
            if (key.rfind(prefix, 0) == 0) return who;
        return "";
    };
    auto one_line = [](const std::string& s) {
        std::istringstream in(s);
        std::string out, w;
        while (in >> w) out += (out.empty() ? "" : " ") + w;
        return out;
    };
    for (const char* lang : {"en", "ru"}) {
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::string(lang) + " comic " + std::to_string(n));
            std::ifstream file(std::filesystem::path(GAME_SOURCE_DIR) / "art/voice" / lang / "comics" /
                               ("comics_" + std::to_string(n) + ".txt"));
            ASSERT_TRUE(file);
            std::vector<std::string> rows;
            for (std::string row; std::getline(file, row);)
                if (!row.empty() && row[0] != '#') rows.push_back(row);
            std::size_t i = 0;
            for (const comic_page& p : comic_pages(n))
                for (const std::string& key : p.keys) {
                    const std::string who = speaker(key), text = one_line(get_text(m.game, key, lang));
                    if (who.empty() || text.empty()) continue;
                    ASSERT_LT(i, rows.size()) << key << " is not spoken";
                    std::istringstream row(rows[i++]);
                    double time = -1;
                    std::string said_by, said;
                    row >> time >> said_by;
                    std::getline(row >> std::ws, said);
                    EXPECT_NEAR(time, p.from, 1e-6) << key;
                    EXPECT_EQ(said_by, who) << key;
                    EXPECT_EQ(said, text) << key;
                }
            EXPECT_EQ(i, rows.size()) << "lines spoken that no page shows";
        }
    }
}
