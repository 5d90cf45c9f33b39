// JSON and the data files read through it: the damage table, the car and gun tables and the
// truck's tuning. Each input goes through every one of them.
#include "fuzz_support.h"
#include "core/data_files.h"
#include "garage/car_tables.h"
#include "garage/gun_tables.h"
#include "runtime/data/json.h"
#include "vehicle/truck_tuning.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    const rt::JsonResult r = rt::json_read(text);
    if (r) {
        const rt::JsonResult again = rt::json_read(rt::json_write(*r.value));
        if (!again) std::abort();  // what we write we must read
        (void)rt::json_write(*r.value, 2);
    }
    std::vector<std::string> problems;
    (void)damage_table_from_text(text, &problems);
    (void)car_tables_from_text(text, &problems);
    (void)gun_tables_from_text(text, &problems);
    (void)truck_tuning_from_text(text, &problems);
    return 0;
}
