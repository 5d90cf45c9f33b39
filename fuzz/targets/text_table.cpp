// The text table: an index (en.json) of any shape, and a language file against the shipped
// index.
#include "fuzz_support.h"
#include "localisation/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string shipped_index = fuzz::slurp(std::string(GAME_SOURCE_DIR) + "/data/texts/en.json");
    const std::string text = fuzz::text(data, size);
    const TextTable t = text_table_from_json(text, fuzz::quiet_log(), "en.json");
    for (const std::string& key : t.keys()) (void)get_text(t, key, "de");

    TextTableBuilder b(fuzz::quiet_log());
    b.add_index(shipped_index, "en.json");
    b.add_language("de", text, "de.json");
    const TextTable with_language = b.finish();
    (void)get_text(with_language, "sound", "de");
    return 0;
}
