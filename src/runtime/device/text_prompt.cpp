/*
 * Runs a text-entry dialog drawn inside the game and reports its result as an asynchronous dialog
 * event. open() returns an id, frame_start feeds keyboard and touch input to the open prompt, and
 * confirm or cancel ends in close(), which queues a reply with that id. Key recording is off while
 * a secret is being entered, and close() turns it on again.
 */
#include "runtime/device/text_prompt.h"

#include "runtime/gfx/graphics.h"
#include "runtime/input/input.h"
#include "runtime/kernel/game.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace rt {

namespace {

// Counted in bytes of UTF-8, not in characters.
constexpr std::size_t max_length = 64;

bool video_up() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// A character from a key of the desktop keyboard, 0 for keys that type nothing.
char key_char(int key, bool shift, PromptKind kind) {
    if (key >= '0' && key <= '9') return static_cast<char>(key);
    if (key >= vk::numpad0 && key <= vk::numpad0 + 9) return static_cast<char>('0' + key - vk::numpad0);
    // A number prompt takes digits and the keypad minus; returning here keeps letters and spaces
    // out.
    if (kind == PromptKind::number) return key == vk::subtract ? '-' : 0;
    if (key >= 'A' && key <= 'Z') return static_cast<char>(shift ? key : key - 'A' + 'a');
    if (key == vk::space) return ' ';
    return 0;
}

}  // namespace

TextPrompt::~TextPrompt() {
    if (is_open() && video_up()) SDL_StopTextInput();
}

int TextPrompt::open(std::string_view caption, std::string_view default_text, PromptKind kind) {
    // The earlier prompt is cancelled first, so its id still gets a reply.
    if (is_open()) close(0);
    open_id_ = next_id_++;
    kind_ = kind;
    caption_.assign(caption);
    text_.clear();
    // The default text passes the same filter as typed text, so kind_ must be set and text_
    // emptied before this. For a number, "12a" becomes "12".
    type(default_text);
    if (Input* in = game_.service<Input>()) in->set_record_keys(kind_ != PromptKind::secret);
    if (video_up()) SDL_StartTextInput();  // the on-screen keyboard on the phones
    return open_id_;
}

// Stays true for the rest of the frame in which the prompt closed, so the press that closed it can
// still be kept from the game.
bool TextPrompt::holds_input() const { return is_open() || (closed_frame_ != 0 && closed_frame_ == game_.current_frame()); }

std::string TextPrompt::shown_text() const {
    if (kind_ != PromptKind::secret) return text_;
    std::string dots;
    // Skips UTF-8 continuation bytes, so a two-byte letter shows one star.
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) dots += "*";
    return dots;
}

void TextPrompt::type(std::string_view utf8) {
    for (char c : utf8) {
        if (text_.size() >= max_length) return;
        if (static_cast<unsigned char>(c) < 0x20) continue;  // no control characters
        // A minus is accepted only as the first character: "-5-2" becomes "-52".
        if (kind_ == PromptKind::number && !(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && text_.empty())))
            continue;
        text_ += c;
    }
}

void TextPrompt::erase_last() {
    // Removes bytes from the end up to and including a lead byte: after "a" and a two-byte letter,
    // two bytes go and "a" remains.
    while (!text_.empty()) {
        const unsigned char c = static_cast<unsigned char>(text_.back());
        text_.pop_back();
        if ((c & 0xC0) != 0x80) break;  // a whole UTF-8 character
    }
}

void TextPrompt::confirm() {
    if (is_open()) close(1);
}

void TextPrompt::cancel() {
    if (is_open()) close(0);
}

