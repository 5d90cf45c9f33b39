// Packs trimmed frames into texture pages of at most max_size x max_size, with a transparent
// gutter between frames so that filtering never bleeds one frame into the next. Pages are as
// small as their content allows: packed into a power of two, then cut one gutter past the last
// frame, so a group with little art costs little memory.
#pragma once

#include "image.h"

#include <string>
#include <vector>

namespace bake {

struct PackItem {
    int w = 0, h = 0;
    int owner = -1;  // frames of one owner (a sprite) share a page when they fit one
};

struct Placement {
    int page = 0, x = 0, y = 0;
};

struct PackResult {
    std::vector<Placement> places;         // one per item, in item order
    std::vector<std::pair<int, int>> pages;  // page sizes
};

constexpr int kGutter = 2;

bool pack_items(const std::vector<PackItem>& items, int max_size, PackResult& out,
                std::string& error);

}  // namespace bake
