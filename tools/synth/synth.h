// The synthesiser: layers (oscillator or noise, pitch sweep, envelope, filters, vibrato,
// tremolo, unison) mixed into a buffer, then echo and a gentle master stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

enum class Wave { sine, triangle, square, saw, pulse, noise };

struct Layer {
    Wave wave = Wave::sine;
    double freq = 440;       // Hz at the start
    double freq_to = 0;      // Hz at the end of the sweep; 0 = no sweep
    bool sweep_exp = true;   // exponential (musical) or linear sweep
    double sweep_time = 0;   // seconds; 0 = over the whole sound
    double start = 0;        // seconds into the sound
    double hold = 0.1;       // seconds from the start until the release begins
    double attack = 0.004, decay = 0.05, sustain = 1, release = 0.05;
    double gain = 1;
    double duty = 0.5;       // pulse width
    double lowpass = 0, lowpass_to = 0;    // Hz; 0 = off
    double highpass = 0, highpass_to = 0;  // Hz; 0 = off
    double resonance = 0.7;  // filter Q
    double vibrato_rate = 0, vibrato_depth = 0;  // Hz, semitones
    double tremolo_rate = 0, tremolo_depth = 0;  // Hz, 0..1
    int unison = 1;
    double detune = 0;       // cents between the outer unison voices
    double pan = 0;          // -1 left .. 1 right
    std::uint32_t seed = 1;  // noise
};

struct Echo {
    double delay = 0, feedback = 0, mix = 0;  // seconds, 0..0.9, 0..1
};

struct Mix {
    int channels = 1;
    double length = 0;   // seconds; 0 = until the last layer has faded
    bool loop = false;   // fold the tail over the start so the sound loops seamlessly
    double peak = 0.8;   // normalised peak (0..1): never clips
    Echo echo;
    std::vector<Layer> layers;
};

// Renders interleaved samples in -1..1.
std::vector<float> render(const Mix& mix);

}  // namespace synth
