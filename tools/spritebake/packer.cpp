#include "packer.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <set>

namespace bake {
namespace {

// Tries to pack `todo` (indices into items) into a w x h page; returns the indices placed.
std::vector<int> try_page(const std::vector<PackItem>& items, const std::vector<int>& todo, int w,
                          int h, std::vector<Placement>& places, int page) {
    std::vector<stbrp_node> nodes(std::size_t(w) + kGutter);
    stbrp_context ctx;
    // The page is packed as if it were one gutter larger, so frames may touch its far edges.
    stbrp_init_target(&ctx, w + kGutter, h + kGutter, nodes.data(), int(nodes.size()));
    std::vector<stbrp_rect> rects(todo.size());
    for (std::size_t i = 0; i < todo.size(); ++i) {
        rects[i].id = int(i);
        rects[i].w = items[todo[i]].w + kGutter;
        rects[i].h = items[todo[i]].h + kGutter;
    }
    stbrp_pack_rects(&ctx, rects.data(), int(rects.size()));
    std::vector<int> placed;
    for (const auto& r : rects)
        if (r.was_packed) {
            int idx = todo[r.id];
            places[idx] = Placement{page, r.x, r.y};
            placed.push_back(idx);
        }
    return placed;
}

}  // namespace

bool pack_items(const std::vector<PackItem>& items, int max_size, PackResult& out,
                std::string& error) {
    out = PackResult{};
    out.places.resize(items.size());
    std::vector<int> todo;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].w > max_size || items[i].h > max_size) {
            error = "a frame of " + std::to_string(items[i].w) + "x" + std::to_string(items[i].h) +
                    " does not fit a page of " + std::to_string(max_size);
            return false;
        }
        todo.push_back(int(i));
    }
    while (!todo.empty()) {
        const int page = int(out.pages.size());
        bool done = false;
        // Smallest page that takes everything left: square sizes, then twice as wide.
        for (int s = 64; s <= max_size && !done; s *= 2) {
            for (int wide = 0; wide < 2 && !done; ++wide) {
                int w = wide ? s * 2 : s, h = s;
                if (w > max_size) continue;
                std::vector<Placement> trial = out.places;
                auto placed = try_page(items, todo, w, h, trial, page);
                if (placed.size() == todo.size()) {
                    out.places = std::move(trial);
                    out.pages.emplace_back(w, h);
                    todo.clear();
                    done = true;
                }
            }
        }
        if (done) break;
        // A full page: take what fits and go on with the rest. An owner whose frames do not
        // all fit waits for the next page, so that drawing its frames in turn never changes
        // page (each change is a draw call).
        auto placed = try_page(items, todo, max_size, max_size, out.places, page);
        std::vector<char> on_page(items.size(), 0);
        for (int i : placed) on_page[std::size_t(i)] = 1;
        std::set<int> split;
        for (int i : todo)
            if (!on_page[std::size_t(i)] && items[std::size_t(i)].owner >= 0) split.insert(items[std::size_t(i)].owner);
        std::vector<int> whole;
        for (int i : placed)
            if (!split.count(items[std::size_t(i)].owner)) whole.push_back(i);
        if (!whole.empty()) placed = std::move(whole);
        if (placed.empty()) {
            error = "packing made no progress";
            return false;
        }
        out.pages.emplace_back(max_size, max_size);
        std::vector<int> rest;
        for (int i : todo)
            if (std::find(placed.begin(), placed.end(), i) == placed.end()) rest.push_back(i);
        todo = std::move(rest);
    }
    // Each page ends one gutter past its last frame: the power-of-two rounding would otherwise
    // leave up to half a page of empty texels in memory.
    std::vector<std::pair<int, int>> used(out.pages.size(), {0, 0});
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& [w, h] = used[std::size_t(out.places[i].page)];
        w = std::max(w, out.places[i].x + items[i].w + kGutter);
        h = std::max(h, out.places[i].y + items[i].h + kGutter);
    }
    for (std::size_t p = 0; p < out.pages.size(); ++p) {
        out.pages[p].first = std::min(out.pages[p].first, used[p].first);
        out.pages[p].second = std::min(out.pages[p].second, used[p].second);
    }
    return true;
}

}  // namespace bake
