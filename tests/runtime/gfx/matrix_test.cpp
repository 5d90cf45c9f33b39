#include "runtime/gfx/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Matrix, DrawnAngleSenseAndOrderOfBuild) {
    struct Case { rt::Matrix m; double x, y, ex, ey; };
    const Case cases[] = {
        {rt::Matrix::rotation(90), 1, 0, 0, -1},    // counter-clockwise on a y-down screen: right turns up
        {rt::Matrix::rotation(90), 0, 1, 1, 0},
        {rt::Matrix::rotation(180), 2, 3, -2, -3},
        {rt::Matrix::rotation(-90), 1, 0, 0, 1},
        {rt::Matrix::build(10, 20, 90, 2, 3), 1, 1, 13, 18},  // scale, then turn, then move
        {rt::Matrix::translation(5, 0) * rt::Matrix::scaling(2, 2), 1, 1, 7, 2},
        {rt::Matrix::scaling(2, 2) * rt::Matrix::translation(5, 0), 1, 1, 12, 2},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        c.m.apply(x, y);
        EXPECT_NEAR(x, c.ex, 1e-12);
        EXPECT_NEAR(y, c.ey, 1e-12);
    }
    // A point at length L in direction d is (L cos d, -L sin d).
    double x = 10, y = 0;
    rt::Matrix::rotation(30).apply(x, y);
    EXPECT_NEAR(x, 10 * std::cos(30 * M_PI / 180), 1e-9);
    EXPECT_NEAR(y, -10 * std::sin(30 * M_PI / 180), 1e-9);
    EXPECT_TRUE((rt::Matrix::rotation(90) * rt::Matrix::rotation(-90)).is_identity());
}

}  // namespace
