/*
 * Computes on packed colours one 8-bit channel at a time: each is shifted out, worked on in
 * floating point, then rounded and clamped while being packed again, so no result can spill into a
 * neighbouring channel.
 */
#include "runtime/anim/colour.h"

#include <algorithm>
#include <cmath>

namespace rt {
namespace {
int channel(int c, int shift) { return (c >> shift) & 0xFF; }
int pack(double r, double g, double b) {
    auto q = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    return q(r) | (q(g) << 8) | (q(b) << 16);
}
}  // namespace

int colour_merge(int a, int b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Halfway between channel values 0 and 255 is 127.5, which pack rounds to 128.
    auto mix = [&](int shift) {
        return channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t;
    };
    return pack(mix(0), mix(8), mix(16));
}

int colour_multiply(int a, int b) {
    // Dividing by 255 keeps white neutral, while 128 times 128 gives 64.
    auto mul = [&](int shift) { return channel(a, shift) * channel(b, shift) / 255.0; };
    return pack(mul(0), mul(8), mul(16));
}

int colour_from_hsv(double h, double s, double v) {
    // 0..255 scales for all three, hue wrapping around.
    h = std::fmod(h, 255.0);
    if (h < 0) h += 255.0;
    const double hh = h / 255.0 * 6.0;
    const double ss = std::clamp(s / 255.0, 0.0, 1.0);
    const double vv = std::clamp(v / 255.0, 0.0, 1.0);
    // Adding 255 to a tiny negative hue can round to exactly 255, making hh 6; the modulo brings
    // that back to sector 0. Hue 85 gives hh 2, pure green at full saturation and value.
    const int sector = static_cast<int>(hh) % 6;
    const double f = hh - std::floor(hh);
    const double p = vv * (1 - ss), q = vv * (1 - ss * f), t = vv * (1 - ss * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = vv, g = t, b = p; break;
        case 1: r = q, g = vv, b = p; break;
        case 2: r = p, g = vv, b = t; break;
        case 3: r = p, g = q, b = vv; break;
        case 4: r = t, g = p, b = vv; break;
        default: r = vv, g = p, b = q; break;
    }
    return pack(r * 255, g * 255, b * 255);
}

}  // namespace rt
