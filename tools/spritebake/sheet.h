// A sprite as authored: its entry (frames, size, origin, group, mask kind) and the frames cut
// from its rasterised sheet, trimmed to their visible pixels, with bounding box and masks.
#pragma once

#include "image.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bake {

// The texture groups, in the order the game prefetches them.
const std::vector<std::string>& texture_groups();

struct SpriteEntry {
    std::string name;
    std::string group = "Default";
    int frames = 1;
    int width = 0, height = 0;  // frame size in pixels; 0 = the SVG's own size / frames
    bool origin_center = false;
    int xorigin = 0, yorigin = 0;
    std::string mask = "rectangle";  // precise | rectangle | ellipse | diamond
    bool own_page = false;  // pages of its own, shared with no other sprite
};

// Reads a sprite's entry file (JSON). The name comes from the file name.
bool read_entry(const std::string& path, SpriteEntry& out, std::string& error);

struct Frame {
    Image pixels;        // trimmed
    int xoff = 0, yoff = 0;  // place of the trimmed rectangle in the untrimmed frame
    std::vector<std::uint8_t> mask;  // width*height bits, LSB first; empty unless precise
};

struct Sprite {
    SpriteEntry entry;
    int width = 0, height = 0;  // untrimmed frame size
    int xorigin = 0, yorigin = 0;
    std::array<int, 4> bbox{0, 0, 0, 0};  // inclusive, over all frames
    std::vector<Frame> frames;
};

// Cuts the sheet into entry.frames frames side by side and analyses them.
bool cut_sheet(const SpriteEntry& entry, const Image& sheet, Sprite& out, std::string& error);

// width*height bits of (alpha > 0), row-major, bit i of byte i/8 for pixel i.
std::vector<std::uint8_t> precise_mask(const Image& img, int x0, int y0, int w, int h);

}  // namespace bake
