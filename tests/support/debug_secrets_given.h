// The debug mode's tap sequence and password for the tests that type them or look for them.
// They come only from the environment, as GAME_DEBUG_SECRETS=SEQUENCE:PASSWORD (the build's
// settings when set, else what the runner exports), so the repository never holds them.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

struct DebugSecretsGiven {
    std::string gesture, password;
    bool given() const { return !gesture.empty() && !password.empty(); }
};

inline DebugSecretsGiven debug_secrets_given() {
    const char* v = std::getenv("GAME_DEBUG_SECRETS");
    if (!v) return {};
    const std::string s(v);
    const auto colon = s.find(':');  // the sequence is digits, so the first colon ends it
    if (colon == std::string::npos) return {};
    return {s.substr(0, colon), s.substr(colon + 1)};
}

inline constexpr const char* debug_secrets_missing =
    "set GAME_DEBUG_SECRETS=SEQUENCE:PASSWORD (the debug mode's secrets) to run this test";

}  // namespace testing_support
