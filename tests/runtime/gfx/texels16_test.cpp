// Page texels at 16 bits: clear and solid texels stay exact, and a flat area keeps its shade on
// average (the dither spreads the lost bits instead of banding).
#include "runtime/gfx/texels16.h"

#include <gtest/gtest.h>

#include <array>

namespace {

int channel(std::uint16_t t, int c) { return t >> (12 - 4 * c) & 15; }

TEST(Texels16, EndsStayExactAndFlatShadesKeepTheirMeanInEveryBand) {
    struct Case {
        std::array<std::uint8_t, 4> rgba;
    };
    for (const Case& k : {Case{{0, 0, 0, 0}}, Case{{255, 255, 255, 255}}, Case{{255, 0, 128, 255}},
                          Case{{17, 200, 91, 30}}, Case{{1, 254, 8, 247}}}) {
        SCOPED_TRACE(::testing::PrintToString(k.rgba));
        constexpr int w = 9, h = 8;  // odd width: rows must not run into each other
        std::array<std::uint8_t, w * h * 4> in{};
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 4; ++c) in[static_cast<std::size_t>(i * 4 + c)] = k.rgba[static_cast<std::size_t>(c)];
        // Whole, and in bands that start on an odd row, as a page is streamed.
        std::vector<std::uint16_t> whole, top, rest;
        rt::rgba8_to_rgba4444(in.data(), w, 0, h, whole);
        rt::rgba8_to_rgba4444(in.data(), w, 0, 3, top);
        rt::rgba8_to_rgba4444(in.data() + 3 * w * 4, w, 3, h - 3, rest);
        top.insert(top.end(), rest.begin(), rest.end());
        ASSERT_EQ(whole, top);
        for (int c = 0; c < 4; ++c) {
            const int v = k.rgba[static_cast<std::size_t>(c)];
            double sum = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const int q = channel(whole[static_cast<std::size_t>(y * w + x)], c);
                    if (v == 0 || v == 255) {
                        EXPECT_EQ(q, v / 17) << "channel " << c;
                    }
                    sum += q * 17;
                }
            EXPECT_NEAR(sum / 16, v, 6.0) << "channel " << c;
        }
    }
}

}  // namespace

namespace {

// A halved page: each texel the mean of its 2 x 2 block, colour weighted by alpha (a clear
// black neighbour must not darken an edge), an odd last column or row averaged alone.
TEST(Texels16, AHalvedPageKeepsItsColoursAndCoverage) {
    constexpr int w = 3, h = 3;
    // Row-major RGBA: red edge beside clear black, a grey block, and the odd column and row.
    const std::array<std::uint8_t, w * h * 4> in = {
        255, 0, 0, 255,   0, 0, 0, 0,       10, 20, 30, 255,
        0, 0, 0, 0,       0, 0, 0, 0,       50, 60, 70, 255,
        200, 100, 0, 255, 100, 50, 0, 255,  0, 0, 255, 128,
    };
    std::vector<std::uint8_t> out;
    rt::halve_rgba8(in.data(), w, h, out);
    ASSERT_EQ(out.size(), 2u * 2u * 4u);
    struct Case {
        int x, y;
        std::array<std::uint8_t, 4> rgba;
    };
    for (const Case& k : {Case{0, 0, {255, 0, 0, 64}}, Case{1, 0, {30, 40, 50, 255}},
                          Case{0, 1, {150, 75, 0, 255}}, Case{1, 1, {0, 0, 255, 128}}}) {
        SCOPED_TRACE(::testing::Message() << k.x << "," << k.y);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[static_cast<std::size_t>((k.y * 2 + k.x) * 4 + c)], k.rgba[static_cast<std::size_t>(c)])
                << "channel " << c;
    }
    std::vector<std::uint8_t> clear;
    const std::array<std::uint8_t, 16> none{};
    rt::halve_rgba8(none.data(), 2, 2, clear);
    EXPECT_EQ(clear, std::vector<std::uint8_t>(4, 0));
}

}  // namespace
