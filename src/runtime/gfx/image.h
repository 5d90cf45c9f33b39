// Image: an RGBA8 picture in memory (straight alpha, row-major, top row first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    // Copies a w x h block of `src` at (sx, sy) into this image at (dx, dy); clipped.
    void blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
};

// PNG files. Errors come back as text (empty on success).
std::string load_png(const std::string& path, Image& out);
std::string save_png(const std::string& path, const Image& image);

}  // namespace rt
