// The runtime's log: one line per message to a sink (stderr by default, a file with --log).
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log {
public:
    enum class Level { info, warning, error };
    using Sink = std::function<void(Level, std::string_view line)>;

    Log();
    void set_sink(Sink sink) { sink_ = std::move(sink); }
    void info(std::string_view msg) { write(Level::info, msg); }
    void warning(std::string_view msg) { write(Level::warning, msg); }
    void error(std::string_view msg) { write(Level::error, msg); }
    // Logs the message the first time `key` is seen, then stays quiet about it.
    void once(std::string_view key, Level level, std::string_view msg);
    void write(Level level, std::string_view msg);
    int errors() const { return errors_; }
    // A write the object model cannot take (a read-only global, a field the class does not
    // declare): an error logged once per key and kept, so that a test run can fail on it.
    void model_error(std::string_view key, std::string_view msg);
    const std::vector<std::string>& model_errors() const { return model_errors_; }

private:
    Sink sink_;
    std::set<std::string, std::less<>> seen_;
    int errors_ = 0;
    std::vector<std::string> model_errors_;
};

}  // namespace rt
