// The story comics of room 4: an animated skeleton picture played with a voice track and an
// effects track, subtitles shown page by page at fixed times, a skip button that jumps to the
// next page, and the routing into the garage of the next level when the comic ends.
#pragma once

#include "core/castomize_button.h"
#include "core/castomize_decoration.h"
#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/ref.h"

#include <string>
#include <vector>

class text_drawer;

// One page of a comic: the track time it shows from (seconds) and its text keys.
struct comic_page {
    double from = 0;
    std::vector<std::string> keys;
};
// The pages of comic n (1..4); empty for another number.
const std::vector<comic_page>& comic_pages(int n);
// A page of more than four keys is laid out one key a line and scrolls.
bool comic_page_is_long(const comic_page& p);
// The page's text in the current language, each key followed by its separator.
std::string comic_page_text(rt::Game& game, int n, const comic_page& p);
// The level whose garage follows comic index `comics_n` (0..3).
double comic_next_level(double comics_n);

class comics_player : public castomize_decoration {
    RT_OBJECT(comics_player, castomize_decoration)
public:
    double skip_counter = 0;
    std::string comics_n_string;
    double start_view_time = 0;
    rt::VoiceId voice_sound, effect_sound;
    double cur_frame = 0;
    double max_frames = 0;
    double sound_len = 0;
    double is_start_sync = 0;
    // Track time kept by the frames, for when no effects track plays.
    double elapsed_frames = 0;
    double rate_before = 60;  // the frame rate the comic room replaced
    int skeleton = -1;
    bool ended = false;

    static void declare_fields(rt::Fields<comics_player>& f);

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_animation_end() override { end_comic(); }
    void on_room_end() override;

    void sync_anim_with_sound_len();
    void sync_anim_with_sound(double shift = 0, bool force = false, double position = -1);
    // The effects track's time, or the frames' when it does not play.
    double track_position() const;
    void end_comic();
    int comic_number() const;
};

// The band over the subtitles that a finger drags to scroll a long page by hand.
class comics_drag_band : public castomize_button {
    RT_OBJECT(comics_drag_band, castomize_button)
public:
    double shift_y = 0;
    double press_y = 0;
    static void declare_fields(rt::Fields<comics_drag_band>& f);
    void on_touch_pressed() override;
    void on_gui_draw() override;
};

class comics_skip_button : public castomize_button {
    RT_OBJECT(comics_skip_button, castomize_button)
public:
    double last_text_array_len = 0;
    double next_subtitle_text_index = 0;
    double next_subtitle_counter = 0;
    double next_subtitle_counter_start = 1;
    double next_subtitle_counter_prew = 0;
    rt::Ref<text_drawer> text_id;
    rt::Ref<comics_drag_band> scroll_inst;
    rt::Ref<comics_player> player;

    static void declare_fields(rt::Fields<comics_skip_button>& f);

    void on_create() override;
    void on_step() override;
    void on_destroy() override;
    void on_touch_released() override;
    void on_gui_draw() override;

    void next_frame_subtitle();
    void skip();
    // The page now shown (0-based).
    int shown_page() const { return static_cast<int>(next_subtitle_text_index) - 1; }
};

// The creation code of the comics room.
void comics_room_init(rt::Game& game);
