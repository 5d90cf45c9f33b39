/*
 * Turns script events and SDL events into one picture of touches, keys, wheel and window state for
 * the current frame. Both sources go through apply, which writes the event to the record, if one
 * is open, before changing the state. frame_start clears what lasted one frame, replays the
 * script, polls SDL and then derives the room positions. key_events hands the collected presses
 * and releases to the instances, so it has to run after frame_start in the same frame.
 */
#include "runtime/input/input.h"

#include "runtime/gfx/graphics.h"
#include "runtime/kernel/game.h"

#include <SDL.h>

#include <algorithm>

namespace rt {

Input::Input(InputDef def) : def_(def) {
    // Fingers are fingers: no copies of them as mouse events, and no mouse as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With the button trapped, Android's back press arrives as an SDL key event, which
    // vk::from_sdl maps to backspace.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

Input::~Input() {
    if (record_) std::fclose(record_);
}

// Parses into a local script, so a file that fails to read leaves the current script and its
// position untouched.
std::string Input::load_script(const std::string& path) {
    InputScript s;
    std::string err = read_input_script(path, s);
    if (err.empty()) set_script(std::move(s));
    return err;
}

// frame_start walks the events with a single cursor and never goes back, so they must be sorted by
// frame; an event placed after one of a later frame is skipped.
void Input::set_script(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
}

// An open record is closed first, as only one file is written at a time. If the new one cannot be
// opened, record_ is null and apply writes nothing.
std::string Input::record_to(const std::string& path) {
    if (record_) std::fclose(record_);
    record_ = std::fopen(path.c_str(), "w");
    if (!record_) return "cannot write the input record " + path;
    record_path_ = path;
    record_error_.clear();
    std::fputs("# input recorded from a live session\n", record_);
    return {};
}

// The error flag has to be read before fclose, which ends the stream's life. fclose also flushes
// what is still buffered, so it can fail by itself. An error already noted by frame_start is kept,
// and a second call returns the same answer without closing again.
std::string Input::close_record() {
    if (record_) {
        const bool failed = std::ferror(record_) != 0;
        if ((std::fclose(record_) != 0 || failed) && record_error_.empty())
            record_error_ = "cannot write the input record " + record_path_ + " (disk full?)";
        record_ = nullptr;
    }
    return record_error_;
}

// An index out of range yields a shared idle device, so callers may ask for any number without a
// check.
const TouchDevice& Input::device(int i) const {
    static const TouchDevice none{};
    return i >= 0 && i < touch_devices ? dev_[static_cast<std::size_t>(i)] : none;
}

// The keyboard reports left and right modifiers apart; the plain shift, control and alt codes are
// answered here by asking for both sides.
bool Input::key_down(int key) const {
    if (key == vk::shift) return key_down(vk::lshift) || key_down(vk::rshift);
    if (key == vk::control) return key_down(vk::lcontrol) || key_down(vk::rcontrol);
    if (key == vk::alt) return key_down(vk::lalt) || key_down(vk::ralt);
    return key > 0 && key < vk::key_count && down_[static_cast<std::size_t>(key)];
}

// Pressing the right shift while the left is held still counts as a press of shift.
bool Input::key_pressed(int key) const {
    if (key == vk::shift) return key_pressed(vk::lshift) || key_pressed(vk::rshift);
    if (key == vk::control) return key_pressed(vk::lcontrol) || key_pressed(vk::rcontrol);
    if (key == vk::alt) return key_pressed(vk::lalt) || key_pressed(vk::ralt);
    return key > 0 && key < vk::key_count && pressed_[static_cast<std::size_t>(key)];
}

// Letting go of one shift reports a release of shift even while the other keeps key_down true.
bool Input::key_released(int key) const {
    if (key == vk::shift) return key_released(vk::lshift) || key_released(vk::rshift);
    if (key == vk::control) return key_released(vk::lcontrol) || key_released(vk::rcontrol);
    if (key == vk::alt) return key_released(vk::lalt) || key_released(vk::ralt);
    return key > 0 && key < vk::key_count && released_[static_cast<std::size_t>(key)];
}

// With down_ cleared, the key-up that follows makes no release, and the next key-down counts as a
// new press.
void Input::key_clear(int key) {
    if (key <= 0 || key >= vk::key_count) return;
    const auto k = static_cast<std::size_t>(key);
    down_[k] = pressed_[k] = released_[k] = 0;
}

// Works only before key_events has reached this key, since that is where the flag is read.
void Input::key_clear_press(int key) {
    if (key > 0 && key < vk::key_count) pressed_[static_cast<std::size_t>(key)] = 0;
}

bool Input::any_key_down() const {
    return std::any_of(down_.begin(), down_.end(), [](std::uint8_t d) { return d != 0; });
}

// The arguments are left as they were when it returns false.
bool Input::resized(double& width, double& height) const {
    if (!resized_) return false;
    width = resize_w_;
    height = resize_h_;
    return true;
}

// The position stays. The button's later up event reports no release, because apply sets released
// only on a device that is down.
void Input::mouse_clear() {
    TouchDevice& d = dev_[0];
    d.down = d.pressed = d.released = false;
    was_down_[0] = false;
}

// Keeps edges apart from the held state: a key tapped within one frame ends with pressed and
// released both set and down clear.
void Input::set_key(int key, bool down) {
    // apply has already recorded the event, so the file holds the original escape and a replay
    // maps it again by its own InputDef.
    if (def_.escape_is_back && key == vk::escape) key = vk::backspace;
    if (key <= 0 || key >= vk::key_count) return;
    const auto k = static_cast<std::size_t>(key);
    if (down && !down_[k]) pressed_[k] = 1;  // key repeat is not a new press
    // A key-up without a known press, such as one after key_clear, is no release.
    if (!down && down_[k]) released_[k] = 1;
    down_[k] = down;
}

void Input::apply(Game& game, const InputEvent& ev) {
    InputEvent e = ev;
    // The event's own frame number is replaced by the current one, so the recorded line names the
    // frame in which the event took effect.
    e.frame = game.current_frame();
    const bool key = e.kind == InputEvent::Kind::key || e.kind == InputEvent::Kind::keyup;
    if (record_ && (record_keys_ || !key)) std::fprintf(record_, "%s\n", format_input_event(e).c_str());
    switch (e.kind) {
        case InputEvent::Kind::down:
        case InputEvent::Kind::move:
        case InputEvent::Kind::up: {
            if (e.device < 0 || e.device >= touch_devices) return;
            TouchDevice& d = dev_[static_cast<std::size_t>(e.device)];
            d.gui_x = e.x;
            d.gui_y = e.y;
            if (e.kind == InputEvent::Kind::down) {
                // A second down on a held device moves it but is not a new press.
                if (!d.down) d.pressed = true;
                d.down = true;
            } else if (e.kind == InputEvent::Kind::up) {
                if (d.down) d.released = true;
                d.down = false;
            }
            break;
        }
        case InputEvent::Kind::key: set_key(e.key, true); break;
        case InputEvent::Kind::keyup: set_key(e.key, false); break;
        // For the wheel, device carries the signed step, and several steps in one frame add up.
        case InputEvent::Kind::wheel: wheel_ += e.device; break;
        case InputEvent::Kind::resize:
            resized_ = true;
            resize_w_ = e.x;
            resize_h_ = e.y;
            break;
        case InputEvent::Kind::focus:
            // Only the change from focused to unfocused raises the flag. Focus regained within the
            // same frame leaves focus_lost_ set with focused_ true again.
            if (focused_ && e.device == 0) focus_lost_ = true;
            focused_ = e.device != 0;
            break;
    }
}

// Looks for the finger's existing slot first, so a finger keeps its device from down to up.
// Without claim an unknown finger gets -1.
int Input::finger_device(std::int64_t finger, bool claim) {
    for (int i = 0; i < touch_devices; ++i)
        if (finger_[static_cast<std::size_t>(i)] == finger) return i;
    if (!claim) return -1;
    // A slot must have no finger and its device must not be held: while the mouse button holds
    // device 0, the first finger gets device 1.
    for (int i = 0; i < touch_devices; ++i)
        if (finger_[static_cast<std::size_t>(i)] < 0 && !dev_[static_cast<std::size_t>(i)].down) {
            finger_[static_cast<std::size_t>(i)] = finger;
            return i;
        }
    return -1;  // a fifth finger is ignored
}

void Input::poll_sdl(Game& game) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    Graphics* gfx = game.service<Graphics>();
    int ww = 1, wh = 1;
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GetWindowSize(w, &ww, &wh);
    // The GUI size is preferred, then the view's, and without graphics the window's own, which
    // leaves coordinates unscaled.
    const double gw = gfx && gfx->gui_width() > 0 ? gfx->gui_width() : gfx ? gfx->view().width : ww;
    const double gh = gfx && gfx->gui_height() > 0 ? gfx->gui_height() : gfx ? gfx->view().height : wh;
    // In a window 1280 wide with a GUI 640 wide, x = 320 becomes 160. The max keeps a window of
    // zero size from dividing by zero.
    auto gui = [&](double wx, double wy, InputEvent& e) {
        e.x = wx * gw / std::max(1, ww);
        e.y = wy * gh / std::max(1, wh);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT: game.quit(); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        e.kind = InputEvent::Kind::resize;
                        e.x = ev.window.data1;
                        e.y = ev.window.data2;
                        apply(game, e);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: {
                        // Minimising or restoring can send several of these events; they fold into
                        // one yes or no that is compared with focused_.
                        const bool back = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                          ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                                          ev.window.event == SDL_WINDOWEVENT_SHOWN;
                        if (back == focused_) break;  // the same news twice is not worth a line
                        e.kind = InputEvent::Kind::focus;
                        e.device = back ? 1 : 0;
                        apply(game, e);
                        break;
                    }
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.repeat) break;
                e.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::key : InputEvent::Kind::keyup;
                e.key = vk::from_sdl(ev.key.keysym.sym);
                // Keys without a code are dropped before apply, so they reach neither the state
                // nor the record.
                if (e.key != vk::nokey) apply(game, e);
                break;
            case SDL_TEXTINPUT: text_ += ev.text.text; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::down : InputEvent::Kind::up;
                e.device = 0;
                gui(ev.button.x, ev.button.y, e);
                apply(game, e);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                e.kind = InputEvent::Kind::move;
                e.device = 0;
                gui(ev.motion.x, ev.motion.y, e);
                apply(game, e);
                break;
            case SDL_MOUSEWHEEL:
                e.kind = InputEvent::Kind::wheel;
                // Only the direction is kept: an SDL event of three notches counts as one step.
                e.device = ev.wheel.y > 0 ? 1 : ev.wheel.y < 0 ? -1 : 0;
                if (e.device) apply(game, e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a finger going down may claim a device; motion or release of an ignored
                // finger finds none and is dropped.
                const int d = finger_device(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (d < 0) break;
                e.kind = ev.type == SDL_FINGERDOWN ? InputEvent::Kind::down
                         : ev.type == SDL_FINGERUP ? InputEvent::Kind::up : InputEvent::Kind::move;
                e.device = d;
                // SDL gives finger positions as fractions of the window, so they scale by the GUI
                // size alone.
                e.x = ev.tfinger.x * gw;
                e.y = ev.tfinger.y * gh;
                apply(game, e);
                // Freed once the up event is applied, so another finger landing later in this same
                // poll can take the device, which then shows released and pressed together.
                if (ev.type == SDL_FINGERUP) finger_[static_cast<std::size_t>(d)] = -1;
                break;
            }
            default: break;
        }
    }
}

