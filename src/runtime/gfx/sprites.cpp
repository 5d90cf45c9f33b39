// Sprite manifest, written by the asset baker to build/bundle/sprites/manifest.json:
//
//   {"version":1,
//    "pages":[{"file":"pages/Default_0.png","group":"Default","width":2048,"height":2048}],
//    "sprites":[{"name":"spr_x","width":64,"height":64,"xorigin":32,"yorigin":32,
//                "group":"Default","mask":"precise"|"rectangle"|"ellipse"|"diamond",
//                "bbox":[left,top,right,bottom],
//                "frames":[{"page":0,"x":0,"y":0,"w":60,"h":62,"xoff":2,"yoff":1,"mask":1234}]}]}
//
// Frames may be trimmed: (x, y, w, h) is the rectangle on the page and (xoff, yoff) its place
// inside the untrimmed width x height frame. bbox is inclusive, in sprite pixels, over all
// frames. A frame's "mask" is the byte offset into masks.bin of its precise mask (-1 unless
// the sprite's mask is precise): width * height bits over the untrimmed frame, row-major,
// least significant bit first within each byte, 1 = solid.
#include "runtime/gfx/sprites.h"

#include "runtime/data/paths.h"
#include "runtime/data/safe_file.h"
#include "runtime/gfx/matrix.h"
#include "runtime/kernel/log.h"

#include "runtime/gfx/manifest_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace rt {
namespace {

constexpr int placeholder_size = 32;

// Any other text falls back to rectangle, so an unknown mask name never rejects a sprite.
MaskKind parse_mask(const std::string& s) {
    if (s == "precise") return MaskKind::precise;
    if (s == "ellipse") return MaskKind::ellipse;
    if (s == "diamond") return MaskKind::diamond;
    return MaskKind::rectangle;
}

}  // namespace

void Sprites::log_error(const std::string& msg) const {
    if (log_) log_->error(msg);
}