void TextPrompt::close(int status) {
    // The reply is built first because the id and the text are wiped below.
    Value reply = Value::map();
    ValueMap& m = reply.as_map();
    m.set("id", static_cast<double>(open_id_));
    m.set("status", static_cast<double>(status));
    // A number prompt answers with a number, 0 when cancelled or left empty, so status is what
    // tells a cancel from an entered 0.
    if (kind_ == PromptKind::number) m.set("result", status && !text_.empty() ? std::strtod(text_.c_str(), nullptr) : 0.0);
    else m.set("result", status ? text_ : std::string());
    // The secret leaves only in the reply; nothing of it stays here.
    std::fill(text_.begin(), text_.end(), '\0');
    text_.clear();
    open_id_ = -1;
    closed_frame_ = game_.current_frame();
    if (Input* in = game_.service<Input>()) in->set_record_keys(true);
    if (video_up()) SDL_StopTextInput();
    // Held for a frame: frame_start pumps replies before it reads keys, so a prompt closed there
    // is answered in the next frame.
    replies_.post(game_, AsyncKind::dialog, std::move(reply), 1);
}

TextPrompt::Layout TextPrompt::layout(double gw, double gh) {
    Layout l;
    // On a 1280 by 720 screen the panel spans 320..960 by 245..475. On one 400 wide it shrinks to
    // 360, leaving 20 at each side.
    const double w = std::min(640.0, gw - 40), h = 230;
    l.panel = {(gw - w) / 2, (gh - h) / 2, (gw + w) / 2, (gh + h) / 2};
    l.field = {l.panel.x1 + 30, l.panel.y1 + 70, l.panel.x2 - 30, l.panel.y1 + 130};
    const double bw = 180, by = l.panel.y2 - 80;
    l.ok = {gw / 2 + 20, by, gw / 2 + 20 + bw, by + 56};
    l.cancel = {gw / 2 - 20 - bw, by, gw / 2 - 20, by + 56};
    return l;
}

TextPrompt::Layout TextPrompt::layout() const {
    const Graphics* gfx = game_.service<Graphics>();
    // Without graphics, or before it has a size, 1280 by 720 is assumed, so the buttons still have
    // places.
    const double gw = gfx && gfx->gui_width() > 0 ? gfx->gui_width() : 1280;
    const double gh = gfx && gfx->gui_height() > 0 ? gfx->gui_height() : 720;
    return layout(gw, gh);
}

void TextPrompt::take_keys(Game& game) {
    Input* in = game.service<Input>();
    if (!in) return;
    if (!in->typed_text().empty()) type(in->typed_text());
    const bool shift = in->key_down(vk::shift);
    // Stops as soon as a key closes the prompt, so later keys in the scan neither act on it nor
    // lose their press.
    for (int k = 1; k < vk::key_count && is_open(); ++k) {
        if (!in->key_pressed(k)) continue;
        if (k == vk::enter) confirm();
        else if (k == vk::escape) cancel();
        else if (k == vk::backspace) erase_last();
        // Keys type only when SDL's text input did not (it types the same press itself).
        else if (in->typed_text().empty())
            if (const char c = key_char(k, shift, kind_)) type(std::string_view(&c, 1));
        // Also reached for the key that closed the prompt; clearing the press keeps later readers
        // in this frame from acting on it.
        in->key_clear_press(k);
    }
    if (!is_open()) return;
    for (int d = 0; d < touch_devices; ++d) {
        const TouchDevice& t = in->device(d);
        if (!t.pressed) continue;
        const Layout l = layout();
        if (l.ok.holds(t.gui_x, t.gui_y)) confirm();
        else if (l.cancel.holds(t.gui_x, t.gui_y)) cancel();
        // Only the first pressed device counts; a press outside both buttons does nothing.
        break;
    }
}

void TextPrompt::frame_start(Game& game) {
    // Runs with no prompt open too, since a reply falls due after its prompt has closed.
    replies_.pump(game);
    if (is_open()) take_keys(game);
}

TextPrompt& text_prompt(Game& game) {
    // The first call attaches the service; later calls get the same one.
    if (TextPrompt* p = game.service<TextPrompt>()) return *p;
    return game.attach(std::make_unique<TextPrompt>(game));
}

}  // namespace rt
