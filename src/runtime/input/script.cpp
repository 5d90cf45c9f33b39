/*
 * Turns input script text into a frame-ordered list of events, and a single event back into a line
 * of text. read_input_script loads the file and hands its text to parse_input_script, which reads
 * line by line and stops at the first bad one. Errors travel as returned strings, with an empty
 * string for success. Key names go through the vk table both ways, so the events themselves carry
 * only key codes.
 */
#include "runtime/input/script.h"

#include "runtime/data/safe_file.h"
#include "runtime/input/keys.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace rt {

// After an error, `out` still holds the events before the bad line, in file order and unsorted, so
// check the result before using them. "12 key Left Shift # run" becomes a key event on frame 12
// with the name "Left Shift".
std::string parse_input_script(const std::string& text, InputScript& out) {
    out.events.clear();
    std::istringstream in(text);
    std::string line;
    // Counts blank and comment lines too, so that the number in an error matches the line in a
    // text editor.
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string frame_s, kind;
        if (!(ls >> frame_s)) continue;  // blank
        auto bad = [&](const std::string& why) { return "line " + std::to_string(n) + ": " + why; };
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it on success; a stale ERANGE would
        // refuse a good frame.
        errno = 0;
        // `end` must reach the terminator, so "12x" is refused. The minus sign needs its own test,
        // because strtoull accepts "-1" and wraps it to a huge number.
        const unsigned long long frame = std::strtoull(frame_s.c_str(), &end, 10);
        // strtoull saturates a number too long for it: that is refused, not read as its limit.
        if (*end || frame == 0 || frame_s[0] == '-' || errno == ERANGE || frame > max_input_frame)
            return bad("the frame must be a number from 1 to " + std::to_string(max_input_frame));
        if (!(ls >> kind)) return bad("an event kind is missing");
        InputEvent e;
        e.frame = frame;
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = kind == "down" ? InputEvent::Kind::down : kind == "move" ? InputEvent::Kind::move : InputEvent::Kind::up;
            std::string extra;
            if (!(ls >> e.device >> e.x >> e.y)) return bad("expected DEVICE X Y");
            if (ls >> extra) return bad("unexpected text after the coordinates");
            if (e.device < 0 || e.device > 3) return bad("touch devices are 0 to 3");
            if (!std::isfinite(e.x) || !std::isfinite(e.y)) return bad("coordinates must be finite");
        } else if (kind == "key" || kind == "keyup") {
            e.kind = kind == "key" ? InputEvent::Kind::key : InputEvent::Kind::keyup;
            // Joining with single spaces makes "Left    Shift" and "Left Shift" the same name.
            std::string name, word;
            while (ls >> word) name += (name.empty() ? "" : " ") + word;  // "Left Shift"
            e.key = vk::from_name(name);
            if (e.key == vk::nokey) return bad("unknown key \"" + name + "\"");
        } else if (kind == "resize") {
            e.kind = InputEvent::Kind::resize;
            // The range is tested in the positive and then negated, so NaN, which fails every
            // comparison, is refused as well.
            if (!(ls >> e.x >> e.y) || !(e.x >= 1 && e.x <= 16384 && e.y >= 1 && e.y <= 16384))
                return bad("expected the window's WIDTH HEIGHT, 1 to 16384");
        } else if (kind == "focus") {
            e.kind = InputEvent::Kind::focus;
            std::string extra;
            if (!(ls >> e.device) || (e.device != 0 && e.device != 1) || (ls >> extra))
                return bad("expected focus 0 (lost) or 1 (back)");
        } else if (kind == "wheel") {
            e.kind = InputEvent::Kind::wheel;
            if (!(ls >> e.device)) return bad("expected the wheel steps");
        } else {
            return bad("unknown event \"" + kind + "\"");
        }
        out.events.push_back(e);
    }
    // Lines may come in any frame order. The sort has to be stable: a down and an up both on frame
    // 7 must stay in the order they were written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return {};
}

// `out` is left untouched when the file cannot be read.
std::string read_input_script(const std::string& path, InputScript& out) {
    std::string why;
    const std::optional<std::string> text = read_file(path, max_data_file_bytes, &why);
    if (!text) return "cannot read the input file " + path + " (" + why + ")";
    const std::string err = parse_input_script(*text, out);
    // An empty result is passed on as it is, since a path in front of it would turn success into
    // an error.
    return err.empty() ? err : path + ": " + err;
}

std::string format_input_event(const InputEvent& e) {
    // A touch line needs at most 20 digits of frame, 4 letters, 11 characters of device, 24 for
    // each coordinate and 4 spaces: 87 in all.
    char buf[128];
    switch (e.kind) {
        case InputEvent::Kind::down:
        case InputEvent::Kind::move:
        case InputEvent::Kind::up: {
            const char* k = e.kind == InputEvent::Kind::down ? "down" : e.kind == InputEvent::Kind::move ? "move" : "up";
            // Shortest text that reads back as the same double.
            std::snprintf(buf, sizeof buf, "%llu %s %d %.17g %.17g", static_cast<unsigned long long>(e.frame), k, e.device,
                          e.x, e.y);
            return buf;
        }
        case InputEvent::Kind::key:
        case InputEvent::Kind::keyup:
            return std::to_string(e.frame) + (e.kind == InputEvent::Kind::key ? " key " : " keyup ") + vk::name_of(e.key);
        case InputEvent::Kind::wheel:
            return std::to_string(e.frame) + " wheel " + std::to_string(e.device);
        case InputEvent::Kind::focus:
            return std::to_string(e.frame) + " focus " + std::to_string(e.device);
        case InputEvent::Kind::resize:
            std::snprintf(buf, sizeof buf, "%llu resize %.0f %.0f", static_cast<unsigned long long>(e.frame), e.x, e.y);
            return buf;
    }
    // Reached only by a value outside the enum, as every named kind returns above.
    return {};
}

}  // namespace rt
