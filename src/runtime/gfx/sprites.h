// Sprites: the registry of every sprite (from the baked manifest, or made at run time) and of
// the texture pages they live on. Backends own the textures; this keeps the description.
#pragma once

#include "runtime/gfx/image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Log;

enum class MaskKind { precise, rectangle, ellipse, diamond };

struct SpriteFrame {
    int page = -1;               // index into Sprites::page()
    int x = 0, y = 0, w = 0, h = 0;  // rectangle on the page (trimmed)
    int xoff = 0, yoff = 0;      // place of that rectangle inside the untrimmed frame
    std::int64_t mask = -1;      // byte offset of the precise mask in the mask data, or -1
    // The first row from which every pixel down to the bottom is opaque (h: the bottom row
    // has a see-through pixel); -1 until the page's pixels have been read. Lets a backdrop
    // skip what an opaque layer in front will cover.
    int opaque_top = -1;
};

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    double xorigin = 0, yorigin = 0;
    std::string group = "Default";
    MaskKind mask = MaskKind::rectangle;
    int bbox_left = 0, bbox_top = 0, bbox_right = -1, bbox_bottom = -1;  // inclusive
    std::vector<SpriteFrame> frames;
    bool placeholder = false;  // the name was asked for but the manifest lacks it
    bool runtime = false;      // made while running; may be deleted
    bool alive = true;
};

struct TexturePage {
    std::string file;   // relative to the sprites folder; empty for pages made at run time
    std::string group;
    int width = 0, height = 0;
    Image image;        // pixels waiting for upload (run-time pages, or loaded from file)
    bool alive = true;
    std::uint64_t version = 0;  // bumped when the pixels change
};

// The page rectangle of a frame in texture coordinates (0..1).
struct TextureRect {
    int page = -1;
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct SpriteImageDef {
    std::string name;         // empty: "__runtime_N"
    double xorigin = 0, yorigin = 0;
    int frames = 1;           // the image holds the frames side by side
    bool precise_mask = false;
    bool trim = false;        // never: run-time frames keep their full rectangle
    std::string group = "Runtime";
};

class Sprites {
public:
    explicit Sprites(Log* log = nullptr) : log_(log) {}

    // Reads manifest.json and masks.bin from `dir` (build/bundle/sprites). Returns the error
    // text (empty on success); sprites already known stay.
    std::string load_manifest(const std::string& dir);
    const std::string& dir() const { return dir_; }

    // Index of the sprite named `name`. A name the registry lacks gets a placeholder sprite
    // (drawn as a checker board) and one log line; the index stays the same for that name.
    int find(std::string_view name);
    // -1 when unknown, without making a placeholder.
    int lookup(std::string_view name) const;
    bool exists(int sprite) const;
    const Sprite* get(int sprite) const;
    int count() const { return static_cast<int>(sprites_.size()); }
    int frame_count(int sprite) const;
    // Frame index for an image index: floor, wrapped into range.
    int frame_of(int sprite, double image_index) const;
    const SpriteFrame* frame(int sprite, double image_index) const;
    TextureRect texture_rect(int sprite, double image_index) const;

    // Sprites made while running: from pixels (frames side by side), or copies.
    int add_image(const Image& image, const SpriteImageDef& def);
    // From a PNG file; -1 (and one log line) when it cannot be read.
    int add_file(const std::string& path, const SpriteImageDef& def);
    int duplicate(int sprite);
    void set_origin(int sprite, double xo, double yo);
    // Frees a run-time sprite and its pages; manifest sprites stay.
    bool remove(int sprite);

    int page_count() const { return static_cast<int>(pages_.size()); }
    const TexturePage& page(int p) const { return pages_[static_cast<std::size_t>(p)]; }
    TexturePage& page(int p) { return pages_[static_cast<std::size_t>(p)]; }
    // Loads a page's file into page(p).image (when it has a file and no pixels yet).
    std::string load_page_image(int p);
    // For a backend that uploads as it reads: gives a page's file band by band (`size` first),
    // so that no decoded copy of the whole page lives at once, and measures the frames' opaque
    // rows on the way. Only for a page with a file and no pixels in memory. On an error the
    // bands stop and the text comes back; load_page_image then gives what to show instead.
    std::string stream_page_image(int p, const std::function<void(int w, int h)>& size,
                                  const std::function<void(int y, int rows, const std::uint8_t* rgba)>& band);
    // Takes pixels read elsewhere (a reading thread) for a page with a file and none in memory,
    // as load_page_image would have read them.
    void adopt_page_image(int p, Image image);
    std::vector<int> pages_of_group(std::string_view group) const;
    // The page that holds the placeholder checker board.
    int placeholder_page();

    // Precise collision: is the untrimmed frame pixel (px, py) solid?
    bool pixel_solid(int sprite, double image_index, int px, int py) const;
    // Does room point (px, py) hit the sprite drawn at (x, y) with that scale and angle?
    // `use_bbox` tests the bounding box only (a touch test's default).
    bool point_hits(int sprite, double image_index, double x, double y, double xscale,
                    double yscale, double angle, double px, double py, bool use_bbox) const;

    // Called when pages go away so the backend can drop its textures.
    std::function<void(int page)> on_page_removed;

private:
    int add_page(TexturePage page);
    void measure_opaque_rows(int page);
    void log_error(const std::string& msg) const;

    Log* log_;
    std::string dir_;
    std::vector<Sprite> sprites_;
    std::vector<TexturePage> pages_;
    std::unordered_map<std::string, int> by_name_;
    std::vector<std::uint8_t> masks_;
    int placeholder_page_ = -1;
    int runtime_serial_ = 0;
};

}  // namespace rt
