// Input files (--input): parsing, and each event written back as --record would.
#include "fuzz_support.h"
#include "runtime/input/script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rt::InputScript script;
    if (!rt::parse_input_script(fuzz::text(data, size), script).empty()) return 0;
    std::string recorded;
    for (const rt::InputEvent& e : script.events) recorded += rt::format_input_event(e) + "\n";
    rt::InputScript again;
    if (!rt::parse_input_script(recorded, again).empty() || again.events.size() != script.events.size())
        std::abort();  // a recorded session must replay
    return 0;
}
