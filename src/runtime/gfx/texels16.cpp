/*
 * Two independent passes over rows of RGBA8 texels, each sizing its output vector itself. One
 * packs texels to 4 bits a channel, using a table built on the first call and shared by later
 * ones. The other halves the picture in both directions.
 */
#include "runtime/gfx/texels16.h"

#include <algorithm>
#include <array>

namespace rt {

void rgba8_to_rgba4444(const std::uint8_t* rgba, int width, int y, int rows, std::vector<std::uint16_t>& out) {
    // 4x4 Bayer thresholds, spread over one step of 4 bits (255 / 15 of 8 bits).
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Every page of a start goes through here on the main thread: one table per threshold
    // instead of four divisions a texel.
    static const auto steps = [] {
        std::array<std::array<std::uint8_t, 256>, 16> t{};
        // With v = 128 the exact value is 7.53 of 15: thresholds 0 to 7 give 7 and 8 to 15 give 8,
        // so a flat area comes out as an even mix of the two.
        for (int b = 0; b < 16; ++b) {
            // 0 and 255 map to 0 and 15 whatever the threshold (3..247 of 255).
            const int d = (2 * b + 1) * 255 / 32;
            for (int v = 0; v < 256; ++v) t[b][v] = static_cast<std::uint8_t>(std::min(15, (v * 15 + d) / 255));
        }
        return t;
    }();
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        // Indexed by the page's row, not the batch's: a batch starting at y = 6 begins with matrix
        // row 2, continuing the pattern of the batch above it.
        const int* line = bayer[(y + r) & 3];
        const std::uint8_t* src = rgba + static_cast<std::size_t>(r) * static_cast<std::size_t>(width) * 4;
        std::uint16_t* dst = out.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x, src += 4) {
            const std::array<std::uint8_t, 256>& s = steps[static_cast<std::size_t>(line[x & 3])];
            // The four channels share one threshold, and opaque red packs to 0xF00F.
            dst[x] = static_cast<std::uint16_t>(s[src[0]] << 12 | s[src[1]] << 8 | s[src[2]] << 4 | s[src[3]]);
        }
    }
}

}  // namespace rt

namespace rt {

void halve_rgba8(const std::uint8_t* rgba, int width, int rows, std::vector<std::uint8_t>& out) {
    const int hw = (width + 1) / 2, hh = (rows + 1) / 2;
    out.resize(static_cast<std::size_t>(hw) * static_cast<std::size_t>(hh) * 4);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < hh; ++y) {
        // Clamping makes an odd last row pair with itself; likewise at width 5 the third output
        // column reads column 4 twice, which leaves its mean unchanged.
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, rows - 1);
        for (int x = 0; x < hw; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, width - 1);
            const std::uint8_t* px[4] = {rgba + y0 * stride + x0 * 4, rgba + y0 * stride + x1 * 4,
                                         rgba + y1 * stride + x0 * 4, rgba + y1 * stride + x1 * 4};
            int alpha = 0, colour[3] = {0, 0, 0};
            for (const std::uint8_t* p : px) {
                alpha += p[3];
                for (int c = 0; c < 3; ++c) colour[c] += p[c] * p[3];
            }
            std::uint8_t* dst = out.data() + (static_cast<std::size_t>(y) * hw + x) * 4;
            // One opaque red texel among three clear ones has alpha sum 255 and red sum 65025, so
            // red stays 255 while the alpha below becomes 64. A wholly clear block has no weight
            // to divide by and turns black.
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(alpha ? (colour[c] + alpha / 2) / alpha : 0);
            dst[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
        }
    }
}

}  // namespace rt
