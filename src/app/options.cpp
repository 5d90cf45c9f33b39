#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

bool to_long(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool frame_file(const std::string& s, FrameFile& out) {
    auto colon = s.find(':');
    if (colon == std::string::npos || colon + 1 >= s.size()) return false;
    long f = 0;
    if (!to_long(s.substr(0, colon), f) || f < 1) return false;
    out = FrameFile{f, s.substr(colon + 1)};
    return true;
}

}  // namespace

const char* profile_name(Profile p) {
    switch (p) {
        case Profile::desktop: return "desktop";
        case Profile::android: return "android";
        case Profile::ios: return "ios";
    }
    return "desktop";
}

std::string usage() {
    return "usage: game [--headless] [--profile desktop|android|ios] [--fps F] [--frames N]\n"
           "            [--seed S] [--data DIR] [--save DIR] [--room N] [--level N]\n"
           "            [--input FILE] [--record FILE] [--screenshot FRAME:FILE.png]...\n"
           "            [--dump FRAME:FILE.json]... [--size WxH] [--log FILE] [--lang CODE]\n"
           "            [--dev]\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--profile") {
            if (!value(v)) return fail("--profile needs desktop, android or ios");
            if (v == "desktop") o.profile = Profile::desktop;
            else if (v == "android") o.profile = Profile::android;
            else if (v == "ios") o.profile = Profile::ios;
            else return fail("--profile: unknown profile \"" + v + "\" (desktop, android, ios)");
        } else if (a == "--fps") {
            double f = 0;
            if (!value(v) || !to_double(v, f) || f < 1 || f > 1000)
                return fail("--fps needs a frame rate between 1 and 1000");
            o.fps = f;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0) return fail("--frames needs a whole number >= 0");
            o.frames = n;
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0) return fail("--seed needs a whole number >= 0");
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--data") {
            if (!value(o.data_dir) || o.data_dir.empty()) return fail("--data needs a folder");
        } else if (a == "--save") {
            if (!value(o.save_dir) || o.save_dir.empty()) return fail("--save needs a folder");
        } else if (a == "--room") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0 || n > 99) return fail("--room needs a room number");
            o.room = static_cast<int>(n);
        } else if (a == "--level") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0 || n > 299) return fail("--level needs a level number 0..299");
            o.level = static_cast<int>(n);
        } else if (a == "--input") {
            if (!value(o.input_file) || o.input_file.empty()) return fail("--input needs a file");
        } else if (a == "--record") {
            if (!value(o.record_file) || o.record_file.empty()) return fail("--record needs a file");
        } else if (a == "--screenshot" || a == "--dump") {
            FrameFile ff;
            if (!value(v) || !frame_file(v, ff)) return fail(a + " needs FRAME:FILE with FRAME >= 1");
            (a == "--dump" ? o.dumps : o.screenshots).push_back(ff);
        } else if (a == "--size") {
            auto x = std::string::npos;
            long w = 0, h = 0;
            if (!value(v) || (x = v.find('x')) == std::string::npos || !to_long(v.substr(0, x), w) ||
                !to_long(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("--size needs WxH, each between 64 and 8192");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--log") {
            if (!value(o.log_file) || o.log_file.empty()) return fail("--log needs a file");
        } else if (a == "--lang") {
            if (!value(o.lang) || o.lang.size() < 2 || o.lang.size() > 8) return fail("--lang needs a language code");
        } else {
            return fail("unknown option \"" + a + "\" (see --help)");
        }
    }
    return r;
}

}  // namespace app
