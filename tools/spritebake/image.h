// An RGBA8 picture in memory, read from and written to PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bake {

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // w * h * 4, row-major, straight alpha

    Image() = default;
    Image(int width, int height) : w(width), h(height), rgba(std::size_t(width) * height * 4, 0) {}
    std::uint8_t alpha(int x, int y) const { return rgba[(std::size_t(y) * w + x) * 4 + 3]; }
    const std::uint8_t* px(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
    std::uint8_t* px(int x, int y) { return &rgba[(std::size_t(y) * w + x) * 4]; }
};

// Both return false and fill `error` with what failed.
bool load_png(const std::string& path, Image& out, std::string& error);
bool write_png(const std::string& path, const Image& img, std::string& error);

// Copies the rectangle (sx, sy, w, h) of src to (dx, dy) of dst.
void blit(const Image& src, int sx, int sy, int w, int h, Image& dst, int dx, int dy);

}  // namespace bake
