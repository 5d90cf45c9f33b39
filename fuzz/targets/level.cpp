// Level files: decoding, the strict check and the lenient reading of every entry.
#include "fuzz_support.h"
#include "track/level_entries.h"
#include "track/level_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pattern_decode d = patterns_decode_text(fuzz::text(data, size));
    // The decode result is used without a success test, so the check and the readers below must
    // cope with whatever map came out; describing each problem runs its formatting too.
    for (const level_problem& p : check_level(d.map)) (void)p.describe("fuzz.txt");
    (void)level_track_timer(d.map);
    for (const entry_kind& kind : entry_kinds()) {
        const rt::ValueList* entries = d.map.get(kind.name).list_ptr();
        // Null here means no list under this kind's name.
        if (!entries) continue;
        for (const rt::Value& e : *entries) {
            (void)read_level_entry(kind, e);
            (void)level_entry_x(e);
        }
    }
    return 0;
}
