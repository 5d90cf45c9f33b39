// Writes the hidden debug mode's salted hashes into the bundle:
//   devsecrets OUT.json   (the sequence and password come in GAME_DEBUG_GESTURE and
//                          GAME_DEBUG_PASSWORD, never on the command line)
#include "common/tool_files.h"
#include "devtools/debug_secrets.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: devsecrets OUT.json\n");
        return 2;
    }
    const char* gesture = std::getenv("GAME_DEBUG_GESTURE");
    const char* password = std::getenv("GAME_DEBUG_PASSWORD");
    if (!gesture || !password || !*gesture || !*password) {
        std::fprintf(stderr, "devsecrets: GAME_DEBUG_GESTURE and GAME_DEBUG_PASSWORD must be set\n");
        return 2;
    }
    for (const char* c = gesture; *c; ++c)
        if (*c < '1' || *c > '4') {
            std::fprintf(stderr, "devsecrets: the tap sequence is made of the digits 1 to 4\n");
            return 2;
        }
    try {
        std::string error;
        if (!tool_files::write(argv[1], make_debug_secrets_json(gesture, password), error)) {
            std::fprintf(stderr, "devsecrets: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devsecrets: %s\n", e.what());
        return 1;
    }
    return 0;
}
