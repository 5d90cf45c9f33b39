/*
 * Counts errors and passes messages to a replaceable sink; once() and model_error() use seen_ to
 * drop repeats.
 */
#include "runtime/kernel/log.h"

namespace rt {

Log::Log() {
    sink_ = [](Level level, std::string_view line) {
        const char* tag = level == Level::error ? "error: " : level == Level::warning ? "warning: " : "";
        // A string_view need not end in a null byte, so its length goes in as the precision.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    };
}

void Log::once(std::string_view key, Level level, std::string_view msg) {
    if (seen_.find(key) != seen_.end()) return;
    seen_.emplace(key);
    write(level, msg);
}

void Log::model_error(std::string_view key, std::string_view msg) {
    // The prefix keeps a key apart from the same text given to once().
    if (!seen_.emplace("model:" + std::string(key)).second) return;
    model_errors_.emplace_back(msg);
    write(Level::error, msg);
}

void Log::write(Level level, std::string_view msg) {
    if (level == Level::error) ++errors_;
    if (sink_) sink_(level, msg);
}

}  // namespace rt
