/*
 * Renders a Mix to normalised, interleaved float samples. Each layer is added into shared buffers
 * of doubles, one per channel, then echo runs over the sum, and the end is folded over the start,
 * faded or left to ring out. Scaling to the asked peak comes last, so layers may add up beyond 1
 * on the way. The buffers are sized from layer_end, which must agree with where envelope reaches
 * zero.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Shortest attack and release: anything faster clicks.
constexpr double kMinEdge = 0.003;

// Correction for a jump at phase 0, nonzero only within one step dt on either side. At phase 0 it
// is -1, so the saw gives 2 * 0 - 1 + 1 = 0, the middle of its jump from 1 to -1.
double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Band-limited oscillators (polyBLEP) so high notes and sweeps stay clean.
double oscillate(Wave w, double phase, double dt, double duty) {
    switch (w) {
        case Wave::sine: return std::sin(2 * kPi * phase);
        case Wave::triangle: return 1 - 4 * std::fabs(phase - 0.5);
        case Wave::saw: return 2 * phase - 1 - poly_blep(phase, dt);
        case Wave::square: duty = 0.5; [[fallthrough]];
        case Wave::pulse: {
            double v = phase < duty ? 1 : -1;
            v += poly_blep(phase, dt);
            // Shift the falling edge at duty to phase 0 so the same correction fits, with its sign
            // reversed. With duty 0.25, phase 0.2 becomes 0.95, just before the edge.
            double p2 = phase - duty;
            if (p2 < 0) p2 += 1;
            v -= poly_blep(p2, dt);
            return v;
        }
        case Wave::noise: return 0;
    }
    return 0;
}

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
struct Svf {
    // The filter's memory from one sample to the next, so each filter of each layer needs its own
    // Svf.
    double ic1 = 0, ic2 = 0;
    // The -1 lies below the clamped range, so the first sample always computes the coefficients. A
    // change of q alone doesn't refresh them; callers keep it constant.
    double last_cutoff = -1, k = 0, a1 = 0, a2 = 0, a3 = 0;
    void run(double x, double cutoff, double q, double& low, double& high) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // at 19845 Hz.
        cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
        if (cutoff != last_cutoff) {  // a fixed filter computes its coefficients once
            last_cutoff = cutoff;
            const double g = std::tan(kPi * cutoff / kRate);
            k = 1 / std::max(q, 0.1);
            a1 = 1 / (1 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        high = x - k * v1 - v2;
    }
};

// The release starts from the level reached when hold ends, not from sustain: with attack 0.1 and
// hold 0.05 it falls from 0.5, without a jump.
double envelope(const Layer& l, double t) {
    const double a = std::max(l.attack, kMinEdge), r = std::max(l.release, kMinEdge);
    auto level_at = [&](double u) {
        if (u < a) return u / a;
        u -= a;
        if (u < l.decay) {
            double k = 1 - u / l.decay;
            return l.sustain + (1 - l.sustain) * k * k;
        }
        return l.sustain;
    };
    const double hold = std::max(l.hold, 0.0);
    if (t < hold) return level_at(t);
    const double from = level_at(hold), u = (t - hold) / r;
    if (u >= 1) return 0;
    return from * (1 - u) * (1 - u);
}

double layer_end(const Layer& l) {
    return l.start + std::max(l.hold, 0.0) + std::max(l.release, kMinEdge);
}

// Serves pitch and filter cutoffs alike. Halfway from 200 to 800 Hz, the exponential form gives
// 400 and the linear one 500. An end of 0 or less keeps the start value.
double sweep(const Layer& l, double f0, double f1, double t, double total) {
    if (f1 <= 0) return f0;
    const double T = l.sweep_time > 0 ? l.sweep_time : total;
    const double u = std::clamp(t / std::max(T, 1e-6), 0.0, 1.0);
    return l.sweep_exp ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
}

// Adds to the buffers and never overwrites them, so layers can be rendered in any order. In mono
// the right buffer is empty and must not be touched.
void render_layer(const Layer& l, std::vector<double>& left, std::vector<double>& right,
                  int channels) {
    const std::size_t first = std::size_t(std::max(0.0, l.start) * kRate);
    const double dur = layer_end(l) - l.start;
    const std::size_t count = std::size_t(dur * kRate) + 1;
    const int voices = std::max(1, l.unison);
    std::vector<double> phase(voices), ratio(voices);
    for (int v = 0; v < voices; ++v) {
        // Spreads the voices evenly in cents: three voices with detune 20 sit at -10, 0 and +10.
        const double spread = voices == 1 ? 0 : (double(v) / (voices - 1) - 0.5) * l.detune;
        ratio[v] = std::pow(2.0, spread / 1200);
        phase[v] = voices == 1 ? 0 : double(v) / voices;  // spread phases: no unison spike
    }
    // This xorshift generator would stay at 0 forever if it started there.
    std::uint32_t rng = l.seed ? l.seed : 1;
    Svf lp, hp;
    // Equal-power panning: the squares of the two gains add up to 1, and in the centre each is
    // about 0.707.
    const double gl = channels == 2 ? std::cos((l.pan + 1) * kPi / 4) : 1;
    const double gr = channels == 2 ? std::sin((l.pan + 1) * kPi / 4) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i;
        if (at >= left.size()) break;
        const double t = double(i) / kRate;
        double f = sweep(l, l.freq, l.freq_to, t, dur);
        if (l.vibrato_depth > 0)
            f *= std::pow(2.0, l.vibrato_depth * std::sin(2 * kPi * l.vibrato_rate * t) / 12);
        double s = 0;
        if (l.wave == Wave::noise) {
            rng ^= rng << 13;
            rng ^= rng >> 17;
            rng ^= rng << 5;
            s = double(rng) / 2147483648.0 - 1;
        } else {
            for (int v = 0; v < voices; ++v) {
                const double dt = f * ratio[v] / kRate;
                s += oscillate(l.wave, phase[v], dt, l.duty);
                phase[v] += dt;
                phase[v] -= std::floor(phase[v]);
            }
            // Detuned voices add up roughly in power, so dividing by the square root keeps
            // loudness about level as voices are added.
            s /= std::sqrt(double(voices));
        }
        double low, high;
        if (l.lowpass > 0) {
            lp.run(s, sweep(l, l.lowpass, l.lowpass_to, t, dur), l.resonance, low, high);
            s = low;
        }
        if (l.highpass > 0) {
            hp.run(s, sweep(l, l.highpass, l.highpass_to, t, dur), l.resonance, low, high);
            s = high;
        }
        double amp = envelope(l, t) * l.gain;
        // Tremolo only lowers the level: at depth 1 it swings between full and silence.
        if (l.tremolo_depth > 0)
            amp *= 1 - l.tremolo_depth * 0.5 * (1 + std::sin(2 * kPi * l.tremolo_rate * t));
        s *= amp;
        left[at] += s * gl;
        if (channels == 2) right[at] += s * gr;
    }
}

void echo(std::vector<double>& buf, const Echo& e) {
    if (e.delay <= 0 || e.mix <= 0) return;
    const std::size_t d = std::size_t(e.delay * kRate);
    if (d == 0 || d >= buf.size()) return;
    // Kept below 1 so that the repeats die away. With 0.5 they come at 1, 0.5 and 0.25, each times
    // the mix.
    const double fb = std::clamp(e.feedback, 0.0, 0.9);
    std::vector<double> z(buf.size(), 0);  // the repeats: first one at full strength
    // Must finish before anything is mixed back, since it reads the dry signal from buf.
    for (std::size_t i = d; i < buf.size(); ++i) z[i] = buf[i - d] + fb * z[i - d];
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] += e.mix * z[i];
}

}  // namespace

std::vector<float> render(const Mix& mix) {
    const int ch = mix.channels == 2 ? 2 : 1;
    double tail = 0;
    for (const auto& l : mix.layers) tail = std::max(tail, layer_end(l));
    // Leaves room for four more delays after the last layer so the repeats can fade.
    if (mix.echo.delay > 0 && mix.echo.mix > 0) tail += mix.echo.delay * 4;
    const double length = mix.length > 0 ? mix.length : tail;
    const std::size_t n = std::size_t(std::max(length, tail) * kRate) + 1;
    std::vector<double> left(n, 0), right(ch == 2 ? n : 0, 0);
    for (const auto& l : mix.layers) render_layer(l, left, right, ch);
    echo(left, mix.echo);
    if (ch == 2) echo(right, mix.echo);

    std::size_t out_n = std::size_t(length * kRate);
    if (mix.loop) {
        // What rings past the loop point is heard again at the start of the next round.
        for (std::size_t i = out_n; i < n; ++i) {
            // A tail longer than the loop wraps more than once. With a 2 s loop and sound until
            // 2.5 s, the last 0.5 s is added to the first 0.5 s.
            left[i % out_n] += left[i];
            if (ch == 2) right[i % out_n] += right[i];
        }
    } else if (mix.length > 0) {
        // A cut sound fades over its last milliseconds instead of clicking.
        const std::size_t fade = std::min<std::size_t>(out_n, std::size_t(kMinEdge * 2 * kRate));
        // Walks back from the end: the last sample gets gain 0 and earlier ones rise towards 1.
        for (std::size_t i = 0; i < fade; ++i) {
            double g = double(i) / fade;
            left[out_n - 1 - i] *= g;
            if (ch == 2) right[out_n - 1 - i] *= g;
        }
    } else {
        out_n = n;
    }
    // Normalise to the asked peak: nothing is ever clipped.
    double peak = 0;
    for (std::size_t i = 0; i < out_n; ++i) {
        peak = std::max(peak, std::fabs(left[i]));
        if (ch == 2) peak = std::max(peak, std::fabs(right[i]));
    }
    // Quiet mixes are raised as well: a peak of 0.2 with 0.8 asked gives a factor of 4. Near
    // silence gives 0 so that no tiny number is divided by, and both channels share the factor to
    // keep the panning.
    const double scale = peak > 1e-9 ? std::clamp(mix.peak, 0.05, 0.98) / peak : 0;
    std::vector<float> out(out_n * ch);
    for (std::size_t i = 0; i < out_n; ++i) {
        out[i * ch] = float(left[i] * scale);
        if (ch == 2) out[i * ch + 1] = float(right[i] * scale);
    }
    return out;
}

}  // namespace synth
