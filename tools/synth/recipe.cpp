/*
 * Turns JSON text into a Mix, the flat list of timed layers that the synthesiser renders. A plain
 * recipe lists its layers directly; when "tracks" is present, each note of each track instead
 * becomes copies of its instrument's layers, shifted to the note's start and tuned to its pitch.
 * The helpers report bad input by throwing Fail, which read_recipe catches and turns into its
 * error string, so callers see just a bool and a message.
 */
#include "recipe.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <sstream>

namespace synth {
namespace {

using nlohmann::json;

// Carries a message for the user from any depth of the parsing to read_recipe; it must not be
// thrown outside that function's try block.
struct Fail {
    std::string what;
};

// A missing key gives the default, but a key of the wrong type is an error and does not fall back.
double num(const json& j, const char* key, double def) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw Fail{std::string("\"") + key + "\" must be a number"};
    return j[key].get<double>();
}

// The {0, 0} for a missing key means off, because the renderer applies vibrato and tremolo only
// when their depth is above 0.
std::pair<double, double> pair_of(const json& j, const char* key) {
    if (!j.contains(key)) return {0, 0};
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw Fail{std::string("\"") + key + "\" must be [rate, depth]"};
    return {v[0].get<double>(), v[1].get<double>()};
}

// A layer as written; in an instrument, ratio/to_ratio stand for the note's pitch.
struct LayerSpec {
    Layer layer;
    // When true, a note leaves freq and freq_to as written and ratio and to_ratio are ignored.
    bool fixed_pitch = true;
    bool has_hold = false;  // else a note holds for its length
    double ratio = 1, to_ratio = 0;
};

// Reads one layer and checks its ranges. The result is a template: for an instrument, read_score
// later fills in pitch, hold and start for each note.
LayerSpec read_layer(const json& j, bool in_instrument) {
    static const char* known[] = {"wave", "freq", "to", "sweep", "sweep_time", "start", "hold",
                                  "attack", "decay", "sustain", "release", "gain", "duty",
                                  "lowpass", "lowpass_to", "highpass", "highpass_to", "q",
                                  "vibrato", "tremolo", "unison", "detune", "pan", "seed",
                                  "ratio", "to_ratio"};
    if (!j.is_object()) throw Fail{"a layer must be an object"};
    // Refuse unknown keys, or a misspelt one would silently leave its default in force. A new key
    // must be added to the list above as well as read below.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) throw Fail{"unknown layer key \"" + it.key() + "\""};
    }
    LayerSpec s;
    Layer& l = s.layer;
    static const std::map<std::string, Wave> waves = {
        {"sine", Wave::sine}, {"triangle", Wave::triangle}, {"square", Wave::square},
        {"saw", Wave::saw}, {"pulse", Wave::pulse}, {"noise", Wave::noise}};
    if (j.contains("wave")) {
        // A "wave" that isn't a string takes the same path as an unknown name, so both give the
        // one message.
        auto w = j["wave"].is_string() ? waves.find(j["wave"].get<std::string>()) : waves.end();
        if (w == waves.end()) throw Fail{"\"wave\" must be sine, triangle, square, saw, pulse or noise"};
        l.wave = w->second;
    }
    // Has to follow the reading of "wave", as noise counts as fixed pitch. That lets a drum made
    // of noise be played with "x" without a "freq".
    s.fixed_pitch = !in_instrument || j.contains("freq") || l.wave == Wave::noise;
    s.has_hold = j.contains("hold");
    l.freq = num(j, "freq", 440);
    l.freq_to = num(j, "to", 0);
    s.ratio = num(j, "ratio", 1);
    s.to_ratio = num(j, "to_ratio", 0);
    if (j.contains("sweep")) {
        if (j["sweep"] != "exp" && j["sweep"] != "lin") throw Fail{"\"sweep\" must be exp or lin"};
        l.sweep_exp = j["sweep"] == "exp";
    }
    l.sweep_time = num(j, "sweep_time", 0);
    l.start = num(j, "start", 0);
    l.hold = num(j, "hold", 0.1);
    // The envelope defaults are taken from the fresh Layer, so they are defined in one place, the
    // struct itself.
    l.attack = num(j, "attack", l.attack);
    l.decay = num(j, "decay", l.decay);
    l.sustain = num(j, "sustain", l.sustain);
    l.release = num(j, "release", l.release);
    l.gain = num(j, "gain", 1);
    l.duty = num(j, "duty", 0.5);
    l.lowpass = num(j, "lowpass", 0);
    l.lowpass_to = num(j, "lowpass_to", 0);
    l.highpass = num(j, "highpass", 0);
    l.highpass_to = num(j, "highpass_to", 0);
    l.resonance = num(j, "q", 0.7);
    std::tie(l.vibrato_rate, l.vibrato_depth) = pair_of(j, "vibrato");
    std::tie(l.tremolo_rate, l.tremolo_depth) = pair_of(j, "tremolo");
    l.unison = int(num(j, "unison", 1));
    l.detune = num(j, "detune", 0);
    l.pan = num(j, "pan", 0);
    l.seed = std::uint32_t(num(j, "seed", 1));
    // An exponential sweep divides by the start frequency, so that must be above 0. An end of 0 is
    // allowed and means no sweep.
    if (l.freq <= 0 || l.freq_to < 0) throw Fail{"frequencies must be above 0"};
    if (l.unison < 1 || l.unison > 16) throw Fail{"\"unison\" must be 1 to 16"};
    if (l.attack < 0 || l.decay < 0 || l.release < 0 || l.hold < 0 || l.start < 0)
        throw Fail{"times must not be negative"};
    return s;
}

