/*
 * Translates between the runtime's key codes and SDL's keycodes, and through SDL's key names to
 * and from text. Contiguous ranges are mapped by offset and the rest by a switch. The two
 * directions are not exact inverses, since several keys can share one code.
 */
#include "runtime/input/keys.h"

#include <SDL.h>

namespace rt::vk {

// Letters come out as upper-case ASCII: SDL's 'a' gives 'A'. A key found in neither the ranges nor
// the switch gives nokey, which Input's SDL poll discards.
int from_sdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return f1 + (k - SDLK_F1);
    // Keypad 3 becomes numpad0 + 3. SDL places keypad 0 after 9, so it cannot join this range and
    // has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return numpad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        // Android's back button shares the backspace code, and to_sdl turns that code into the
        // backspace key alone.
        case SDLK_BACKSPACE: case SDLK_AC_BACK: return backspace;
        case SDLK_TAB: return tab;
        case SDLK_RETURN: case SDLK_KP_ENTER: return enter;
        case SDLK_PAUSE: return pause;
        case SDLK_ESCAPE: return escape;
        case SDLK_SPACE: return space;
        case SDLK_PAGEUP: return pageup;
        case SDLK_PAGEDOWN: return pagedown;
        case SDLK_END: return end;
        case SDLK_HOME: return home;
        case SDLK_LEFT: return left;
        case SDLK_UP: return up;
        case SDLK_RIGHT: return right;
        case SDLK_DOWN: return down;
        case SDLK_INSERT: return insert;
        case SDLK_DELETE: return delete_;
        case SDLK_KP_0: return numpad0;
        case SDLK_KP_MULTIPLY: return multiply;
        case SDLK_KP_PLUS: return add;
        case SDLK_KP_MINUS: return subtract;
        case SDLK_KP_PERIOD: return decimal;
        case SDLK_KP_DIVIDE: return divide;
        case SDLK_LSHIFT: return lshift;
        case SDLK_RSHIFT: return rshift;
        case SDLK_LCTRL: return lcontrol;
        case SDLK_RCTRL: return rcontrol;
        case SDLK_LALT: return lalt;
        case SDLK_RALT: return ralt;
        default: return nokey;
    }
}

// A new key needs an entry here and in from_sdl, or its name will work in one direction only.
int to_sdl(int key) {
    if (key >= 'A' && key <= 'Z') return SDLK_a + (key - 'A');
    if (key >= '0' && key <= '9') return SDLK_0 + (key - '0');
    if (key >= f1 && key < f1 + 12) return SDLK_F1 + (key - f1);
    if (key > numpad0 && key <= numpad0 + 9) return SDLK_KP_1 + (key - numpad0 - 1);
    switch (key) {
        case backspace: return SDLK_BACKSPACE;
        case tab: return SDLK_TAB;
        case enter: return SDLK_RETURN;
        case pause: return SDLK_PAUSE;
        case escape: return SDLK_ESCAPE;
        case space: return SDLK_SPACE;
        case pageup: return SDLK_PAGEUP;
        case pagedown: return SDLK_PAGEDOWN;
        case end: return SDLK_END;
        case home: return SDLK_HOME;
        case left: return SDLK_LEFT;
        case up: return SDLK_UP;
        case right: return SDLK_RIGHT;
        case down: return SDLK_DOWN;
        case insert: return SDLK_INSERT;
        case delete_: return SDLK_DELETE;
        case numpad0: return SDLK_KP_0;
        case multiply: return SDLK_KP_MULTIPLY;
        case add: return SDLK_KP_PLUS;
        case subtract: return SDLK_KP_MINUS;
        case decimal: return SDLK_KP_PERIOD;
        case divide: return SDLK_KP_DIVIDE;
        // SDL has no keycode for a shift of either side, so the plain modifier codes stand for the
        // left key.
        case lshift: case shift: return SDLK_LSHIFT;
        case rshift: return SDLK_RSHIFT;
        case lcontrol: case control: return SDLK_LCTRL;
        case rcontrol: return SDLK_RCTRL;
        case lalt: case alt: return SDLK_LALT;
        case ralt: return SDLK_RALT;
        default: return SDLK_UNKNOWN;
    }
}

// The copy supplies the terminating zero that SDL needs and a string_view may lack. A name unknown
// to SDL and a key without a code both give nokey.
int from_name(std::string_view name) {
    const SDL_Keycode k = SDL_GetKeyFromName(std::string(name).c_str());
    return k == SDLK_UNKNOWN ? nokey : from_sdl(k);
}

// Copied into a string at once, because SDL may reuse its name buffer on the next call. A code
// without an SDL key gives an empty name.
std::string name_of(int key) {
    const int k = to_sdl(key);
    return k == SDLK_UNKNOWN ? std::string() : std::string(SDL_GetKeyName(k));
}

}  // namespace rt::vk
