// The hidden debug mode's two secrets, the tap sequence and the password, as the build keeps
// them: salted hashes in "debug_mode.json" of the bundle. Neither stands in the clear in the
// game; a typed password and the last taps are hashed the same way and compared in constant
// time. The build tool that writes the file uses this too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* debug_secrets_file = "debug_mode.json";

struct debug_secrets {
    std::size_t gesture_length = 0;  // taps in the sequence
    std::vector<unsigned char> gesture_salt, gesture_hash;
    std::vector<unsigned char> password_salt, password_hash;
    unsigned long long password_ops = 0;  // the password hash's cost
    std::size_t password_mem = 0;
    bool usable() const { return gesture_length > 0 && !gesture_hash.empty() && !password_hash.empty(); }
};

// Reads the file's text; false with what is wrong in `error`.
bool read_debug_secrets(std::string_view json_text, debug_secrets& out, std::string& error);
// True when these digits (the last taps) are the sequence.
bool gesture_matches(const debug_secrets& s, std::string_view digits);
bool password_matches(const debug_secrets& s, std::string_view typed);

// The file's text for a sequence and a password (fresh random salts). The cost defaults to
// the library's interactive level; tests pass its minimum.
std::string make_debug_secrets_json(std::string_view gesture, std::string_view password,
                                    unsigned long long ops = 0, std::size_t mem = 0);
