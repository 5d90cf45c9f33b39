/*
 * Moves RGBA pixels between PNG files and memory through stb, and copies rectangles from one
 * picture to another.
 */
#include "image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace bake {

bool load_png(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds, so n, the file's own count, goes
    // unused.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = path + ": cannot read picture (" + stbi_failure_reason() + ")";
        return false;
    }
    out.w = w;
    out.h = h;
    out.rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool write_png(const std::string& path, const Image& img, std::string& error) {
    if (!stbi_write_png(path.c_str(), img.w, img.h, 4, img.rgba.data(), img.w * 4)) {
        error = path + ": cannot write picture";
        return false;
    }
    return true;
}

// Copies row by row without clipping: both rectangles must lie inside their pictures, and the
// memory must not overlap.
void blit(const Image& src, int sx, int sy, int w, int h, Image& dst, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.px(dx, dy + y), src.px(sx, sy + y), std::size_t(w) * 4);
}

}  // namespace bake
