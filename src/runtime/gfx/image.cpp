/*
 * Copies pixel blocks between pictures and moves pictures to and from PNG files. Loading runs
 * libpng through read_png_bands, which converts each row to four bytes a pixel and hands out
 * bands, and load_png gathers those into one buffer or falls back to stb_image when libpng gives
 * up. Saving encodes in memory first and then writes the file with its own checks. Failures travel
 * as text, and libpng's own come back through a long jump.
 */
#include "runtime/gfx/image.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace rt {

void Image::blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int row = 0; row < h; ++row) {
        const int ys = sy + row, yd = dy + row;
        if (ys < 0 || ys >= src.height || yd < 0 || yd >= height) continue;
        // The copied columns are cut to what both pictures have. With sx -2, dx 3, w 10, a source
        // 5 wide and a target 8 wide, x0 is 2 and x1 is 5, so source columns 0 to 2 land in 5 to
        // 7. The two ranges must not overlap in memory, as memcpy does not allow it.
        int x0 = 0, x1 = w;
        x0 = std::max({x0, -sx, -dx});
        x1 = std::min({x1, src.width - sx, width - dx});
        if (x1 <= x0) continue;
        std::memcpy(at(dx + x0, yd), src.at(sx + x0, ys), static_cast<std::size_t>(x1 - x0) * 4);
    }
}

std::string load_png(const std::string& path, Image& out) {
    // Straight into the image's own buffer, band by band: one copy of a page's pixels is
    // made and touched, not two. What libpng cannot read goes to the general reader below,
    // which also words the error.
    Image read;
    const std::string png_err = read_png_bands(
        path, 64,
        [&](int width, int height) {
            read.width = width;
            read.height = height;
            // Reserving the full size up front keeps the appended bands from reallocating the
            // buffer.
            read.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        },
        [&](int, int rows, const std::uint8_t* rgba) {
            read.pixels.insert(read.pixels.end(), rgba, rgba + static_cast<std::size_t>(rows) * read.width * 4);
        });
    if (png_err.empty()) {
        // The caller's image is replaced only after a full read, so a failure leaves it untouched.
        out = std::move(read);
        return {};
    }
    int w = 0, h = 0, n = 0;
    // A small file may claim a huge picture: the size is checked before the pixels are made.
    if (stbi_info(path.c_str(), &w, &h, &n) && (w > 16384 || h > 16384))
        return "cannot read image " + path + ": " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels, more than 16384 a side";
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return std::string("cannot read image ") + path + ": " + stbi_failure_reason();
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return {};
}

namespace {

struct PngFailure {
    std::jmp_buf jump;
    char text[200] = {};
};

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
    auto* f = static_cast<PngFailure*>(png_get_error_ptr(png));
    // The text is copied because the message may not outlive the jump. libpng requires that an
    // error handler never returns.
    std::snprintf(f->text, sizeof f->text, "%s", message);
    std::longjmp(f->jump, 1);
}

void png_warned(png_structp, png_const_charp) {}

}  // namespace

std::future<std::pair<std::string, Image>> load_png_async(std::string path) {
    // The path is moved into the task, so the caller's string need not live on. Destroying the
    // returned future waits for the load to finish.
    return std::async(std::launch::async, [path = std::move(path)] {
        Image img;
        std::string err = load_png(path, img);
        return std::pair<std::string, Image>(std::move(err), std::move(img));
    });
}

std::string read_png_bands(const std::string& path, int band_rows, const std::function<void(int w, int h)>& size,
                           const std::function<void(int y, int rows, const std::uint8_t* rgba)>& band) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "cannot read image " + path + ": cannot open file";
    PngFailure failure;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return "cannot read image " + path + ": out of memory";
    }
    // Everything with a destructor lives before the jump point: a failure inside libpng comes
    // back here past no C++ frame.
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    // png, info and file are set before this point and not reassigned after it, so the cleanup can
    // rely on them after a jump.
    if (setjmp(failure.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return "cannot read image " + path + ": " + failure.text;
    }
    png_init_io(png, file);
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    // This is the file's own colour type, taken before the conversions below change the layout.
    const int type = png_get_color_type(png, info);
    png_set_expand(png);  // palette and low-depth gray to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Pixels without alpha get 255 after their colour, so each one ends up four bytes wide.
    if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    // The conversions take effect here, so they must be requested before it and the row size
    // checked after it.
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // The buffers below are sized from stride, so a different row size would overrun them;
    // png_error jumps to the cleanup above.
    if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected pixel layout");
    size(w, h);
    // A band has at least one row and at most h. With 64 asked for and 150 rows, the bands start
    // at 0, 64 and 128 and hold 64, 64 and 22 rows. Interlaced passes revisit rows, so they need
    // the whole picture.
    const int n = passes > 1 ? h : std::clamp(band_rows, 1, h);
    pixels.resize(stride * static_cast<std::size_t>(n));
    rows.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)] = pixels.data() + stride * static_cast<std::size_t>(i);
    if (passes > 1) {
        png_read_image(png, rows.data());
        band(0, h, pixels.data());
    } else {
        for (int y = 0; y < h; y += n) {
            const int k = std::min(n, h - y);
            png_read_rows(png, rows.data(), nullptr, static_cast<png_uint_32>(k));
            // The same buffer is refilled for the next band, so the callback must use or copy the
            // rows before it returns.
            band(y, k, pixels.data());
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return {};
}

std::string save_png(const std::string& path, const Image& image) {
    if (image.empty()) return "cannot write an empty image to " + path;
    // Encoded in memory and written here, where a short write (a full disk) is seen: the
    // library's own file writer does not check.
    std::string png;
    // The encoder may deliver its output in several pieces, so each is appended.
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return "cannot encode image " + path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write image " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Saved now because fclose may change errno.
    const int err = errno;
    // Closing flushes buffered bytes, so a full disk may show only here. It is tested first so
    // that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !written)
        return "cannot write image " + path + ": " + std::strerror(written ? errno : err);
    return {};
}

}  // namespace rt
