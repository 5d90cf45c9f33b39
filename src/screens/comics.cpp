/*
 * Plays one numbered story comic and then leads into a garage room. comics_room_init sets the room
 * to 30 frames a second and creates the player, the drag band and the skip button, which holds
 * references to the other two. The player runs the skeleton and both sound tracks, and once a
 * second sets the animation to the effects track's position. The skip button counts frames to turn
 * the subtitle pages, and a skip moves the tracks, the animation and the page together. Player and
 * button both find their pages through the global comics_n plus one, and both can reach end_comic,
 * which does its work once.
 */
#include "screens/comics.h"

#include "core/analytics.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/rooms.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "core/surface_rectangle_packing.h"
#include "core/text_drawer.h"
#include "core/view.h"
#include "localisation/game_texts.h"
#include "runtime/anim/skeletons.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Room speed, track seconds and animation frames are all converted with this one rate, so 23.78 s
// becomes round(713.4) = frame 713.
constexpr double comic_fps = 30;

using P = comic_page;
// In these tables the times must rise from page to page: next_frame_subtitle subtracts
// neighbouring times and skip() takes the first time later than now.
const std::vector<comic_page> pages_1 = {
    P{0, {"story_drones_1", "story_drones_2", "story_drones_3", "story_drones_4"}},
    P{23.78, {"story_drones_reaction"}},
    P{26.88, {"story_stranger_found_1", "story_stranger_found_2", "story_stranger_found_3"}},
    P{42.35, {"story_misunderstanding"}},
    P{47.12, {"story_stranger_pulled_out"}},
    P{56.46, {"story_state"}},
    P{60.93, {"story_wound_treatment"}},
    P{64.36, {"story_life_debt_1", "story_life_debt_2"}},
};
// Comic 2 also puts its short pages one key to a line, because comic_page_text tests for this
// number.
const std::vector<comic_page> pages_2 = {
    P{0, {"robot_conversation_garage_1", "robot_conversation_garage_2", "racer_conversation_garage_1",
          "racer_conversation_garage_2", "robot_conversation_garage_3", "racer_conversation_garage_3",
          "racer_conversation_garage_4", "racer_conversation_garage_5", "racer_conversation_garage_6",
          "racer_conversation_garage_7", "racer_conversation_garage_8", "racer_conversation_garage_9",
          "racer_conversation_garage_10", "racer_conversation_garage_11", "robot_conversation_garage_4",
          "robot_conversation_garage_5", "racer_conversation_garage_12", "racer_conversation_garage_13"}},
    P{55.01, {"robot_car_covered_1", "robot_car_covered_2", "robot_car_covered_3", "racer_car_covered"}},
    P{67.58, {"robot_car open_1", "robot_car open_2", "robot_car open_3", "racer_car open_1", "racer_car open_2",
              "racer_car open_3", "robot_car open_4", "robot_car open_5", "robot_car open_6"}},
    P{100.49, {"racer_handshake_1", "racer_handshake_2", "racer_handshake_3", "racer_handshake_4"}},
    P{111.1, {"racer_voice_keys_lock"}},
    P{117.77, {"robot_car_leaves"}},
};
// The "empty" key counts too: it takes the page at 12.1 s from four keys to five, past the limit
// of comic_page_is_long, so that page scrolls.
const std::vector<comic_page> pages_3 = {
    P{0, {"robot_car_repairs", "racer_car_repairs_1", "racer_car_repairs_2"}},
    P{12.1, {"young_racer_kitchen_1", "young_racer_kitchen_2", "young_racer_kitchen_3", "young_racer_kitchen_4", "empty"}},
    P{40.28, {"young_racer_go_bunker_1", "young_racer_go_bunker_2", "young_racer_go_bunker_3",
              "young_racer_go_bunker_4", "young_racer_go_bunker_5", "young_racer_go_bunker_6"}},
    P{62.09, {"racer_hugs_mother"}},
    P{68.12, {"robot_car inspection_1", "robot_car inspection_2", "racer_car inspection_1", "robot_car inspection_3"}},
    P{82.16, {"robot_handshake_1", "robot_handshake_2", "racer_handshake_3_1", "racer_handshake_3_2",
              "racer_handshake_3_3", "robot_handshake_4"}},
};
const std::vector<comic_page> pages_4 = {
    P{0, {"dots"}},
    P{7.14, {"robot_bunker_1", "racer_bunker_1", "robot_bunker_2", "robot_bunker_3", "robot_bunker_4"}},
    P{20.81, {"racer_bunker_2", "racer_bunker_3", "robot_bunker_5", "racer_bunker_4", "empty"}},
    P{43.86, {"racer_broken_car_1", "robot_broken_car_1", "racer_broken_car_2", "robot_broken_car_2", "empty"}},
};
const std::vector<comic_page> no_pages;

