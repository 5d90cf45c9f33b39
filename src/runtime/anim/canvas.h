// AnimCanvas: what particles, skeletons and sequences draw with. The drawing layer implements
// it over its renderer; tests use a recording one. Angles are degrees counter-clockwise on
// screen, colours 24-bit with blue in the high byte.
#pragma once

#include <cstdint>
#include <vector>

namespace rt {

enum class AnimBlend { normal, additive };

// Four corners in room pixels: the source rectangle's top-left, top-right, bottom-right and
// bottom-left land on them in this order.
struct Quad {
    double x[4]{}, y[4]{};
};

struct SpriteDraw {
    int sprite = -1;
    int frame = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    int colour = 0xFFFFFF;
    double alpha = 1;
};

class AnimCanvas {
public:
    virtual ~AnimCanvas() = default;
    // A sprite frame with its origin at (x, y).
    virtual void sprite(const SpriteDraw& d) = 0;
    // The rectangle (left, top, w, h) of a sprite frame in its pixels, mapped onto a quad.
    virtual void sprite_part(int sprite, int frame, double left, double top, double w, double h,
                             const Quad& q, int colour, double alpha) = 0;
    virtual void set_blend(AnimBlend b) = 0;
    // A new sprite from RGBA pixels (row-major, top row first); -1 when that fails.
    virtual int make_sprite(int w, int h, const std::vector<std::uint8_t>& rgba, double xorigin,
                            double yorigin) = 0;
};

// Colour helpers shared by the facilities.
int colour_merge(int a, int b, double t);  // a at 0, b at 1, per channel
int colour_multiply(int a, int b);
int colour_from_hsv(double h, double s, double v);  // each 0..255

}  // namespace rt