// Without an "echo" key the delay stays 0, which the renderer takes as no echo.
Echo read_echo(const json& j) {
    Echo e;
    if (!j.contains("echo")) return e;
    const auto& x = j["echo"];
    e.delay = num(x, "delay", 0);
    e.feedback = num(x, "feedback", 0.3);
    e.mix = num(x, "mix", 0.3);
    return e;
}

struct Instrument {
    std::vector<LayerSpec> layers;
    double legato = 0.9;
};

// Splits a note text into tokens and expands "[ ... ]*N" repeats.
std::vector<std::string> expand(const std::string& text) {
    // "[" becomes a token of its own, while "]" keeps what follows it, so the count travels with
    // the bracket: "[C4 D4]*2" gives "[", "C4", "D4", "]*2", and finally C4 D4 C4 D4.
    std::string spaced;
    for (char c : text) {
        if (c == '[') spaced += " [ ";
        else if (c == ']') spaced += " ]";
        else spaced += c;
    }
    std::istringstream in(spaced);
    // A bar line standing alone is dropped; it only helps the reader and isn't checked against the
    // real bars.
    std::vector<std::string> raw;
    for (std::string t; in >> t;)
        if (t != "|") raw.push_back(t);
    // Shared by all levels of the recursion, so that an outer level goes on right after the group
    // an inner one has consumed.
    std::size_t pos = 0;
    auto parse = [&](auto&& self, bool nested) -> std::vector<std::string> {
        std::vector<std::string> out;
        while (pos < raw.size()) {
            std::string t = raw[pos++];
            if (t == "[") {
                auto inner = self(self, true);
                // A nested call returns only after reading a "]" token, and otherwise throws, so
                // the token just before pos is the one that closed this group.
                const std::string& close = raw[pos - 1];
                // A plain "]" plays the group once. A count that isn't a number reads as 0 and is
                // refused with the other bad counts.
                int times = 1;
                if (close.size() > 2 && close[1] == '*') times = std::atoi(close.c_str() + 2);
                if (times < 1 || times > 1000) throw Fail{"bad repeat \"" + close + "\""};
                for (int i = 0; i < times; ++i) out.insert(out.end(), inner.begin(), inner.end());
            } else if (t[0] == ']') {
                if (!nested) throw Fail{"\"]\" without \"[\""};
                return out;
            } else {
                out.push_back(t);
            }
        }
        if (nested) throw Fail{"\"[\" without \"]\""};
        return out;
    };
    return parse(parse, false);
}

