// Keyframe sequences: values that follow keys over frames, each stretch shaped by an animation
// curve, played by a sequence that counts frames and calls back at its end.
#pragma once

#include "runtime/anim/curve.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Game;
}

// A position on an animation curve that can move by a speed.
struct AnimationCurve {
    std::optional<rt::AnimCurve> curve;  // none when the asset does not exist
    double curv_pos = 0;
    double curv_spd = 0;
    std::vector<rt::CurveChannel> channels;

    AnimationCurve() = default;
    AnimationCurve(const rt::AnimCurve* asset, double speed = 0);

    // 0 for a channel the curve lacks; a given position becomes the current one.
    double evaluate(int channel) const { return evaluate_at(channel, curv_pos); }
    double evaluate(int channel, double position);
    // Moves by the speed, clamped to 0..1.01; with loop set, a position at 1 starts over.
    double move(bool loop = false);
    void clear() { curv_pos = 0; }
    std::string toString() const;

private:
    double evaluate_at(int channel, double position) const;
};

// The curve asset "linear_move" at speed 0.05, the default shape of an element.
AnimationCurve default_element_curve(rt::Game& game);

struct seq_element {
    std::vector<double> keys{0};    // frame numbers, ascending
    std::vector<double> values{0};
    AnimationCurve curve;
    std::vector<int> chanels{0};
    double current_value = 0;
    int index = 0;

    seq_element() = default;
    seq_element(std::vector<double> k, std::vector<double> v, AnimationCurve c,
                std::vector<int> ch = {0});

    // Moves the key index on by at most one key per call.
    void calculate(double frame);
    void reset_index() { index = 0; }
    std::string toString() const;
};

struct seq_struct {
    std::vector<std::shared_ptr<seq_element>> elements;
    double lenght = 0;  // frames
    double frame = 0;
    double spd = 1;
    double is_playing = 0;
    std::function<void()> callback_func;

    // The length defaults to one second at the game's frame rate.
    explicit seq_struct(rt::Game& game, std::optional<double> length = {}, double speed = 1,
                        std::function<void()> callback = {});

    // Once per frame while playing; the frame that reaches the end stops and calls back.
    void play();
    void start_play();
    // Refused (with a log line) when the keys or values are empty or their counts differ.
    bool add_element(std::shared_ptr<seq_element> element);

private:
    rt::Game* game_;
};
