// spritebake: the sprite half of the asset pipeline.
//   spritebake raster ENTRY.json SHEET.svg OUT.png [RSVG]   rasterise one sprite sheet
//   spritebake pack GROUP OUTDIR FRAG.json FRAG.bin (ENTRY.json SHEET.png)...
//                                                         trim, mask and pack one texture group
//   spritebake merge OUTDIR (FRAG.json FRAG.bin)...       join the groups into manifest.json
// Each step is its own build command so that an unchanged sheet is never rasterised again and
// an unchanged group is never packed again.
#include "image.h"
#include "packer.h"
#include "sheet.h"

#include "common/tool_files.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; run() uses it to hand the child our own
// environment.
extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Largest page side. A trimmed frame wider or higher than this makes the pack step fail.
constexpr int kPageSize = 2048;

// Returns 1 so that a command can end with "return fail(...)" and main passes it on as the exit
// status.
int fail(const std::string& msg) {
    std::cerr << "spritebake: " << msg << "\n";
    return 1;
}

// Runs a program with arguments, no shell involved; returns its exit status.
int run(const std::vector<std::string>& args) {
    // The pointers lead into the strings of args, which must outlive the spawn call. The list
    // needs a null pointer at its end.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // The "p" variant looks the program up in PATH. A failed spawn gives 127, as a shell does for
    // a command it can't find.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 127;
    // A child ended by a signal has no exit status of its own, so it is reported as 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int cmd_raster(int argc, char** argv) {
    if (argc < 5) return fail("raster ENTRY.json SHEET.svg OUT.png [RSVG]");
    std::string error;
    bake::SpriteEntry e;
    if (!bake::read_entry(argv[2], e, error)) return fail(error);
    const std::string svg = argv[3], out = argv[4];
    const std::string rsvg = argc > 5 ? argv[5] : "rsvg-convert";
    std::vector<std::string> args = {rsvg, "--format=png"};
    // The entry's size is that of one frame, and the frames lie side by side: 64 x 32 with 8
    // frames asks for 512 x 32. Without a size no dimensions are passed and the converter chooses
    // them from the SVG.
    if (e.width) {
        args.push_back("--width=" + std::to_string(e.width * e.frames));
        args.push_back("--height=" + std::to_string(e.height));
    }
    args.push_back("--output=" + out);
    if (fs::path(out).has_parent_path()) fs::create_directories(fs::path(out).parent_path());
    args.push_back(svg);
    if (int rc = run(args); rc != 0) {
        // A partial output left behind could pass for a finished one in a build that goes by
        // timestamps.
        fs::remove(out);
        return fail(svg + ": " + rsvg + " failed (exit " + std::to_string(rc) + ")");
    }
    bake::Image img;
    if (!bake::load_png(out, img, error)) return fail(error);
    // The cut sprite is thrown away. Cutting here checks the sheet against its entry, so a wrong
    // size is reported at this step instead of when the group is packed.
    bake::Sprite s;
    if (!bake::cut_sheet(e, img, s, error)) {
        fs::remove(out);
        return fail(error);
    }
    return 0;
}