// Failures come in two strengths. An unreadable file, bad JSON, a wrong version or a malformed
// page list returns its text at once; trouble with a single sprite is gathered in `problems`,
// logged as one line at the end, and the result is still empty.
std::string Sprites::load_manifest(const std::string& dir) {
    dir_ = dir;
    const std::string path = dir + "/manifest.json";
    std::string why;
    const std::optional<std::string> text = read_file(path, max_data_file_bytes, &why);
    if (!text) return "cannot read the sprite manifest " + path + " (" + why + ")";
    // With exceptions switched off, a syntax error yields a discarded value, which the next line
    // tests for.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "the sprite manifest " + path + " is not valid JSON";
    if (const auto v = j.find("version"); v == j.end() || *v != 1)
        return "the sprite manifest " + path + " has an unknown version (\"version\" must be 1)";

    // A missing masks.bin does not stop the load: the text is then empty, each precise mask fails
    // the range check below, and those sprites become rectangles.
    const std::optional<std::string> mask_file = read_file(dir + "/masks.bin");
    const std::string masks = mask_file.value_or("");
    int masks_outside = 0;
    // Offsets in the manifest count from the start of its own masks.bin, but masks_ may already
    // hold bytes from run-time sprites or an earlier load. With 100 bytes present, offset 20 is
    // stored as 120.
    const std::int64_t mask_base = static_cast<std::int64_t>(masks_.size());
    masks_.insert(masks_.end(), masks.begin(), masks.end());

    std::ostringstream problems;
    // Page numbers are shifted in the same way: with 3 pages already registered, the manifest's
    // page 0 becomes page 3.
    const int page_base = page_count();
    try {
        for (const auto& p : j.at("pages")) {
            TexturePage page;
            page.file = p.at("file").get<std::string>();
            page.group = p.value("group", "Default");
            page.width = manifest::whole_int(p.at("width"));
            page.height = manifest::whole_int(p.at("height"));
            // Page files stay inside the sprites folder.
            if (std::optional<std::string> rel = safe_relative(page.file)) {
                page.file = *rel;
            } else {
                problems << "page file " << page.file << " leaves the sprites folder; ";
                // The page keeps its slot without a file, because dropping it would shift the
                // number of each page after it.
                page.file.clear();
            }
            add_page(std::move(page));
        }
        // Taken after this manifest's pages are in, so its frames may use pages from page_base up
        // to, but not including, this count.
        const int pages = page_count();
        int index = -1;
        for (const auto& s : j.at("sprites")) {
            // Counted before anything can throw, so the message names the right entry even when
            // its name could not be read.
            ++index;
            // One bad entry costs that sprite only (it draws as the placeholder).
            try {
                Sprite sp;
                sp.name = s.at("name").get<std::string>();
                sp.width = manifest::whole_int(s.at("width"));
                sp.height = manifest::whole_int(s.at("height"));
                sp.xorigin = s.value("xorigin", 0.0);
                sp.yorigin = s.value("yorigin", 0.0);
                sp.group = s.value("group", "Default");
                sp.mask = parse_mask(s.value("mask", "rectangle"));
                if (s.contains("bbox") && s["bbox"].size() == 4) {
                    sp.bbox_left = manifest::whole_int(s["bbox"][0]);
                    sp.bbox_top = manifest::whole_int(s["bbox"][1]);
                    sp.bbox_right = manifest::whole_int(s["bbox"][2]);
                    sp.bbox_bottom = manifest::whole_int(s["bbox"][3]);
                } else {
                    // Without a four-number bbox the box is the whole frame. Left and top stay 0,
                    // and since the box is inclusive a width of 64 gives a right edge of 63.
                    sp.bbox_right = sp.width - 1;
                    sp.bbox_bottom = sp.height - 1;
                }
                bool ok = sp.width > 0 && sp.height > 0;
                for (const auto& fr : s.at("frames")) {
                    SpriteFrame f;
                    f.page = page_base + manifest::whole_int(fr.at("page"));
                    f.x = manifest::whole_int(fr.at("x"));
                    f.y = manifest::whole_int(fr.at("y"));
                    f.w = manifest::whole_int(fr.at("w"));
                    f.h = manifest::whole_int(fr.at("h"));
                    f.xoff = manifest::whole_int_or(fr, "xoff", 0);
                    f.yoff = manifest::whole_int_or(fr, "yoff", 0);
                    const std::int64_t m = fr.contains("mask") ? manifest::whole(fr["mask"], -1, std::int64_t{1} << 40) : -1;
                    // One bit per pixel, rounded up to whole bytes: 10 x 5 is 50 bits, so 7 bytes.
                    // The cast comes before the multiplication so that the product is formed in 64
                    // bits.
                    const std::int64_t bytes = (static_cast<std::int64_t>(sp.width) * sp.height + 7) / 8;
                    // The last byte of the mask must lie in the file as well as the first. A 64 x
                    // 64 mask takes 512 bytes, so in a file of 1000 bytes 488 is the highest
                    // offset accepted. Failures are all counted, but only the first eight are
                    // named in the log.
                    if (m >= 0 && m + bytes <= static_cast<std::int64_t>(masks.size())) f.mask = mask_base + m;
                    else if (m >= 0 && ++masks_outside <= 8) problems << sp.name << ": mask outside masks.bin; ";
                    // A frame may only use pages of its own manifest; a negative number must not
                    // reach pages registered earlier.
                    if (f.page < page_base || f.page >= pages) ok = false;
                    sp.frames.push_back(f);
                }
                // The name stays unregistered here, which is why a later find() answers with a
                // placeholder.
                if (!ok || sp.frames.empty()) {
                    problems << sp.name << ": bad size or frame page; ";
                    continue;
                }
                // One frame without a mask turns the whole sprite into a rectangle, since
                // pixel_solid reports such a frame of a precise sprite as clear everywhere.
                if (sp.mask == MaskKind::precise)
                    for (const SpriteFrame& f : sp.frames)
                        if (f.mask < 0) sp.mask = MaskKind::rectangle;
                // Three cases: a placeholder is overwritten in its slot, so indexes that find()
                // gave out now show the real sprite; a new name is appended; a name that already
                // has a real sprite keeps it, and the new entry is dropped.
                const auto it = by_name_.find(sp.name);
                if (it != by_name_.end() && sprites_[static_cast<std::size_t>(it->second)].placeholder) {
                    sprites_[static_cast<std::size_t>(it->second)] = std::move(sp);  // late arrival
                } else if (it == by_name_.end()) {
                    by_name_[sp.name] = count();
                    sprites_.push_back(std::move(sp));
                }
            } catch (const std::exception& e) {
                problems << "sprite #" << index << " skipped (" << e.what() << "); ";
            }
        }
    } catch (const std::exception& e) {
        // Pages and sprites registered before the exception stay in place.
        return "the sprite manifest " + path + " is malformed: " + e.what();
    }
    if (masks_outside > 0)
        problems << masks_outside << " precise masks lie outside " << dir << "/masks.bin ("
                 << (mask_file ? std::to_string(masks.size()) + " bytes" : std::string("unreadable"))
                 << "); those sprites collide by their rectangles; ";
    const std::string p = problems.str();
    if (!p.empty()) log_error("sprite manifest " + path + ": " + p);
    return {};
}