// The comic's picture has a frame this thick round its edge; subtitles keep inside it.
constexpr double frame_border = 13;

// The caption cut to the rows between band_top and band_bottom (GUI y): the long pages scroll
// through that band and nothing shows outside it. A line shows only while all of it is in the
// band, so none is ever cut through.
void draw_caption_band(text_drawer& t, double band_top, double band_bottom) {
    // The drawer's text is one slot on a surface shared through its parent node, so the cut is
    // made by drawing only some rows of that slot.
    rt::Renderer* r = renderer_of(t.game());
    const part_surface_node* slot = t.struct_info_draw.get();
    surface_parts* page = slot ? slot->parent_id.lock().get() : nullptr;
    if (!r || !page) return;
    // A lost surface is restored and this frame goes without a caption; drawing resumes on a later
    // call that finds the surface.
    if (!page->surface_exists()) {
        page->restore();
        return;
    }
    const double k = t.scale * t.draw_scale;
    const double sx = k * t.scale_w, sy = k * t.scale_h;
    if (sy <= 0) return;
    // Scaled the same way as the rows, so slot row r lands at GUI y top + r * sy.
    const double top = t.y - t.draw_shift_y * sy;  // where the slot's first row lands
    // At sy 0.5 a band 70 high on screen covers 140 slot rows. The division is why a scale of zero
    // or less returned above.
    const double lo = (band_top - top) / sy, hi = (band_bottom - top) / sy;  // the band in slot rows
    const int lines = std::max(1, static_cast<int>(t.line_count));
    // Line i spans rows edge(i) to edge(i + 1); the first and the last take the slot's margins,
    // where their outline reaches.
    auto edge = [&](int i) {
        if (i <= 0) return 0.0;
        if (i >= lines) return slot->height;
        return std::clamp(t.lines_top + i * t.line_pitch, 0.0, slot->height);
    };
    // Skips the lines that start above the band, then takes lines while they end inside it. With
    // edges 0, 30, 60, 90, 120 and a band from 20 to 95, first is 1 and end is 3, so rows 30 to 90
    // are drawn. The small tolerance keeps a line that just touches the band's edge.
    int first = 0;
    while (first < lines && edge(first) < lo - 1e-6) ++first;
    int end = first;
    while (end < lines && edge(end + 1) <= hi + 1e-6) ++end;
    const double from = edge(first), to = edge(end);
    // No whole line fits, so nothing is drawn.
    if (to <= from) return;
    rt::SurfaceDraw d;
    d.surface = page->surface_id;
    d.left = slot->x_shift;
    // The source and the target both start `from` rows further down, so a line keeps its place on
    // screen when the lines above it drop out.
    d.top = slot->y_shift + from;
    d.width = slot->width;
    d.height = to - from;
    d.x = t.x - t.draw_shift_x * sx;
    d.y = top + from * sy;
    d.xscale = sx;
    d.yscale = sy;
    d.alpha = t.alpha;
    r->draw_surface(d);
}

// Frame time of a track time, rounded to whole frames.
double frames_at(double seconds) { return std::round(seconds * comic_fps); }

}  // namespace

// A number outside 1 to 4 gives the empty list; the skip button then starts with a count of one
// frame and ends the comic when it runs out.
const std::vector<comic_page>& comic_pages(int n) {
    switch (n) {
        case 1: return pages_1;
        case 2: return pages_2;
        case 3: return pages_3;
        case 4: return pages_4;
        default: return no_pages;
    }
}

