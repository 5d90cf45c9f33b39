#include "runtime/gfx/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace rt {

void Image::blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int row = 0; row < h; ++row) {
        const int ys = sy + row, yd = dy + row;
        if (ys < 0 || ys >= src.height || yd < 0 || yd >= height) continue;
        int x0 = 0, x1 = w;
        x0 = std::max({x0, -sx, -dx});
        x1 = std::min({x1, src.width - sx, width - dx});
        if (x1 <= x0) continue;
        std::memcpy(at(dx + x0, yd), src.at(sx + x0, ys), static_cast<std::size_t>(x1 - x0) * 4);
    }
}

std::string load_png(const std::string& path, Image& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return std::string("cannot read image ") + path + ": " + stbi_failure_reason();
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return {};
}

std::string save_png(const std::string& path, const Image& image) {
    if (image.empty()) return "cannot write an empty image to " + path;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return "cannot write image " + path;
    return {};
}

}  // namespace rt
