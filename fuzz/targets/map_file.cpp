// Map files ("game.data", "discovered_rooms.map", records): the decoder, the reader with its
// recovery, and the save map's completion of whatever a file held.
#include "fuzz_support.h"
#include "core/save_map.h"
#include "garage/upgrade_model.h"
#include "runtime/data/map_file.h"
#include "runtime/data/safe_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::text(data, size);
    // Inputs are mostly payloads: wrapped, they get past the checksum to the value decoder.
    for (const std::string& file : {bytes, rt::map_file_wrap(bytes)}) {
        rt::MapFileDecode d = rt::map_file_decode(file);
        if (!d) continue;
        // A value must survive a save (compared as bytes: a NaN is not equal to itself).
        const std::string saved = rt::map_file_encode(*d.value);
        const rt::MapFileDecode again = rt::map_file_decode(saved);
        if (!again || rt::map_file_encode(*again.value) != saved) std::abort();
        rt::Value save = *d.value;
        apply_save_defaults(save, save_defaults_env{});
        for (const char* part : {"body", "engine", "wheels", "nitro", "gun", "armor"})
            (void)get_level_detail(save, part);
    }
    // The reader on disk: header first, then the whole file, then the fallbacks.
    const std::filesystem::path target = fuzz::scratch() / "game.data";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz::scratch(), ec))
        std::filesystem::remove_all(e.path(), ec);
    fuzz::spit(target, bytes);
    (void)rt::read_map_file(target, fuzz::quiet_log());
    return 0;
}