// Pages are appended and never erased, so an index stays good for the registry's lifetime. A
// reference from page() does not: the vector may move its elements when it grows.
int Sprites::add_page(TexturePage page) {
    pages_.push_back(std::move(page));
    return page_count() - 1;
}

// Built on first use, then shared by all placeholder sprites through the cached index.
int Sprites::placeholder_page() {
    if (placeholder_page_ >= 0) return placeholder_page_;
    TexturePage page;
    page.group = "__placeholder";
    page.width = page.height = placeholder_size;
    page.image = Image(placeholder_size, placeholder_size);
    for (int y = 0; y < placeholder_size; ++y)
        for (int x = 0; x < placeholder_size; ++x) {
            // Squares of 8 pixels: (0, 0) sums to 0 and is magenta, (8, 0) sums to 1 and is black,
            // (8, 8) sums to 2 and is magenta again.
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* px = page.image.at(x, y);
            px[0] = on ? 255 : 0;
            px[1] = 0;
            px[2] = on ? 255 : 0;
            px[3] = 255;
        }
    placeholder_page_ = add_page(std::move(page));
    return placeholder_page_;
}

int Sprites::lookup(std::string_view name) const {
    const auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? -1 : it->second;
}

// The new entry is registered by name, so the next call finds it through lookup() and gets the
// same index. Its placeholder flag is what allows load_manifest to replace it later.
int Sprites::find(std::string_view name) {
    const int found = lookup(name);
    if (found >= 0) return found;
    Sprite sp;
    sp.name = std::string(name);
    sp.width = sp.height = placeholder_size;
    sp.xorigin = sp.yorigin = placeholder_size / 2.0;
    sp.bbox_right = sp.bbox_bottom = placeholder_size - 1;
    sp.placeholder = true;
    SpriteFrame f;
    f.page = placeholder_page();
    f.w = f.h = placeholder_size;
    sp.frames.push_back(f);
    if (log_) log_->once("sprite:" + sp.name, Log::Level::warning,
                         "sprite " + sp.name + " is not in the manifest; drawing a placeholder");
    // Read before the push_back, so count() is the index the sprite is about to get.
    by_name_[sp.name] = count();
    sprites_.push_back(std::move(sp));
    return count() - 1;
}

// Removed sprites keep their slot, so an index in range is not enough; the alive flag decides.
bool Sprites::exists(int sprite) const {
    return sprite >= 0 && sprite < count() && sprites_[static_cast<std::size_t>(sprite)].alive;
}

// The pointer leads into sprites_, so do not hold it across a call that adds a sprite, find()
// included.
const Sprite* Sprites::get(int sprite) const {
    return exists(sprite) ? &sprites_[static_cast<std::size_t>(sprite)] : nullptr;
}

int Sprites::frame_count(int sprite) const {
    const Sprite* s = get(sprite);
    return s ? static_cast<int>(s->frames.size()) : 0;
}

// Negative indexes wrap from the end: with 4 frames, -0.5 floors to -1, the remainder is -1, and
// adding 4 gives frame 3. An index of 4.7 gives frame 0. NaN and infinity have no whole number to
// wrap, so they also give 0.
int Sprites::frame_of(int sprite, double image_index) const {
    const int n = frame_count(sprite);
    if (n <= 0) return 0;
    if (!std::isfinite(image_index)) return 0;
    const long long f = static_cast<long long>(std::floor(image_index)) % n;
    return static_cast<int>(f < 0 ? f + n : f);
}

const SpriteFrame* Sprites::frame(int sprite, double image_index) const {
    const Sprite* s = get(sprite);
    if (!s || s->frames.empty()) return nullptr;
    return &s->frames[static_cast<std::size_t>(frame_of(sprite, image_index))];
}

