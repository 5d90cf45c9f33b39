// Key codes as the game uses them (the desktop's virtual key numbers: letters are their
// capitals, digits their characters, 8 is Backspace, the device back key).
#pragma once

#include <string>
#include <string_view>

namespace rt::vk {

inline constexpr int nokey = 0;
inline constexpr int backspace = 8;  // also the phone's back key
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int shift = 16;
inline constexpr int control = 17;
inline constexpr int alt = 18;
inline constexpr int pause = 19;
inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int pageup = 33;
inline constexpr int pagedown = 34;
inline constexpr int end = 35;
inline constexpr int home = 36;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int insert = 45;
inline constexpr int delete_ = 46;
inline constexpr int numpad0 = 96;  // numpad 0..9 are 96..105
inline constexpr int multiply = 106;
inline constexpr int add = 107;
inline constexpr int subtract = 109;
inline constexpr int decimal = 110;
inline constexpr int divide = 111;
inline constexpr int f1 = 112;  // F1..F12 are 112..123
inline constexpr int lshift = 160;
inline constexpr int rshift = 161;
inline constexpr int lcontrol = 162;
inline constexpr int rcontrol = 163;
inline constexpr int lalt = 164;
inline constexpr int ralt = 165;
inline constexpr int key_count = 256;

// SDL key codes to ours and back; nokey when the key has no code of ours.
int from_sdl(int sdl_keycode);
int to_sdl(int key);
// SDL key names ("A", "Space", "Left Shift", "Backspace"), as input files write them.
int from_name(std::string_view name);
std::string name_of(int key);

}  // namespace rt::vk
