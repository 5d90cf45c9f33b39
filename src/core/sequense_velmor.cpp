/*
 * Turns a frame count into values. start_play rewinds, then every play call made while playing
 * hands the current frame to the elements, and an element interpolates between two neighbouring
 * keys with its curve giving the shape. The result stays in current_value, for whoever shares the
 * element to read. An element keeps its key index between calls, so frames must run forward until
 * start_play resets it.
 */
#include "core/sequense_velmor.h"

#include "core/debug_log.h"
#include "runtime/kernel/game.h"
#include "runtime/data/value.h"

#include <algorithm>

AnimationCurve::AnimationCurve(const rt::AnimCurve* asset, double speed) : curv_spd(speed) {
    if (!asset) return;
    curve = *asset;
    channels = asset->channels;
}

double AnimationCurve::evaluate_at(int channel, double position) const {
    if (channel < 0 || channel >= static_cast<int>(channels.size())) return 0;
    return channels[static_cast<std::size_t>(channel)].evaluate(position);
}

// A channel the curve lacks leaves curv_pos as it was, since the check comes first.
double AnimationCurve::evaluate(int channel, double position) {
    if (channel < 0 || channel >= static_cast<int>(channels.size())) return 0;
    curv_pos = position;
    return evaluate_at(channel, position);
}

// With loop, restart and step happen in one call: at speed 0.3, 0.9 goes to 1.01 and the next call
// returns 0.3, not 0.
double AnimationCurve::move(bool loop) {
    if (loop && curv_pos >= 1) curv_pos = 0;
    curv_pos = std::clamp(curv_pos + curv_spd, 0.0, 1.01);
    return curv_pos;
}

std::string AnimationCurve::toString() const {
    std::string s = "curve: " + (curve ? curve->name : std::string("none"));
    for (std::size_t i = 0; i < channels.size(); ++i)
        s += "\n  channel " + std::to_string(i) + ": " + channels[i].name;
    return s;
}

AnimationCurve default_element_curve(rt::Game& game) {
    const rt::CurveLibrary* lib = game.service<rt::CurveLibrary>();
    // A missing asset gives a curve without channels, which evaluates to 0, so an element using it
    // holds each stretch's starting value.
    return AnimationCurve(lib ? lib->find("linear_move") : nullptr, 0.05);
}

seq_element::seq_element(std::vector<double> k, std::vector<double> v, AnimationCurve c,
                         std::vector<int> ch)
    : keys(std::move(k)), values(std::move(v)), curve(std::move(c)), chanels(std::move(ch)) {
    current_value = values.empty() ? 0 : values.front();
}

void seq_element::calculate(double frame) {
    const int n = static_cast<int>(std::min(keys.size(), values.size()));
    if (n == 0 || chanels.empty()) return;
    const int i = std::clamp(index, 0, n - 1);
    const int j = std::min(i + 1, n - 1);
    const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
    // Two keys on one frame would divide by zero: the later key is reached at once.
    const double span = keys[uj] - keys[ui];
    const double t = (i == j || span == 0) ? 1 : std::clamp((frame - keys[ui]) / span, 0.0, 1.0);
    if (t == 1) index = j;
    const int c = std::min(index, static_cast<int>(chanels.size()) - 1);
    // Keys 0 and 10 with values 20 and 40 at frame 5 give t 0.5; a curve returning 0.5 there
    // yields 30. On the last key the difference is 0, so the value holds whatever the curve
    // returns.
    current_value = values[ui] + (values[uj] - values[ui]) *
                                     curve.evaluate(chanels[static_cast<std::size_t>(c)], t);
}

namespace {
std::string list_text(const std::vector<double>& v) {
    rt::ValueList l(v.begin(), v.end());
    return rt::Value(std::move(l)).to_display();
}
}  // namespace

std::string seq_element::toString() const {
    return "key: " + list_text(keys) + " vals: " + list_text(values) +
           " val: " + rt::Value::number_text(current_value) + " ind: " + std::to_string(index);
}

seq_struct::seq_struct(rt::Game& game, std::optional<double> length, double speed,
                       std::function<void()> callback)
    : lenght(length ? *length : game.room_speed()),
      spd(speed),
      callback_func(std::move(callback)),
      game_(&game) {}

void seq_struct::play() {
    if (is_playing != 1) return;
    if (frame >= lenght) {
        // Cleared before the callback, so a callback that calls start_play keeps the sequence
        // running. Without such a restart the elements are still calculated below for the end
        // frame; the callback itself sees the values of the previous call.
        is_playing = 0;
        if (callback_func) callback_func();
    }
    for (const auto& e : elements)
        if (e) e->calculate(frame);
    frame += spd;
}

void seq_struct::start_play() {
    is_playing = 1;
    frame = 0;
    // An index left on the last key would hold the last value through the whole replay.
    for (const auto& e : elements)
        if (e) e->reset_index();
}

bool seq_struct::add_element(std::shared_ptr<seq_element> element) {
    if (!element || element->keys.empty() || element->values.empty() ||
        element->keys.size() != element->values.size()) {
        rt::ValueList line{"wrong keys values"};
        if (element) {
            line.emplace_back(rt::ValueList(element->keys.begin(), element->keys.end()));
            line.emplace_back(rt::ValueList(element->values.begin(), element->values.end()));
        }
        sd(*game_, rt::Value(std::move(line)));
        return false;
    }
    elements.push_back(std::move(element));
    return true;
}