// Divides by the page's recorded size: x = 512 and w = 256 on a page 2048 wide give u0 = 0.25 and
// u1 = 0.375. An unknown sprite gives the default rectangle with page -1, and the lower limit of 1
// prevents a division by zero.
TextureRect Sprites::texture_rect(int sprite, double image_index) const {
    const SpriteFrame* f = frame(sprite, image_index);
    if (!f || f->page < 0) return {};
    const TexturePage& p = page(f->page);
    const double pw = std::max(1, p.width), ph = std::max(1, p.height);
    return {f->page, f->x / pw, f->y / ph, (f->x + f->w) / pw, (f->y + f->h) / ph};
}

// An empty result means either that the pixels were read or that there was nothing to do, as for a
// run-time page, which has no file.
std::string Sprites::load_page_image(int p) {
    if (p < 0 || p >= page_count()) return "no such texture page";
    TexturePage& page = pages_[static_cast<std::size_t>(p)];
    if (!page.image.empty() || page.file.empty()) return {};
    Image read;
    std::string err = load_png(dir_ + "/" + page.file, read);
    if (!err.empty()) {
        // Keep drawing: a page that cannot be read shows as the placeholder's magenta.
        page.image = Image(std::max(1, page.width), std::max(1, page.height));
        // The filled image counts as loaded, so later calls return early instead of trying the
        // file again while it is held.
        for (std::size_t i = 0; i < page.image.pixels.size(); i += 4) {
            page.image.pixels[i] = 255;
            page.image.pixels[i + 2] = 255;
            page.image.pixels[i + 3] = 255;
        }
        if (log_) log_->once("page:" + page.file, Log::Level::error, err);
        return err;
    }
    // Shares the size check and the row measuring with pixels that were read elsewhere.
    adopt_page_image(p, std::move(read));
    return {};
}

// A page that already has pixels is left alone, so of two deliveries for one page the first wins
// while its pixels are held.
void Sprites::adopt_page_image(int p, Image image) {
    if (p < 0 || p >= page_count()) return;
    TexturePage& page = pages_[static_cast<std::size_t>(p)];
    if (!page.image.empty() || page.file.empty()) return;
    page.image = std::move(image);
    // The real size must win because texture_rect divides by it. If the manifest says 2048 and the
    // file is 1024 wide, a frame at x = 512 starts at 0.5, not 0.25.
    if (page.image.width != page.width || page.image.height != page.height) {
        if (log_) log_->once("pagesize:" + page.file, Log::Level::warning,
                             "texture page " + page.file + " is not the size the manifest gives");
        page.width = page.image.width;
        page.height = page.image.height;
    }
    measure_opaque_rows(p);
}

