// Matrix: a 2D affine transform in the drawn-angle sense (degrees, counter-clockwise on a
// y-down screen). Points map as x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once

namespace rt {

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise on screen: with y down, a point at angle 90 from the origin is above it.
    static Matrix rotation(double degrees);
    // translation * rotation * scale: scale first, then rotate, then move.
    static Matrix build(double x, double y, double degrees, double sx, double sy);

    // (*this * o): o applies first.
    Matrix operator*(const Matrix& o) const;
    void apply(double& x, double& y) const {
        const double nx = a * x + c * y + tx;
        y = b * x + d * y + ty;
        x = nx;
    }
    bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const Matrix&) const = default;
};

}  // namespace rt
