// Input: four touch devices (the desktop mouse is device 0; fingers take the free devices),
// the keyboard and the mouse wheel, read once per frame. Events come from SDL in a live run
// and from an input file (--input); a live session can be written in the same format
// (--record) and replayed headless.
#pragma once

#include "runtime/input/keys.h"
#include "runtime/input/script.h"
#include "runtime/kernel/system.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rt {

inline constexpr int touch_devices = 4;

struct TouchDevice {
    bool down = false;      // held
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    double gui_x = 0, gui_y = 0;
    double room_x = 0, room_y = 0;  // through camera 0
};

struct InputDef {
    bool poll_sdl = true;       // read SDL's events (off in headless runs and tests)
    bool escape_is_back = false;  // Escape arrives as the back key (the desktop's back button)
};

class Input : public System {
public:
    explicit Input(InputDef def = {});
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Replays this file's events; the error names the line.
    std::string load_script(const std::string& path);
    void set_script(InputScript script);
    // Writes every event applied from now on to `path`.
    std::string record_to(const std::string& path);
    // Ends the record; what failed while it was written (empty when all of it is on disk).
    std::string close_record();

    const TouchDevice& device(int i) const;
    bool key_down(int key) const;
    bool key_pressed(int key) const;
    bool key_released(int key) const;
    // Forgets one key's state until it is pressed again.
    void key_clear(int key);
    // Drops this frame's press of a key: no press event, but it stays down and its release
    // comes as usual.
    void key_clear_press(int key);
    bool any_key_down() const;
    int wheel() const { return wheel_; }  // + up, - down, this frame
    // Text typed this frame (SDL's text input: the desktop keyboard's layout, the phones'
    // on-screen keyboard), UTF-8.
    const std::string& typed_text() const { return text_; }
    // While set, key events are not written to the record: a secret is being typed.
    void set_record_keys(bool on) { record_keys_ = on; }
    // The window's new size when it was resized this frame (the last size if several).
    bool resized(double& width, double& height) const;
    // Forgets the mouse button (device 0) for this frame.
    void mouse_clear();
    // The window was minimised, hidden or lost the keyboard focus this frame; and whether it
    // has the player's attention now (it starts with it).
    bool focus_lost() const { return focus_lost_; }
    bool focused() const { return focused_; }

    // Applies one event now (tests; the SDL poll and the script go through here too).
    void apply(Game& game, const InputEvent& e);

    void frame_start(Game& game) override;
    void key_events(Game& game) override;

private:
    void poll_sdl(Game& game);
    void set_key(int key, bool down);
    int finger_device(std::int64_t finger, bool claim);

    InputDef def_;
    std::array<TouchDevice, touch_devices> dev_{};
    std::array<bool, touch_devices> was_down_{};
    std::array<std::int64_t, touch_devices> finger_{-1, -1, -1, -1};
    std::array<std::uint8_t, vk::key_count> down_{}, pressed_{}, released_{};
    int wheel_ = 0;
    std::string text_;
    bool record_keys_ = true;
    bool resized_ = false;
    bool focus_lost_ = false, focused_ = true;
    double resize_w_ = 0, resize_h_ = 0;
    InputScript script_;
    std::size_t next_ = 0;
    std::FILE* record_ = nullptr;
    std::string record_path_, record_error_;
    std::uint64_t frame_ = 0;
};

}  // namespace rt