// The frames' results are held back until the file has been read to its end, so a failed read
// leaves every opaque_top as it was.
std::string Sprites::stream_page_image(int p, const std::function<void(int w, int h)>& size,
                                       const std::function<void(int y, int rows, const std::uint8_t* rgba)>& band) {
    if (p < 0 || p >= page_count()) return "no such texture page";
    TexturePage& page = pages_[static_cast<std::size_t>(p)];
    // Having nothing to read is an error here, unlike in load_page_image, because the caller would
    // wait for bands that never come.
    if (!page.image.empty() || page.file.empty()) return "texture page " + std::to_string(p) + " has no file to read";
    // A frame is opaque from the row after its lowest see-through pixel: the same row the
    // column scan of measure_opaque_rows finds, but seen one band at a time.
    struct Seen {
        SpriteFrame* frame;
        int last = -1;  // lowest row of the frame with a see-through pixel
    };
    // Both lists point into the frames of sprites_, so the `size` and `band` callbacks must not
    // add or remove sprites.
    std::vector<Seen> seen;
    std::vector<SpriteFrame*> outside;
    int width = 0;
    const std::string err = read_png_bands(
        dir_ + "/" + page.file, 64,
        [&](int w, int h) {
            // Kept for the band callback, which needs the file's real width to step from row to
            // row.
            width = w;
            if (w != page.width || h != page.height) {
                if (log_) log_->once("pagesize:" + page.file, Log::Level::warning,
                                     "texture page " + page.file + " is not the size the manifest gives");
                page.width = w;
                page.height = h;
            }
            // Frames are sorted once the real size is known. Only rectangles that lie wholly on
            // the page go into `seen`, which keeps the pixel reads below inside the band.
            for (Sprite& s : sprites_)
                for (SpriteFrame& f : s.frames) {
                    if (f.page != p) continue;
                    if (f.w <= 0 || f.h <= 0 || f.x < 0 || f.y < 0 || f.x + f.w > w || f.y + f.h > h)
                        outside.push_back(&f);
                    else
                        seen.push_back({&f});
                }
            size(w, h);
        },
        [&](int y, int rows, const std::uint8_t* rgba) {
            for (Seen& s : seen) {
                const SpriteFrame& f = *s.frame;
                // Clips the frame to this band. A frame at y = 50 with h = 40 and a band of 64
                // rows from y = 64 meet in rows 64 to 89; without an overlap, bottom is not above
                // top and the loop does not run.
                const int top = std::max(f.y, y), bottom = std::min(f.y + f.h, y + rows);
                // Goes upwards, so the first row with a see-through pixel is the lowest in this
                // band. Setting s.last then ends the loop, as rows above it cannot change the
                // answer.
                for (int r = bottom - 1; r >= top && r - f.y > s.last; --r) {
                    // The band's data starts at page row y, hence r - y; rows are a full page wide
                    // with 4 bytes per pixel.
                    const std::uint8_t* px = rgba + (static_cast<std::size_t>(r - y) * width + f.x) * 4;
                    bool clear = false;
                    for (int x = 0; x < f.w && !clear; ++x) clear = px[x * 4 + 3] != 255;
                    if (clear) s.last = r - f.y;
                }
            }
            band(y, rows, rgba);
        });
    if (!err.empty()) return err;  // load_page_image says what is wrong if it fails too
    // A rectangle that leaves the page gets h, meaning no opaque rows, the same answer
    // measure_opaque_rows gives.
    for (SpriteFrame* f : outside) f->opaque_top = f->h;
    // With the lowest see-through pixel in row 9 the frame is opaque from row 10; if none was
    // seen, last is still -1 and the result is 0, opaque throughout.
    for (const Seen& s : seen) s.frame->opaque_top = s.last + 1;
    return {};
}

// Reads the page's image, so the pixels must be in place before the call.
void Sprites::measure_opaque_rows(int p) {
    const Image& img = pages_[static_cast<std::size_t>(p)].image;
    for (Sprite& s : sprites_)
        for (SpriteFrame& f : s.frames) {
            if (f.page != p) continue;
            if (f.w <= 0 || f.h <= 0 || f.x < 0 || f.y < 0 || f.x + f.w > img.width || f.y + f.h > img.height) {
                f.opaque_top = f.h;
                continue;
            }
            // Each column from the bottom up until a see-through pixel; the frame is opaque
            // from the lowest of those rows. Only opaque pixels are visited.
            int top = 0;
            for (int x = f.x; x < f.x + f.w && top < f.h; ++x) {
                // Each scan stops at the `top` found so far, since a column can only push it down.
                // With h = 10, a clear pixel in row 3 gives 4; a next column clear in row 6 raises
                // it to 7, and one clear in row 1 leaves it unchanged.
                int r = f.h;
                while (r > top && img.at(x, f.y + r - 1)[3] == 255) --r;
                top = std::max(top, r);
            }
            f.opaque_top = top;
        }
}

std::vector<int> Sprites::pages_of_group(std::string_view group) const {
    std::vector<int> out;
    for (int i = 0; i < page_count(); ++i)
        if (pages_[static_cast<std::size_t>(i)].alive && pages_[static_cast<std::size_t>(i)].group == group)
            out.push_back(i);
    return out;
}

