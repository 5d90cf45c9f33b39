#pragma once
// Page texels at 16 bits (4 bits per channel) for drivers that keep textures in the process's
// own memory: half the bytes of RGBA8. An ordered dither keeps gradients from banding; fully
// clear and fully solid texels stay exact, so edges and cut-outs do not move.
#include <cstdint>
#include <vector>

namespace rt {

// `rows` rows of `width` RGBA8 texels starting at row `y` of the page (the dither follows the
// page's own rows, so bands line up) into GL_UNSIGNED_SHORT_4_4_4_4 texels (red in the top bits).
void rgba8_to_rgba4444(const std::uint8_t* rgba, int width, int y, int rows, std::vector<std::uint16_t>& out);

}  // namespace rt

namespace rt {

// Pages drawn at about half their size (the world on a CPU rasteriser) go up at half their
// width and height: each texel the mean of a 2 x 2 block, its colour weighted by alpha so that
// clear texels (black or not) darken no edge. An odd last column or row is averaged alone.
// `rows` rows of `width` RGBA8 texels into ((width + 1) / 2) x ((rows + 1) / 2) RGBA8 texels.
void halve_rgba8(const std::uint8_t* rgba, int width, int rows, std::vector<std::uint8_t>& out);

}  // namespace rt