// The clearing must come first, because the script and the poll below set the same fields for the
// new frame. Held keys and touches carry over.
void Input::frame_start(Game& game) {
    for (std::size_t i = 0; i < touch_devices; ++i) dev_[i].pressed = dev_[i].released = false;
    pressed_.fill(0);
    released_.fill(0);
    wheel_ = 0;
    text_.clear();
    resized_ = false;
    focus_lost_ = false;
    const std::uint64_t frame = game.current_frame();
    while (next_ < script_.events.size() && script_.events[next_].frame < frame) ++next_;  // late: skipped
    while (next_ < script_.events.size() && script_.events[next_].frame == frame) apply(game, script_.events[next_++]);
    // Live events come after the script's, so where both move one device in a frame, the live
    // position stands.
    if (def_.poll_sdl) poll_sdl(game);
    Graphics* gfx = game.service<Graphics>();
    // Done every frame and not just on movement, because a resting finger's room position changes
    // when the camera moves.
    for (TouchDevice& d : dev_) {
        if (gfx) gfx->gui_to_room(d.gui_x, d.gui_y, d.room_x, d.room_y);
        else { d.room_x = d.gui_x; d.room_y = d.gui_y; }
    }
    // Flushing each frame brings a write error to light in the frame where it happens. Once
    // record_ is null, apply stops writing, and close_record later returns the message stored
    // here.
    if (record_ && (std::fflush(record_) != 0 || std::ferror(record_))) {
        // A record with holes would replay as a different session: stop it and say so.
        game.log().error("input record: write failed (disk full?); recording stopped at frame " +
                         std::to_string(frame));
        record_error_ = "cannot write the input record " + record_path_ + " (disk full?); it stops at frame " +
                        std::to_string(frame);
        std::fclose(record_);
        record_ = nullptr;
    }
}

// Goes by key code, not by the order of typing, with a key's press ahead of its release. It reads
// the arrays directly, so a left shift arrives as lshift and not as the plain shift code.
void Input::key_events(Game& game) {
    for (int k = 1; k < vk::key_count; ++k) {
        if (pressed_[static_cast<std::size_t>(k)]) game.each([k](Instance& i) { i.on_key_press(k); });
        if (released_[static_cast<std::size_t>(k)]) game.each([k](Instance& i) { i.on_key_release(k); });
    }
}

}  // namespace rt
