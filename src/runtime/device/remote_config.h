// RemoteConfig: a local stand-in for the remote-configuration service
// (`game.service<rt::RemoteConfig>()`).
//
// `start` takes the defaults text ("first_inter_timeout;59;inter_timeout;29": name;value
// pairs) and asks for a fetch. The fetch "downloads" "remote_config.json" from the save
// area, a JSON object of numbers, when there is one; its reply
//   {"id": "remote_config", "fetch": 1}   (0 when the file is there but unreadable)
// arrives one frame after the request, as AsyncKind::social. Reads answer the defaults until
// a fetch has succeeded, then the fetched values over the defaults.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Files;

struct RemoteConfigDef {
    std::string file = "remote_config.json";
    int reply_frames = 1;
    // Test mode: force the fetch result (0 or 1) whatever the file says; never answer at all
    // with `answer` false.
    std::optional<int> forced_fetch;
    bool answer = true;
};

class RemoteConfig : public System {
public:
    static constexpr const char* reply_id = "remote_config";

    RemoteConfig(Game& game, RemoteConfigDef def);

    void start(std::string_view defaults_text, double mode = 0);
    void fetch();
    bool started() const { return started_; }

    bool has(std::string_view name) const { return value(name).has_value(); }
    std::optional<double> value(std::string_view name) const;
    // Every name with the value a read gives now.
    ValueMap values() const;

    void frame_start(Game&) override;

private:
    Game& game_;
    RemoteConfigDef def_;
    bool started_ = false;
    ValueMap defaults_;
    ValueMap active_;  // what the last successful fetch made live
    struct Pending {
        std::uint64_t due;
        bool ok;
        ValueMap values;
    };
    std::vector<Pending> pending_;
};

// "a;1;b;2" -> {a: 1, b: 2}. Pairs whose value is not a number, and a name without a value,
// are skipped and reported in `error`.
ValueMap parse_defaults_text(std::string_view text, std::string* error = nullptr);

}  // namespace rt
