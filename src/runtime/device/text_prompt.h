// TextPrompt: the modal text and number prompts. One prompt is open at a time; the game draws
// it (its boxes are given here in GUI coordinates) and the prompt takes the keyboard (the
// desktop's keys, or SDL's text input, which is the phones' on-screen keyboard) and taps on
// its two buttons. While it is open no key press and no touch reach the game. Its answer
// comes as a dialog reply {"id", "status" (1 OK, 0 cancelled), "result"}: the text, or for a
// number prompt the number.
#pragma once

#include "runtime/device/replies.h"
#include "runtime/kernel/system.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class Game;

enum class PromptKind { text, number, secret };  // secret: shown as dots, never recorded

struct PromptBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool holds(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

class TextPrompt : public System {
public:
    explicit TextPrompt(Game& game) : game_(game) {}
    ~TextPrompt() override;

    // Opens a prompt and answers its id. A prompt still open is closed as cancelled first.
    int open(std::string_view caption, std::string_view default_text, PromptKind kind);
    bool is_open() const { return open_id_ >= 0; }
    // Open, or closed this frame: the frame's touches were the prompt's.
    bool holds_input() const;
    PromptKind kind() const { return kind_; }
    const std::string& caption() const { return caption_; }
    // What the field shows: the text, or a dot per character of a secret.
    std::string shown_text() const;

    void type(std::string_view utf8);
    void erase_last();
    void confirm();
    void cancel();

    // The layout over a GUI of this size: the panel, the field, the OK and Cancel buttons.
    struct Layout {
        PromptBox panel, field, ok, cancel;
    };
    static Layout layout(double gui_width, double gui_height);
    Layout layout() const;

    void frame_start(Game& game) override;

private:
    void close(int status);
    void take_keys(Game& game);

    Game& game_;
    DelayedReplies replies_;
    int next_id_ = 1;
    int open_id_ = -1;
    std::uint64_t closed_frame_ = 0;
    PromptKind kind_ = PromptKind::text;
    std::string caption_;
    std::string text_;
};

// The game's prompt service, attached on first use (after the input, so that it sees each
// frame's keys and touches before the game does).
TextPrompt& text_prompt(Game& game);

}  // namespace rt
