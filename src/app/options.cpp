/*
 * Turns the command line into an Options value or a one-line error. parse_options walks the
 * arguments once, left to right, and the helpers above it check and convert single values, leaving
 * their output untouched when they refuse one. Parsing stops at the first error and the result
 * still carries the options read so far, so a caller must look at the error before the options.
 * Only the form and range of values are judged; no file or folder is opened here.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {
namespace {

// Digits only (a leading minus allowed): strtol would also take " 5" or "+5".
bool to_long(const std::string& s, long& out) {
    // This test lets a minus through anywhere, so the end pointer has to catch the rest: "5-3"
    // stops at the second minus-side character and a lone "-" converts nothing, and both are
    // refused.
    if (s.empty() || s.find_first_not_of("-0123456789") != std::string::npos) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so an old error would refuse a
    // good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

bool to_double(const std::string& s, double& out) {
    // Refusing other letters up front keeps out "nan", "inf" and hexadecimal, which strtod would
    // accept. "1e3" passes and gives 1000.
    if (s.empty() || s.find_first_not_of("-+.0123456789eE") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool frame_file(const std::string& s, FrameFile& out) {
    auto colon = s.find(':');
    // The first colon splits and later ones stay in the path. "120:out.png" gives frame 120 and
    // out.png; "120:" and ":out.png" are refused.
    if (colon == std::string::npos || colon + 1 >= s.size()) return false;
    long f = 0;
    if (!to_long(s.substr(0, colon), f) || f < 1) return false;
    out = FrameFile{f, s.substr(colon + 1)};
    return true;
}

// The two-letter language codes (ISO 639-1) and the older ones some systems still report.
bool is_language(std::string_view code) {
    // A code takes three characters, two letters and a space, so every row but the last must end
    // in a space to keep the loop's stride in step.
    static constexpr std::string_view codes =
        "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr cs cu cv cy "
        "da de dv dz ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi ho hr ht hu "
        "hy hz ia id ie ig ii ik io is it iu ja jv ka kg ki kj kk kl km kn ko kr ks ku kv kw ky la lb "
        "lg li ln lo lt lu lv mg mh mi mk ml mn mr ms mt my na nb nd ne ng nl nn no nr nv ny oc oj om "
        "or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd se sg si sk sl sm sn so sq sr ss st su sv sw "
        "ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve vi vo wa wo xh yi yo za zh zu "
        "in iw iv ji";
    if (code.size() != 2) return false;
    // The last code has no space after it, hence the bound of i + 2. Stepping by three also keeps
    // a match from straddling two codes.
    for (std::size_t i = 0; i + 2 <= codes.size(); i += 3)
        if (codes.substr(i, 2) == code) return true;
    return false;
}

// A locale as the OS gives it: a language code, then perhaps a region or script ("pt_BR",
// "zh-Hans", "de_DE.UTF-8").
bool is_locale(const std::string& s) {
    // "pt_BR" is cut at 2 into "pt" and "BR"; without a separator the whole string is the
    // language. Only this copy is lowercased, so the option keeps the spelling it was given.
    const std::size_t cut = s.find_first_of("_-.@");
    std::string lang = s.substr(0, cut);
    for (char& c : lang)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!is_language(lang)) return false;
    if (cut == std::string::npos) return true;
    // "en_" is refused for its empty rest, while "de_DE.UTF-8" leaves "DE.UTF-8", 8 of the 16
    // characters allowed.
    const std::string rest = s.substr(cut + 1);
    return !rest.empty() && rest.size() <= 16 &&
           rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.@") ==
               std::string::npos;
}

}  // namespace

const char* profile_name(Profile p) {
    switch (p) {
        case Profile::desktop: return "desktop";
        case Profile::android: return "android";
        case Profile::ios: return "ios";
    }
    // Reached only by a value outside the enumeration.
    return "desktop";
}

std::string usage() {
    return "usage: game [--headless] [--profile desktop|android|ios] [--fps F] [--frames N]\n"
           "            [--seed S] [--data DIR] [--save DIR] [--room N] [--level N]\n"
           "            [--input FILE] [--record FILE] [--screenshot FRAME:FILE.png]...\n"
           "            [--dump FRAME:FILE.json]... [--size WxH] [--log FILE] [--lang CODE]\n"
           "            [--world-scale S] [--dev] [--unpaced]\n"
           "  --unpaced  a measuring aid: a window's frames follow each other at once instead\n"
           "             of being held to the frame rate (the race runs faster than real time)\n";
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
        // A flag's value is never the next flag: "--profile --save D" lacks the profile.
        bool missing = false;
        // Takes the next argument and moves i past it, so that the loop does not read it as a
        // flag. A single dash is let through: "--frames -5" gets as far as the range check.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                missing = true;
                return false;
            }
            out = args[++i];
            return true;
        };
        // The name in a still refers to the flag after value() has moved i on, so a missing value
        // is reported against the right option.
        auto fail_value = [&](std::string msg) {
            return fail(missing ? a + " lacks its value (" + msg + ")" : std::move(msg));
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--unpaced") {
            o.unpaced = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--profile") {
            if (!value(v)) return fail_value("--profile needs desktop, android or ios");
            if (v == "desktop") o.profile = Profile::desktop;
            else if (v == "android") o.profile = Profile::android;
            else if (v == "ios") o.profile = Profile::ios;
            else return fail_value("--profile: unknown profile \"" + v + "\" (desktop, android, ios)");
        } else if (a == "--fps") {
            double f = 0;
            // The order matters: v is converted only once it has been filled, and f is compared
            // only once it has been converted.
            if (!value(v) || !to_double(v, f) || f < 1 || f > 1000)
                return fail_value("--fps needs a frame rate between 1 and 1000");
            o.fps = f;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0) return fail_value("--frames needs a whole number >= 0");
            o.frames = n;
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0) return fail_value("--seed needs a whole number >= 0");
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--data") {
            // The value goes straight into the option, so a repeated flag replaces the earlier
            // one. An empty argument is refused as well as a missing one.
            if (!value(o.data_dir) || o.data_dir.empty()) return fail_value("--data needs a folder");
        } else if (a == "--save") {
            if (!value(o.save_dir) || o.save_dir.empty()) return fail_value("--save needs a folder");
        } else if (a == "--room") {
            long n = 0;
            // Only the range is checked here; whether such a room exists is found out in
            // setup_game.
            if (!value(v) || !to_long(v, n) || n < 0 || n > 99) return fail_value("--room needs a room number");
            o.room = static_cast<int>(n);
        } else if (a == "--level") {
            long n = 0;
            if (!value(v) || !to_long(v, n) || n < 0 || n > 299) return fail_value("--level needs a level number 0..299");
            o.level = static_cast<int>(n);
        } else if (a == "--input") {
            if (!value(o.input_file) || o.input_file.empty()) return fail_value("--input needs a file");
        } else if (a == "--record") {
            if (!value(o.record_file) || o.record_file.empty()) return fail_value("--record needs a file");
        } else if (a == "--screenshot" || a == "--dump") {
            // These two flags add to a list, so each may be given several times; other flags with
            // a value keep the last one.
            FrameFile ff;
            if (!value(v) || !frame_file(v, ff)) return fail_value(a + " needs FRAME:FILE with FRAME >= 1");
            (a == "--dump" ? o.dumps : o.screenshots).push_back(ff);
        } else if (a == "--size") {
            auto x = std::string::npos;
            long w = 0, h = 0;
            // "1280x720" splits at 4 into 1280 and 720. "1280x" fails because to_long refuses an
            // empty string, and "64x64x64" because its second half still holds an x. The limits
            // are tested on the longs, before the narrowing to int.
            if (!value(v) || (x = v.find('x')) == std::string::npos || !to_long(v.substr(0, x), w) ||
                !to_long(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail_value("--size needs WxH, each between 64 and 8192");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--world-scale") {
            double f = 0;
            if (!value(v) || !to_double(v, f) || f < 0.25 || f > 4)
                return fail_value("--world-scale needs a scale between 0.25 and 4");
            o.world_scale = f;
        } else if (a == "--log") {
            if (!value(o.log_file) || o.log_file.empty()) return fail_value("--log needs a file");
        } else if (a == "--lang") {
            if (!value(o.lang) || !is_locale(o.lang))
                return fail_value("--lang needs a language code such as en or pt_BR");
        } else {
            return fail("unknown option \"" + a + "\" (see --help)");
        }
    }
    return r;
}

}  // namespace app
