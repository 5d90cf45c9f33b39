// Image: an RGBA8 picture in memory (straight alpha, row-major, top row first).
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <utility>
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
// load_png on a thread of its own: the error (empty when read) and the picture.
std::future<std::pair<std::string, Image>> load_png_async(std::string path);
std::string save_png(const std::string& path, const Image& image);

// Reads a PNG band by band, so that no decoded copy of the whole picture is needed: `size` gets
// the width and height before any pixels, then `band` gets each run of up to `band_rows` rows
// (RGBA, top row first) in order. Converts like load_png does. An interlaced file is decoded
// whole and given as one band. Errors come back as text; bands already given stay given.
std::string read_png_bands(const std::string& path, int band_rows, const std::function<void(int w, int h)>& size,
                           const std::function<void(int y, int rows, const std::uint8_t* rgba)>& band);

}  // namespace rt
