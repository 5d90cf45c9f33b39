// Analytics: a local stand-in for the reporting service. Each event becomes one JSON line in
// "analytics.jsonl" in the save area:
//   {"ms":12345,"event":"funnel","params":{"rm_race":{"enter":"1"}}}
// "ms" is the time since start; "params" is the game's JSON text parsed (kept as
// "params_text" when it is not JSON). Nothing is read back and a failed write changes
// nothing in the game. The desktop build also echoes every event to the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class Clock;
class Files;
class Log;

struct AnalyticsDef {
    std::string file = "analytics.jsonl";
    bool echo = false;  // to the log (the desktop build)
};

class Analytics {
public:
    Analytics(AnalyticsDef def, Files* files, const Clock& clock, Log& log);

    void send(std::string_view event);
    void send(std::string_view event, std::string_view params_json);

    std::uint64_t sent() const { return sent_; }

private:
    void write(std::string_view event, const std::string* params_json);
    AnalyticsDef def_;
    Files* files_;
    const Clock& clock_;
    Log& log_;
    std::uint64_t sent_ = 0;
};

}  // namespace rt
