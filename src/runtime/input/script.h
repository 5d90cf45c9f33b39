// Input files: scripted touches and keys by frame, the format --input reads and --record
// writes. One event a line; '#' starts a comment:
//   FRAME down DEVICE X Y     FRAME move DEVICE X Y     FRAME up DEVICE X Y
//   FRAME key KEY             FRAME keyup KEY          FRAME resize WIDTH HEIGHT
//   FRAME focus 0|1           (the window lost the player's attention, or has it back)
// DEVICE is a touch device 0..3, X Y are GUI coordinates, KEY an SDL key name ("A", "Space",
// "Left Shift", "Backspace"). An event applies at the start of frame FRAME (the first is 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct InputEvent {
    enum class Kind { down, move, up, key, keyup, wheel, resize, focus };
    std::uint64_t frame = 1;
    Kind kind = Kind::down;
    int device = 0;    // touch device, the wheel's steps (+ up, - down), or focus 0/1
    double x = 0, y = 0;  // GUI point, or the window's new size
    int key = 0;       // our key code
};

// The last frame a run can reach (--frames takes no more).
inline constexpr std::uint64_t max_input_frame = 9223372036854775807ull;

struct InputScript {
    std::vector<InputEvent> events;  // sorted by frame, stable
};

// Parses an input file's text; errors name the line.
std::string parse_input_script(const std::string& text, InputScript& out);
std::string read_input_script(const std::string& path, InputScript& out);
std::string format_input_event(const InputEvent& e);

}  // namespace rt