bool comic_page_is_long(const comic_page& p) { return p.keys.size() > 4; }

// The separator also follows the last key, so the text ends in a space or a line break.
std::string comic_page_text(rt::Game& game, int n, const comic_page& p) {
    const char* sep = comic_page_is_long(p) || n == 2 ? "\n" : " ";
    std::string out;
    for (const std::string& k : p.keys) out += get_text(game, k) + sep;
    return out;
}

// Index 2 leads to level 7; an index outside 0 to 3 is clamped, so 5 gives level 9.
double comic_next_level(double comics_n) {
    static constexpr double level_after[] = {1, 4, 7, 9};
    return level_after[std::clamp(static_cast<int>(comics_n), 0, 3)];
}

// --- player ---------------------------------------------------------------------------------

void comics_player::declare_fields(rt::Fields<comics_player>& f) {
    f.add("skip_counter", &comics_player::skip_counter);
    f.add("comics_n_string", &comics_player::comics_n_string);
    f.add("start_view_time", &comics_player::start_view_time);
    f.add("cur_frame", &comics_player::cur_frame);
    f.add("max_frames", &comics_player::max_frames);
    f.add("sound_len", &comics_player::sound_len);
    f.add("is_start_sync", &comics_player::is_start_sync);
    f.add("elapsed_frames", &comics_player::elapsed_frames);
}

// comics_n counts from 0, while files, events and page tables count from 1.
int comics_player::comic_number() const { return static_cast<int>(globals_of(game()).comics_n) + 1; }

void comics_player::on_create() {
    Super::on_create();
    rt::Game& G = game();
    const int n = comic_number();
    comics_n_string = std::to_string(n);
    start_view_time = G.clock().now_ms();
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>()) {
        const std::string file = "race_sprites/comics_" + comics_n_string + "/comics_" + comics_n_string + ".json";
        skeleton = sk->load("anim_comics_" + comics_n_string, file);
        if (skeleton >= 0) {
            sk->bind(*this, skeleton);
            sk->animation_set(*this, "action");
            max_frames = sk->frame_count(skeleton, "action");
        }
    }
    // Any language other than Russian gets the English voice.
    const std::string lang = globals_of(G).local == "ru" ? "ru" : "en";
    voice_sound = sm(G).play("voiceover/comics/" + lang + "/comics_" + comics_n_string, false, sound_effects);
    effect_sound = sm(G).play("sounds/comics_" + comics_n_string + "_effects", false, sound_effects);
    // The effects track, not the voice, gives the length that the animation is matched to.
    if (rt::Audio* a = G.service<rt::Audio>()) sound_len = a->length(a->sound_of(effect_sound));
    is_start_sync = 1;
    sync_anim_with_sound_len();
}

// Cuts the longer of the two to the shorter. With 1200 frames and 45 s of sound (1350 frames)
// sound_len becomes 40; with 38 s max_frames becomes 1140.
void comics_player::sync_anim_with_sound_len() {
    const double f = sound_len * comic_fps;
    if (f > max_frames) sound_len = max_frames / comic_fps;
    else max_frames = f;
}

double comics_player::track_position() const {
    rt::Audio* a = game().service<rt::Audio>();
    if (a && a->is_playing(effect_sound)) return a->position(effect_sound);
    return elapsed_frames / comic_fps;
}

// Maps the track time onto the frames in proportion: with 1200 frames and 40 s, 10 s gives frame
// 300 plus shift. A negative position means the effects track is asked; `force` passes both the
// stop flag and the once-a-second rule.
void comics_player::sync_anim_with_sound(double shift, bool force, double position) {
    if (is_start_sync < 0.5 && !force) return;
    cur_frame += 1;
    // Only one unforced call in 30 goes on, which is once a second at the comic's rate; between
    // them the animation runs by itself.
    if (std::fmod(cur_frame, comic_fps) != 0 && !force) return;
    rt::Audio* a = game().service<rt::Audio>();
    const double pos = position >= 0 ? position : (a ? a->position(effect_sound) : 0);
    // A track that reports no time yet must not pull the animation back to its start.
    if (pos <= 0) return;
    const double i = max_frames * pos / std::max(sound_len, 0.001) + shift;
    if (i <= max_frames && pos <= sound_len) {
        if (rt::SkeletonSystem* sk = game().service<rt::SkeletonSystem>()) sk->frame_set(*this, i);
    } else {
        // Past the end of the track or the animation the regular matching stops, and the animation
        // runs out by itself; a forced call still works.
        is_start_sync = 0;
    }
}