// Lays the tracks over one another on a common timeline in seconds. Instruments are read first
// because tracks refer to them by name.
void read_score(const json& j, Mix& mix) {
    const double tempo = num(j, "tempo", 120);
    const double beats_per_bar = num(j, "beats_per_bar", 4);
    const double bars = num(j, "bars", 0);
    if (tempo <= 0 || bars <= 0) throw Fail{"a score needs \"tempo\" and \"bars\" above 0"};
    // Seconds per beat: at tempo 120 a beat is 0.5 s, so 8 bars of 4 beats make 16 s.
    const double beat = 60.0 / tempo;
    mix.length = bars * beats_per_bar * beat;
    mix.loop = j.value("loop", true);
    mix.channels = int(num(j, "channels", 2));

    std::map<std::string, Instrument> instruments;
    if (!j.contains("instruments") || !j["instruments"].is_object())
        throw Fail{"a score needs \"instruments\""};
    for (auto it = j["instruments"].begin(); it != j["instruments"].end(); ++it) {
        Instrument ins;
        ins.legato = num(it.value(), "legato", 0.9);
        if (!it.value().contains("layers") || !it.value()["layers"].is_array())
            throw Fail{"instrument \"" + it.key() + "\" needs \"layers\""};
        for (const auto& l : it.value()["layers"]) ins.layers.push_back(read_layer(l, true));
        instruments[it.key()] = ins;
    }
    if (!j.contains("tracks") || !j["tracks"].is_array()) throw Fail{"a score needs \"tracks\""};
    // Counts layer copies over all tracks, not per track, so that each copy gets its own noise
    // seed.
    std::uint32_t event = 0;
    for (const auto& tr : j["tracks"]) {
        const std::string name = tr.value("instrument", "");
        auto ins = instruments.find(name);
        if (ins == instruments.end()) throw Fail{"track plays unknown instrument \"" + name + "\""};
        const double gain = num(tr, "gain", 1), pan = num(tr, "pan", 0);
        // Bars count from 0: with 4 beats a bar at tempo 120, "bar": 2 starts at 4 s.
        double t = num(tr, "bar", 0) * beats_per_bar * beat;
        // Lives outside the token loop, so a length holds until the next one is given: in "C4:0.5
        // E4 G4:2" the E4 also lasts half a beat.
        double beats = 1;
        if (!tr.contains("notes") || !tr["notes"].is_string()) throw Fail{"track needs \"notes\""};
        for (const std::string& tok : expand(tr["notes"].get<std::string>())) {
            std::string notes = tok;
            if (auto colon = tok.find(':'); colon != std::string::npos) {
                notes = tok.substr(0, colon);
                char* end = nullptr;
                beats = std::strtod(tok.c_str() + colon + 1, &end);
                if (*end || beats <= 0) throw Fail{"bad length in \"" + tok + "\""};
            }
            // The small margin absorbs rounding from adding up many lengths, so a token that
            // starts at the very end is still refused. Only starts are checked, rests included; a
            // last note may ring beyond the end.
            if (t >= mix.length - 1e-9)
                throw Fail{"track of \"" + name + "\" runs past the last bar at \"" + tok + "\""};
            if (notes != "r") {
                std::istringstream chord(notes);
                // The notes of a chord share one start and one length. "x" has no pitch and just
                // triggers the layers.
                for (std::string n; std::getline(chord, n, '+');) {
                    const double f = n == "x" ? 0 : note_freq(n);
                    if (n != "x" && f <= 0) throw Fail{"\"" + n + "\" is not a note"};
                    for (const auto& spec : ins->second.layers) {
                        // Work on a copy, as the instrument's template serves all later notes too.
                        Layer l = spec.layer;
                        if (!spec.fixed_pitch) {
                            if (f <= 0) throw Fail{"\"x\" needs layers of a fixed pitch"};
                            // With A4, ratio 2 and to_ratio 0.5, the layer sweeps from 880 Hz to
                            // 440 Hz.
                            l.freq = f * spec.ratio;
                            l.freq_to = spec.to_ratio > 0 ? l.freq * spec.to_ratio : 0;
                        }
                        // The layer's own start becomes a delay within the note.
                        l.start += t;
                        // Legato leaves a gap before the next note: one beat at tempo 120 with 0.9
                        // holds for 0.45 s, and then the release begins.
                        if (!spec.has_hold) l.hold = beats * beat * ins->second.legato;
                        l.gain *= gain;
                        l.pan = std::clamp(l.pan + pan, -1.0, 1.0);
                        // Different seeds keep repeated noise hits from being identical, yet the
                        // same score always yields the same seeds.
                        l.seed = spec.layer.seed + 7919 * ++event;
                        mix.layers.push_back(l);
                    }
                }
            }
            t += beats * beat;
        }
    }
}

}  // namespace

double note_freq(const std::string& name) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    // May leave 0..11 after an accidental: "Cb4" is -1 and so lands on 59, the same pitch as "B3",
    // because the octave belongs to the letter.
    int semis = base[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') semis++, i++;
    else if (name[i] == 'b') semis--, i++;
    if (i >= name.size()) return 0;
    char* end = nullptr;
    long octave = std::strtol(name.c_str() + i, &end, 10);
    if (*end || octave < 0 || octave > 9) return 0;
    const int midi = int(12 * (octave + 1) + semis);
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// On failure error is set and out may be partly filled, so it must not be used then.
bool read_recipe(const std::string& json_text, Mix& out, std::string& error) {
    auto j = json::parse(json_text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        out = Mix{};
        out.peak = num(j, "peak", 0.8);
        out.echo = read_echo(j);
        // The presence of "tracks" alone decides that this is a score. Then top-level "layers" and
        // "length" are not read.
        if (j.contains("tracks")) {
            read_score(j, out);
        } else {
            out.length = num(j, "length", 0);
            out.loop = j.value("loop", false);
            out.channels = int(num(j, "channels", 1));
            if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
                throw Fail{"a recipe needs \"layers\""};
            for (const auto& l : j["layers"]) out.layers.push_back(read_layer(l, false).layer);
        }
        if (out.channels != 1 && out.channels != 2) throw Fail{"\"channels\" must be 1 or 2"};
        // These checks come last because both branches set the fields. The renderer wraps a loop's
        // tail around its length, which therefore has to be above 0.
        if (out.loop && out.length <= 0) throw Fail{"a loop needs a \"length\""};
        if (out.length > 600) throw Fail{"longer than ten minutes"};
    } catch (const Fail& f) {
        error = f.what;
        return false;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace synth
