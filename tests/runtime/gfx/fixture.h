// Small sprite bundles written by the tests themselves.
#pragma once

#include "support/temp_dir.h"
#include "runtime/gfx/image.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace gfxtest {

inline std::filesystem::path temp_dir(const std::string& name) {
    auto d = testing_support::fresh_folder("gfxtest_" + name);
    std::filesystem::create_directories(d / "pages");
    return d;
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// A 64 x 64 page: red 16 x 16 square at (0, 0); a green 8 x 8 square at (16, 0); a blue
// triangle-ish shape (lower-left half) at (32, 0) 16 x 16; one sprite "spr_tri" with a
// precise mask of that half; "spr_two" of two frames (red, green); "spr_trim" trimmed.
inline std::filesystem::path write_bundle(const std::string& name) {
    const auto dir = temp_dir(name);
    rt::Image page(64, 64);
    auto put = [&](int x, int y, int r, int g, int b) {
        std::uint8_t* p = page.at(x, y);
        p[0] = static_cast<std::uint8_t>(r); p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b); p[3] = 255;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) put(x, y, 255, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) put(x, y, 0, 255, 0);
    std::vector<std::uint8_t> mask(32, 0);  // 16 x 16 bits
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x <= y; ++x) {
            put(32 + x, y, 0, 0, 255);
            const int bit = y * 16 + x;
            mask[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    rt::save_png((dir / "pages/Default_0.png").string(), page);
    std::ofstream m(dir / "masks.bin", std::ios::binary);
    m.write("\0\0\0\0", 4);  // the mask does not start at offset 0
    m.write(reinterpret_cast<const char*>(mask.data()), static_cast<std::streamsize>(mask.size()));
    m.close();
    write_file(dir / "manifest.json", R"({"version":1,
 "pages":[{"file":"pages/Default_0.png","group":"Default","width":64,"height":64}],
 "sprites":[
  {"name":"spr_red","width":16,"height":16,"xorigin":8,"yorigin":8,"group":"Default","mask":"rectangle",
   "bbox":[0,0,15,15],"frames":[{"page":0,"x":0,"y":0,"w":16,"h":16,"xoff":0,"yoff":0,"mask":-1}]},
  {"name":"spr_two","width":16,"height":16,"xorigin":0,"yorigin":0,"group":"Default","mask":"rectangle",
   "bbox":[0,0,15,15],"frames":[{"page":0,"x":0,"y":0,"w":16,"h":16,"xoff":0,"yoff":0,"mask":-1},
                                {"page":0,"x":16,"y":0,"w":16,"h":16,"xoff":0,"yoff":0,"mask":-1}]},
  {"name":"spr_tri","width":16,"height":16,"xorigin":0,"yorigin":0,"group":"Default","mask":"precise",
   "bbox":[0,0,15,15],"frames":[{"page":0,"x":32,"y":0,"w":16,"h":16,"xoff":0,"yoff":0,"mask":4}]},
  {"name":"spr_trim","width":32,"height":32,"xorigin":16,"yorigin":16,"group":"Default","mask":"ellipse",
   "bbox":[8,8,23,23],"frames":[{"page":0,"x":16,"y":0,"w":16,"h":16,"xoff":8,"yoff":8,"mask":-1}]}
 ]})");
    return dir;
}

}  // namespace gfxtest