void comics_player::on_step() {
    if (ended) return;
    elapsed_frames += 1;
    rt::Game& G = game();
    rt::Audio* a = G.service<rt::Audio>();
    // While effect_on is set, a silent effects track means the comic is over. Otherwise the end
    // comes from on_animation_end or from the subtitle count.
    if (globals_of(G).gameProgress.get("effect_on").truthy() && !(a && a->is_playing(effect_sound))) {
        end_comic();
        return;
    }
    sync_anim_with_sound();
}

void comics_player::on_draw() {
    if (skeleton < 0) return;
    if (rt::SkeletonSystem* sk = game().service<rt::SkeletonSystem>()) sk->draw(*this);
}

// The animation, on_step and the skip button can all arrive here, so `ended` lets the events and
// the room change happen once.
void comics_player::end_comic() {
    if (ended) return;
    ended = true;
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    // Makes the three lists at least as long as the number of levels and keeps what they hold.
    // With 5 entries and 8 levels, three are added: -1 for the stars, 0 for the others.
    for (const char* key : {"menu_levels_stars", "max_distance_track", "level_reply_rate"}) {
        if (!save.get(key).is_list()) save[key] = rt::Value::list();
        rt::ValueList& l = save[key].as_list();
        const double fill = std::string_view(key) == "menu_levels_stars" ? -1 : 0;
        while (static_cast<double>(l.size()) < g.levels_exists_n) l.emplace_back(fill);
    }
    // The instance is unbound before its skeleton is unloaded, and the -1 stops on_draw from using
    // it afterwards.
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>(); sk && skeleton >= 0) {
        sk->unbind(*this);
        sk->unload(skeleton);
        skeleton = -1;
    }
    send_event(G, "other", {"comics", comics_n_string, "skip", skip_counter});
    send_event(G, "other", {"comics", comics_n_string, "end"});
    // Rounded to the nearest 5 seconds: 43000 ms gives 8.6, then 9, then 45.
    const double spent = std::round((G.clock().now_ms() - start_view_time) / 1000 / 5) * 5;
    send_event(G, "other", {"comics", comics_n_string, "spend", spent});
    g.level_selected = comic_next_level(g.comics_n);
    // The first comic is marked as seen here; the others are marked in end_game_background::leave,
    // before they play.
    if (g.comics_n == 0) {
        save["show_comics"] = 1;
        save_setting(G);
    }
    g.now_restart_race = 0;
    // Back to the rate the game ran at before the comic, with its factor.
    set_room_speed(G, rate_before);
    room_goto_f(G, rm_race_2);
}

void comics_player::on_room_end() {
    // However the room is left, the game runs on at its own rate.
    if (!ended) set_room_speed(game(), rate_before);
    Super::on_room_end();
}

// --- drag band ------------------------------------------------------------------------------

void comics_drag_band::declare_fields(rt::Fields<comics_drag_band>& f) {
    f.add("shift_y", &comics_drag_band::shift_y);
    f.add("press_y", &comics_drag_band::press_y);
}

void comics_drag_band::on_touch_pressed() { press_y = mt_mouse_y; }

void comics_drag_band::on_gui_draw() {
    // Draws nothing: it is only the touch area. The shift eases every drawn frame.
    const double to = mt_devId_p != -1 ? mt_mouse_y - press_y : 0;
    // Follows a finger quickly and returns to 0 more slowly. A drag of 50 moves the shift to 30
    // and then 42; after release the next frame gives 33.6.
    shift_y += (to - shift_y) * (mt_devId_p != -1 ? 0.6 : 0.2);
}

// --- skip button and subtitles ---------------------------------------------------------------

