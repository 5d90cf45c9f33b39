// CSV tables: the reader and the price table built from it.
#include "fuzz_support.h"
#include "core/data_files.h"
#include "core/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    (void)rt::csv_read(text);
    (void)rt::csv_read(text, ';', '\'');
    (void)ArrayToStructArray(csv_decode(text), false);
    std::vector<std::string> problems;
    (void)price_table_from_text(text, &problems);
    return 0;
}