// The image becomes a page of its own without a file name, which is how remove() knows that the
// page may be freed.
int Sprites::add_image(const Image& image, const SpriteImageDef& def) {
    if (image.empty()) return -1;
    const int frames = std::max(1, def.frames);
    // Left-over columns belong to no frame: 100 pixels in 3 frames give 33 each and column 99 is
    // unused. An image narrower than its frame count gives 0 and is refused.
    const int fw = image.width / frames;
    if (fw <= 0) return -1;
    Sprite sp;
    sp.name = def.name.empty() ? "__runtime_" + std::to_string(++runtime_serial_) : def.name;
    sp.width = fw;
    sp.height = image.height;
    sp.xorigin = def.xorigin;
    sp.yorigin = def.yorigin;
    sp.group = def.group;
    sp.runtime = true;
    TexturePage page;
    page.group = def.group;
    page.width = image.width;
    page.height = image.height;
    page.image = image;
    const int p = add_page(std::move(page));
    // The box starts inside out, so the first visible pixel sets all four sides, and r still at -1
    // afterwards means that no pixel was visible. It is shared by all frames.
    int l = fw, t = image.height, r = -1, b = -1;
    for (int i = 0; i < frames; ++i) {
        SpriteFrame f;
        f.page = p;
        f.x = i * fw;
        f.w = fw;
        f.h = image.height;
        if (def.precise_mask) {
            // The mask goes at the end of masks_, filled with zeros, so the loop below only has to
            // set the solid bits.
            f.mask = static_cast<std::int64_t>(masks_.size());
            masks_.resize(masks_.size() + (static_cast<std::size_t>(fw) * image.height + 7) / 8, 0);
        }
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < fw; ++x) {
                // Only an alpha of exactly 0 counts as clear; the faintest visible pixel widens
                // the box and is solid.
                if (image.at(i * fw + x, y)[3] == 0) continue;
                l = std::min(l, x); t = std::min(t, y); r = std::max(r, x); b = std::max(b, y);
                if (f.mask >= 0) {
                    // Same layout as masks.bin: in a frame 10 wide, pixel (3, 2) is bit 23, which
                    // is bit 7 of the mask's byte 2.
                    const std::size_t bit = static_cast<std::size_t>(y) * fw + x;
                    masks_[static_cast<std::size_t>(f.mask) + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
                }
            }
        sp.frames.push_back(f);
    }
    if (r < 0) { l = 0; t = 0; r = fw - 1; b = image.height - 1; }  // fully clear: whole frame
    sp.bbox_left = l; sp.bbox_top = t; sp.bbox_right = r; sp.bbox_bottom = b;
    sp.mask = def.precise_mask ? MaskKind::precise : MaskKind::rectangle;
    const int index = count();
    // A name already in use moves to the new sprite; the older one stays reachable by its index.
    // Generated names are not registered.
    if (!def.name.empty()) by_name_[sp.name] = index;
    sprites_.push_back(std::move(sp));
    return index;
}

int Sprites::add_file(const std::string& path, const SpriteImageDef& def) {
    Image img;
    const std::string err = load_png(path, img);
    if (!err.empty()) {
        log_error(err);
        return -1;
    }
    return add_image(img, def);
}

// The copy is reachable by index only, as its new name is not registered. Its frames keep their
// mask offsets, which can be shared because masks_ never shrinks.
int Sprites::duplicate(int sprite) {
    const Sprite* s = get(sprite);
    if (!s) return -1;
    Sprite copy = *s;
    copy.name = "__runtime_" + std::to_string(++runtime_serial_);
    copy.runtime = true;
    // The copy owns copies of run-time pages, so deleting either leaves the other whole.
    if (s->runtime) {
        std::vector<std::pair<int, int>> remap;
        for (SpriteFrame& f : copy.frames) {
            // Frames that share a page must share its copy too: four frames on page 7 lead to one
            // new page, not four.
            auto it = std::find_if(remap.begin(), remap.end(), [&](auto& m) { return m.first == f.page; });
            if (it == remap.end()) {
                // Copied by value first, because add_page may move the pages while it appends.
                TexturePage p = page(f.page);
                p.version = 0;
                remap.emplace_back(f.page, add_page(std::move(p)));
                it = remap.end() - 1;
            }
            f.page = it->second;
        }
    }
    sprites_.push_back(std::move(copy));
    return count() - 1;
}

void Sprites::set_origin(int sprite, double xo, double yo) {
    if (!exists(sprite)) return;
    sprites_[static_cast<std::size_t>(sprite)].xorigin = xo;
    sprites_[static_cast<std::size_t>(sprite)].yorigin = yo;
}