void comics_skip_button::declare_fields(rt::Fields<comics_skip_button>& f) {
    f.add("last_text_array_len", &comics_skip_button::last_text_array_len);
    f.add("next_subtitle_text_index", &comics_skip_button::next_subtitle_text_index);
    f.add("next_subtitle_counter", &comics_skip_button::next_subtitle_counter);
    f.add("next_subtitle_counter_start", &comics_skip_button::next_subtitle_counter_start);
    f.add("next_subtitle_counter_prew", &comics_skip_button::next_subtitle_counter_prew);
}

void comics_skip_button::on_create() {
    Super::on_create();
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    mt_gui = true;
    draw_in_gui = true;
    sprite_index = sprite_named(G, "spr_skip_button_full");
    const int n = static_cast<int>(g.comics_n) + 1;
    const auto& pages = comic_pages(n);
    text_drawer* t = G.create<text_drawer>(g.view_width / 2, g.view_height - 55, depth - 1);
    t->outline_width = 5;
    t->symbol_height = t->renders_by_system(g.local) ? 20 : 15;
    t->max_width = 730;
    // The drawer stays invisible because on_gui_draw places and draws the text itself, whole or
    // cut to the band.
    t->visible = false;
    t->draw_in_gui = 1;
    t->upscale_text();
    if (!pages.empty()) {
        t->static_text = comic_page_text(G, n, pages[0]);
        last_text_array_len = static_cast<double>(pages[0].keys.size());
    }
    t->init_text();
    text_id = t;
    // Page 0 is already shown, so the next index is 1; shown_page() relies on this being one
    // ahead.
    next_subtitle_text_index = 1;
    // Page 0 lasts until page 1 starts, 713 frames in comic 1. The `prew` field keeps the frame of
    // the track at which the running count ends.
    const double first = pages.size() > 1 ? frames_at(pages[1].from) : 1;
    next_subtitle_counter = next_subtitle_counter_start = next_subtitle_counter_prew = first;
}

void comics_skip_button::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
    Super::on_destroy();
}

// Shows the next page and starts its count. When no page is left it ends the comic instead, so the
// count of the last page also closes the comic.
void comics_skip_button::next_frame_subtitle() {
    rt::Game& G = game();
    comics_player* p = player.get();
    const int n = static_cast<int>(globals_of(G).comics_n) + 1;
    const auto& pages = comic_pages(n);
    const auto k = static_cast<std::size_t>(next_subtitle_text_index);
    if (k >= pages.size()) {
        if (p) p->end_comic();
        return;
    }
    if (text_drawer* t = text_id.get()) {
        t->static_text = comic_page_text(G, n, pages[k]);
        // The system renderer's picture of the old page goes: it is only made when none exists.
        if (rt::Renderer* r = renderer_of(G); r && t->sprite_text >= 0) r->sprite_delete(t->sprite_text);
        t->sprite_text = -1;
        t->init_text(0);
    }
    last_text_array_len = static_cast<double>(pages[k].keys.size());
    next_subtitle_text_index += 1;
    // The last page has no successor, so it runs to the end of the sound plus 60 frames, two
    // seconds at the comic's rate.
    const double e = k + 1 < pages.size() ? frames_at(pages[k + 1].from)
                                         : frames_at(p ? p->sound_len : 0) + 60;
    // A page's count is its end less the end of the page before: 806 - 713 = 93 frames for page 1
    // of comic 1. It starts at 1 or more, because a count starting at 0 would step past the test
    // in on_step.
    next_subtitle_counter = next_subtitle_counter_start = std::max(1.0, e - next_subtitle_counter_prew);
    next_subtitle_counter_prew = e;
}

void comics_skip_button::on_step() {
    Super::on_step();
    next_subtitle_counter -= 1;
    if (text_drawer* t = text_id.get()) {
        // The text fades out over the last 60 frames of a page and fades in again after the turn,
        // moving a fifth of the way each step.
        const double to = next_subtitle_counter < 60 ? 0 : 1;
        t->alpha += (to - t->alpha) * 0.2;
    }
    // The exact test works because the counts are whole frames and fall by 1; after the comic ends
    // the count goes below 0 and does not fire again.
    if (next_subtitle_counter == 0) next_frame_subtitle();
}

