#include "runtime/gfx/texels16.h"

#include <algorithm>

namespace rt {

void rgba8_to_rgba4444(const std::uint8_t* rgba, int width, int y, int rows, std::vector<std::uint16_t>& out) {
    // 4x4 Bayer thresholds, spread over one step of 4 bits (255 / 15 of 8 bits).
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const int* line = bayer[(y + r) & 3];
        const std::uint8_t* src = rgba + static_cast<std::size_t>(r) * static_cast<std::size_t>(width) * 4;
        std::uint16_t* dst = out.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x, src += 4) {
            // 0 and 255 map to 0 and 15 whatever the threshold (3..247 of 255).
            const int d = (2 * line[x & 3] + 1) * 255 / 32;
            std::uint16_t t = 0;
            for (int c = 0; c < 4; ++c) t = static_cast<std::uint16_t>(t << 4 | std::min(15, (src[c] * 15 + d) / 255));
            dst[x] = t;
        }
    }
}

}  // namespace rt