// The slot is only marked dead, never erased, so the indexes of other sprites stay valid. Manifest
// sprites and placeholders are refused.
bool Sprites::remove(int sprite) {
    if (!exists(sprite)) return false;
    Sprite& s = sprites_[static_cast<std::size_t>(sprite)];
    if (!s.runtime) return false;
    s.alive = false;
    for (const SpriteFrame& f : s.frames) {
        TexturePage& p = pages_[static_cast<std::size_t>(f.page)];
        // The alive test makes the callback run once for a page that several frames share. Pages
        // with a file and the placeholder page may be used by other sprites, for example after
        // duplicate(), so they stay.
        if (!p.alive || !p.file.empty() || f.page == placeholder_page_) continue;
        // A run-time page belongs to the one sprite that made it.
        p.alive = false;
        p.image = Image();
        // Called while the loop still walks this sprite's frames, so the callback must not add
        // sprites.
        if (on_page_removed) on_page_removed(f.page);
    }
    s.frames.clear();
    const auto it = by_name_.find(s.name);
    // A newer sprite may have taken the name over in add_image; its entry must survive.
    if (it != by_name_.end() && it->second == sprite) by_name_.erase(it);
    return true;
}

bool Sprites::pixel_solid(int sprite, double image_index, int px, int py) const {
    const Sprite* s = get(sprite);
    if (!s || px < 0 || py < 0 || px >= s->width || py >= s->height) return false;
    // The inclusive box becomes edges: 0 to 63 turns into 0.0 to 64.0. Pixels are then tested at
    // their centres.
    const double l = s->bbox_left, t = s->bbox_top, r = s->bbox_right + 1.0, b = s->bbox_bottom + 1.0;
    const double cx = px + 0.5, cy = py + 0.5;
    switch (s->mask) {
        case MaskKind::rectangle:
            return cx >= l && cx <= r && cy >= t && cy <= b;
        // With edges 0 to 64 both radii are 32. Pixel (0, 32) gives about 0.969 and is solid; the
        // corner (0, 0) gives about 1.94 and is clear.
        case MaskKind::ellipse: {
            const double rx = (r - l) / 2, ry = (b - t) / 2;
            if (rx <= 0 || ry <= 0) return false;
            const double dx = (cx - (l + rx)) / rx, dy = (cy - (t + ry)) / ry;
            return dx * dx + dy * dy <= 1.0;
        }
        // The two distances are added without squaring: with edges 0 to 64, pixel (16, 16) gives
        // 0.97 and is solid, (15, 15) gives 1.03 and is clear.
        case MaskKind::diamond: {
            const double rx = (r - l) / 2, ry = (b - t) / 2;
            if (rx <= 0 || ry <= 0) return false;
            return std::abs(cx - (l + rx)) / rx + std::abs(cy - (t + ry)) / ry <= 1.0;
        }
        case MaskKind::precise: {
            const SpriteFrame* f = frame(sprite, image_index);
            if (!f || f->mask < 0) return false;
            // The row length is the untrimmed sprite width, since masks cover the whole frame and
            // not the trimmed rectangle.
            const std::size_t bit = static_cast<std::size_t>(py) * s->width + px;
            const std::size_t byte = static_cast<std::size_t>(f->mask) + bit / 8;
            return byte < masks_.size() && ((masks_[byte] >> (bit % 8)) & 1u);
        }
    }
    return false;
}

bool Sprites::point_hits(int sprite, double image_index, double x, double y, double xscale,
                         double yscale, double angle, double px, double py, bool use_bbox) const {
    const Sprite* s = get(sprite);
    if (!s || xscale == 0 || yscale == 0) return false;
    // Into sprite pixels: undo the move, the turn and the scale.
    double lx = px - x, ly = py - y;
    Matrix::rotation(-angle).apply(lx, ly);
    // The origin is added last because scaling is about the origin. Unturned, a point 10 right of
    // x with xscale 2 and xorigin 32 lands on 37; with xscale -2 it lands on 27, the mirrored
    // side.
    lx = lx / xscale + s->xorigin;
    ly = ly / yscale + s->yorigin;
    if (use_bbox)
        return lx >= s->bbox_left && lx < s->bbox_right + 1.0 && ly >= s->bbox_top &&
               ly < s->bbox_bottom + 1.0;
    // Floor rather than a plain cast: -0.3 would be cut to 0 and hit the first column, while floor
    // gives -1, which pixel_solid rejects.
    return pixel_solid(sprite, image_index, static_cast<int>(std::floor(lx)),
                       static_cast<int>(std::floor(ly)));
}

}  // namespace rt