void comics_skip_button::on_touch_released() {
    if (mt_over) skip();
}

// Jumps to the first page that starts later than the track's time. In comic 1 at 25 s that is
// 26.88 s: both tracks move there, elapsed_frames becomes 806 and the next page is shown.
void comics_skip_button::skip() {
    rt::Game& G = game();
    comics_player* p = player.get();
    if (!p || p->ended) return;
    const int n = p->comic_number();
    send_event(G, "other", {"comics", p->comics_n_string, "skip_frame", static_cast<double>(shown_page())});
    const double now = p->track_position();
    double next = -1;
    for (const comic_page& page : comic_pages(n))
        if (page.from > now) {
            next = page.from;
            break;
        }
    p->skip_counter += 1;
    // No later page means the last one is showing, so skipping it ends the comic.
    if (next < 0) {
        p->end_comic();
        p->destroy();
        return;
    }
    if (rt::Audio* a = G.service<rt::Audio>()) {
        a->set_position(p->effect_sound, next);
        a->set_position(p->voice_sound, next);
    }
    // The fallback clock moves too, or track_position() would give the old time whenever the
    // effects track is not playing.
    p->elapsed_frames = frames_at(next);
    // The new time is passed in, so the animation does not depend on what the track reports right
    // after the jump.
    p->sync_anim_with_sound(0, true, next);
    next_frame_subtitle();
}

void comics_skip_button::on_gui_draw() {
    rt::Game& G = game();
    standard_draw();
    text_drawer* t = text_id.get();
    if (!t) return;
    const game_globals& g = globals_of(G);
    const double bottom = g.view_height;
    const int n = static_cast<int>(g.comics_n) + 1;
    const auto& pages = comic_pages(n);
    const int shown = shown_page();
    const bool long_page = shown >= 0 && static_cast<std::size_t>(shown) < pages.size() &&
                           comic_page_is_long(pages[static_cast<std::size_t>(shown)]);
    if (!long_page) {
        // A page of many lines is lifted until its last line clears the frame.
        const double below = (t->surface_height - t->draw_shift_y) * t->scale * t->draw_scale * t->scale_h;
        // With bottom at 576, text reaching 30 below its anchor stays at 521, while text reaching
        // 60 below is lifted to 503.
        t->y = std::min(bottom - 55, bottom - frame_border - below);
        t->draw_generated_text();
        return;
    }
    const double h = t->surface_height / 1.6;
    const double shift = scroll_inst ? scroll_inst->shift_y : 0;
    // As the count falls from full to 0 the text moves up by h in all, from h / 2 below its middle
    // place to h / 2 above it; the finger's shift is added on top.
    t->y = shift + (bottom - 55) + h * (next_subtitle_counter / std::max(1.0, next_subtitle_counter_start)) - h / 2;
    draw_caption_band(*t, bottom - 90, bottom - 20);
}

// --- room -----------------------------------------------------------------------------------

void comics_room_init(rt::Game& game) {
    setup_view(game);
    game_globals& g = globals_of(game);
    // Read before the comic's rate replaces it; the player gives it back when the comic ends or
    // the room is left.
    const double before = game.room_speed();
    set_room_speed(game, comic_fps);
    const int n = static_cast<int>(g.comics_n) + 1;
    send_event(game, "other", {"comics", std::to_string(n), "start"});
    auto* p = game.create<comics_player>(512, 287.5, -50);
    p->rate_before = before;
    auto* band = game.create<comics_drag_band>(g.view_width / 2, g.view_height - 55, -999);
    band->mt_gui = true;
    band->draw_in_gui = true;
    band->global_released = true;
    band->sprite_index = sprite_named(game, "spr_white_box_center");
    band->image_xscale = 73;
    band->image_yscale = 7;
    // The sprite and its scale set the size of the touch area; on_gui_draw of the band draws none
    // of it.
    band->image_alpha = 0.5;
    auto* skip = game.create<comics_skip_button>(g.view_width - 70, g.view_height - 50, -1000);
    skip->player = p;
    skip->scroll_inst = band;
}
