/*
 * Builds a small map for each event, turns it into one line of JSON and appends it to a save-area
 * file when a file store was given; events are counted either way.
 */
#include "runtime/device/analytics.h"

#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/device/clock.h"
#include "runtime/kernel/log.h"

namespace rt {

Analytics::Analytics(AnalyticsDef def, Files* files, const Clock& clock, Log& log)
    : def_(std::move(def)), files_(files), clock_(clock), log_(log) {}

void Analytics::send(std::string_view event) { write(event, nullptr); }

void Analytics::send(std::string_view event, std::string_view params_json) {
    const std::string p(params_json);
    write(event, &p);
}

void Analytics::write(std::string_view event, const std::string* params) {
    ValueMap line;
    // The integer division drops the part below a millisecond: 12345678 microseconds is written as
    // 12345.
    line.set("ms", static_cast<double>(clock_.now_us() / 1000));
    line.set("event", std::string(event));
    // Null means the event was sent without parameters, and the line then carries neither params
    // key.
    if (params) {
        JsonResult j = json_read(*params);
        if (j) line.set("params", std::move(*j.value));
        else line.set("params_text", *params);
    }
    ++sent_;
    if (def_.echo) log_.info("analytics: " + std::string(event) + (params ? " " + *params : std::string()));
    if (files_) files_->save_append_line(def_.file, json_write(Value(std::move(line))));
}

}  // namespace rt
