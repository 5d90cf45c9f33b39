#include "runtime/gfx/matrix.h"

#include <cmath>
#include <numbers>

namespace rt {

Matrix Matrix::rotation(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    double s = std::sin(r), co = std::cos(r);
    // Exact quarter turns keep pixel-aligned drawing exact.
    if (std::fmod(degrees, 90.0) == 0) {
        s = std::round(s);
        co = std::round(co);
    }
    // y grows downward, so a counter-clockwise turn on screen is (x cos + y sin, -x sin + y cos).
    return {co, -s, s, co, 0, 0};
}

Matrix Matrix::build(double x, double y, double degrees, double sx, double sy) {
    return translation(x, y) * rotation(degrees) * scaling(sx, sy);
}

Matrix Matrix::operator*(const Matrix& o) const {
    return {a * o.a + c * o.b,  b * o.a + d * o.b,  a * o.c + c * o.d,
            b * o.c + d * o.d,  a * o.tx + c * o.ty + tx,  b * o.tx + d * o.ty + ty};
}

}  // namespace rt
