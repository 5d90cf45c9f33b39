/*
 * Serves named numbers from a defaults text, overlaid by values read from a local JSON file.
 * start() parses the defaults and calls fetch(), which reads the file at once but queues the
 * result. frame_start later makes a successful result live and posts the reply event, so reads do
 * not change before the reply is due.
 */
#include "runtime/device/remote_config.h"

#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/data/text_number.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <vector>

namespace rt {

ValueMap parse_defaults_text(std::string_view text, std::string* error) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is stored too. A closing ';' therefore
    // leaves an empty name, which is reported as having no value.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // An empty text splits into one empty piece; dropping it makes this a valid empty list with no
    // problem reported.
    if (parts.size() == 1 && parts[0].empty()) parts.clear();
    ValueMap out;
    std::string problems;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        if (i + 1 >= parts.size()) {
            problems.append("\"").append(parts[i]).append("\" has no value; ");
            break;
        }
        std::optional<double> v = parse_number(parts[i + 1]);
        if (parts[i].empty() || !v) {
            problems.append("\"").append(parts[i]).append(";").append(parts[i + 1]).append("\" skipped; ");
            continue;
        }
        out.set(parts[i], *v);
    }
    // Written on success too, so an old message in the caller's string is cleared.
    if (error) *error = problems;
    return out;
}

RemoteConfig::RemoteConfig(Game& game, RemoteConfigDef def) : game_(game), def_(std::move(def)) {}

void RemoteConfig::start(std::string_view defaults_text, double) {
    std::string problems;
    defaults_ = parse_defaults_text(defaults_text, &problems);
    if (!problems.empty()) game_.log().warning("remote config: defaults text: " + problems);
    started_ = true;
    fetch();
}

void RemoteConfig::fetch() {
    if (!started_) {
        game_.log().warning("remote config: fetch before start ignored");
        return;
    }
    // A missing file counts as a success with no values: the reply says 1 and reads give the
    // defaults.
    bool ok = true;
    ValueMap fetched;
    Files* files = game_.service<Files>();
    if (files && files->save_exists(def_.file)) {
        JsonResult j = json_read(files->save_text(def_.file));
        if (!j || !j.value->is_map()) {
            game_.log().error("remote config: " + def_.file + " is not a JSON object" +
                              (j ? std::string() : ": " + j.error));
            ok = false;
        } else {
            for (const auto& [k, v] : *j.value->map_ptr()) {
                // Numbers written as text are accepted. An entry of another kind is skipped with a
                // warning and does not make the fetch fail.
                if (v.is_number()) fetched.set(k, v);
                else if (v.is_text() && is_number(v.text())) fetched.set(k, number_from_text(v.text()));
                else game_.log().warning("remote config: \"" + k + "\" is not a number; ignored");
            }
        }
    }
    // Overrides only the result: a forced 1 with an unreadable file succeeds with no values, a
    // forced 0 discards what was read.
    if (def_.forced_fetch) ok = *def_.forced_fetch != 0;
    if (!def_.answer) return;
    const auto delay = static_cast<std::uint64_t>(std::max(1, def_.reply_frames));
    // The delay is the same for each request, so the queue is in due order and frame_start need
    // only look at its front.
    pending_.push_back(Pending{game_.frame() + delay, ok, std::move(fetched)});
}

std::optional<double> RemoteConfig::value(std::string_view name) const {
    if (const Value* v = active_.find(name)) return v->num();
    if (const Value* v = defaults_.find(name)) return v->num();
    return std::nullopt;
}

ValueMap RemoteConfig::values() const {
    ValueMap out = defaults_;
    for (const auto& [k, v] : active_) out.set(k, v);
    return out;
}

void RemoteConfig::frame_start(Game& game) {
    // The fetched values go live with the reply, so a read in the reply's event sees them.
    while (!pending_.empty() && pending_.front().due <= game.current_frame()) {
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        // Replaces the whole set: a name absent from the new file falls back to its default. A
        // failed fetch leaves the earlier values live.
        if (p.ok) active_ = std::move(p.values);
        ValueMap reply;
        reply.set("id", reply_id);
        reply.set("fetch", p.ok ? 1 : 0);
        game.post_async(AsyncKind::social, Value(std::move(reply)));
    }
}

}  // namespace rt