// Works in stages: cut the sheets, place the frames, copy them into pages while building the JSON,
// then write the files. Page numbers and mask offsets written here count from the start of this
// group; cmd_merge shifts them.
int cmd_pack(int argc, char** argv) {
    // Six arguments come before the pairs, so what follows must be even in number. No pairs at all
    // is accepted and gives an empty group.
    if (argc < 6 || (argc - 6) % 2 != 0)
        return fail("pack GROUP OUTDIR FRAG.json FRAG.bin (ENTRY.json SHEET.png)...");
    const std::string group = argv[2];
    const fs::path outdir = argv[3], frag = argv[4], masks_path = argv[5];
    std::string error;

    std::vector<bake::Sprite> sprites;
    for (int i = 6; i < argc; i += 2) {
        bake::SpriteEntry e;
        if (!bake::read_entry(argv[i], e, error)) return fail(error);
        if (e.group != group)
            return fail(std::string(argv[i]) + ": group \"" + e.group + "\" is not " + group);
        bake::Image sheet;
        if (!bake::load_png(argv[i + 1], sheet, error)) return fail(error);
        bake::Sprite s;
        if (!bake::cut_sheet(e, sheet, s, error)) return fail(error);
        sprites.push_back(std::move(s));
    }
    // Sorting by name keeps the layout independent of the order of arguments. It must come before
    // the bins are made, as they hold indices into this vector.
    std::sort(sprites.begin(), sprites.end(),
              [](const auto& a, const auto& b) { return a.entry.name < b.entry.name; });

    // Sprites that want pages of their own (so that their pixels can be freed alone) are
    // packed one by one; all others share the group's pages.
    std::vector<std::vector<std::size_t>> bins(1);
    // With four sprites of which number 2 wants its own page, the bins become {0, 1, 3} and {2}.
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i].entry.own_page) bins.push_back({i});
        else bins[0].push_back(i);
    }
    std::vector<std::vector<bake::Placement>> places(sprites.size());
    std::vector<bake::Image> pages;
    for (const auto& bin : bins) {
        std::vector<bake::PackItem> items;
        for (std::size_t i : bin)
            for (const auto& f : sprites[i].frames) items.push_back({f.pixels.w, f.pixels.h, int(i)});
        // The shared bin is empty when the group has no sprites or when all of them want their own
        // pages.
        if (items.empty()) continue;
        bake::PackResult packed;
        if (!bake::pack_items(items, kPageSize, packed, error)) return fail(group + ": " + error);
        // pack_items numbers pages from 0 on each call. If the shared bin took two pages, page 0
        // of the next bin becomes page 2 of the group.
        const int base = int(pages.size());
        for (auto [w, h] : packed.pages) pages.emplace_back(w, h);
        // k steps through the placements in the order the items were pushed, so this loop must
        // visit sprites and frames just as the one above does.
        std::size_t k = 0;
        for (std::size_t i : bin)
            for (std::size_t f = 0; f < sprites[i].frames.size(); ++f) {
                bake::Placement pl = packed.places[k++];
                pl.page += base;
                places[i].push_back(pl);
            }
    }
    json jpages = json::array(), jsprites = json::array();
    std::vector<std::uint8_t> masks;
    for (std::size_t si = 0; si < sprites.size(); ++si) {
        const auto& s = sprites[si];
        json frames = json::array();
        for (std::size_t fi = 0; fi < s.frames.size(); ++fi) {
            const auto& f = s.frames[fi];
            const auto& p = places[si][fi];
            // New pages are zero-filled, so whatever no frame covers, gutters included, stays
            // transparent.
            bake::blit(f.pixels, 0, 0, f.pixels.w, f.pixels.h, pages[p.page], p.x, p.y);
            // A byte offset into the group's mask data, or -1 for a frame without a mask. Two 10 x
            // 10 masks take 13 bytes each and get offsets 0 and 13.
            long long mask = -1;
            if (!f.mask.empty()) {
                mask = (long long)masks.size();
                masks.insert(masks.end(), f.mask.begin(), f.mask.end());
            }
            frames.push_back({{"page", p.page}, {"x", p.x}, {"y", p.y}, {"w", f.pixels.w},
                              {"h", f.pixels.h}, {"xoff", f.xoff}, {"yoff", f.yoff},
                              {"mask", mask}});
        }
        jsprites.push_back({{"name", s.entry.name}, {"width", s.width}, {"height", s.height},
                            {"xorigin", s.xorigin}, {"yorigin", s.yorigin}, {"group", group},
                            {"mask", s.entry.mask}, {"bbox", s.bbox}, {"frames", frames}});
    }

    fs::create_directories(outdir / "pages");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string file = "pages/" + group + "_" + std::to_string(i) + ".png";
        if (!bake::write_png((outdir / file).string(), pages[i], error)) return fail(error);
        jpages.push_back({{"file", file}, {"group", group}, {"width", pages[i].w},
                          {"height", pages[i].h}});
    }
    // Pages left over from a larger earlier bake would only confuse a reader of the folder.
    for (std::size_t i = pages.size();; ++i) {
        fs::path stale = outdir / "pages" / (group + "_" + std::to_string(i) + ".png");
        // remove() returns false for a file that isn't there. Pages are numbered without gaps, so
        // the first missing number ends the search.
        if (!fs::remove(stale)) break;
    }
    std::string bin(masks.begin(), masks.end());
    if (!tool_files::write(masks_path, bin, error)) return fail(error);
    json out = {{"group", group}, {"pages", jpages}, {"sprites", jsprites}};
    // Written last, once the pages and masks it refers to are in place.
    if (!tool_files::write(frag, out.dump(), error)) return fail(error);
    return 0;
}

// Joins the groups in argument order. Page numbers and mask offsets are positions in the joined
// lists, so those of later groups must move up by what came before.
int cmd_merge(int argc, char** argv) {
    if (argc < 3 || (argc - 3) % 2 != 0) return fail("merge OUTDIR (FRAG.json FRAG.bin)...");
    const fs::path outdir = argv[2];
    json pages = json::array(), sprites = json::array();
    std::string masks, error;
    std::vector<std::string> names;
    for (int i = 3; i < argc; i += 2) {
        const std::optional<std::string> text = tool_files::read(argv[i]), bin = tool_files::read(argv[i + 1]);
        if (!text || !bin) return fail(std::string(argv[i]) + ": cannot read group");
        // The false turns parse exceptions off, so bad text comes back as a discarded value. JSON
        // of the wrong shape throws further down and is caught in main.
        json frag = json::parse(*text, nullptr, false);
        if (frag.is_discarded()) return fail(std::string(argv[i]) + ": not JSON");
        // Both bases are taken before this group's data is appended. After a group with 3 pages
        // and 40 mask bytes, page 0 becomes 3 and mask 13 becomes 53, while -1 stays as it is.
        const long long page_base = (long long)pages.size();
        const long long mask_base = (long long)masks.size();
        for (auto& p : frag["pages"]) pages.push_back(p);
        for (auto& s : frag["sprites"]) {
            names.push_back(s["name"]);
            for (auto& f : s["frames"]) {
                f["page"] = f["page"].get<long long>() + page_base;
                if (f["mask"].get<long long>() >= 0) f["mask"] = f["mask"].get<long long>() + mask_base;
            }
            sprites.push_back(s);
        }
        masks += *bin;
    }
    // Sorting puts equal names next to each other, so duplicates show up across groups as well as
    // within one. The names are a separate list, so the sprites keep their order.
    std::sort(names.begin(), names.end());
    if (auto d = std::adjacent_find(names.begin(), names.end()); d != names.end())
        return fail("sprite \"" + *d + "\" is defined twice");
    fs::create_directories(outdir);
    json manifest = {{"version", 1}, {"pages", pages}, {"sprites", sprites}};
    if (!tool_files::write(outdir / "masks.bin", masks, error)) return fail(error);
    if (!tool_files::write(outdir / "manifest.json", manifest.dump(), error)) return fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    // Filesystem and JSON calls report some errors by throwing; here they become a message and
    // exit status 1.
    try {
        if (cmd == "raster") return cmd_raster(argc, argv);
        if (cmd == "pack") return cmd_pack(argc, argv);
        if (cmd == "merge") return cmd_merge(argc, argv);
    } catch (const std::exception& e) {
        return fail(cmd + ": " + e.what());
    }
    return fail("usage: spritebake raster|pack|merge ...");
}
