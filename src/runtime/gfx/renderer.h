// Renderer: everything the game draws goes through this interface. Two backends implement it:
// GlRenderer (OpenGL 3.3 core, in a window or offscreen) and RecordingRenderer (keeps the
// commands for tests). Handles are plain ints; -1 means none and every call accepts it.
// Colours are 24-bit numbers with blue in the high byte (0xBBGGRR); angles are degrees,
// counter-clockwise on screen.
#pragma once

#include "runtime/gfx/matrix.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Sprites;
class Fonts;
struct Image;
struct SpriteImageDef;

enum class BlendMode { normal, additive, subtractive };
enum class Primitive { triangle_list, triangle_strip, line_list, line_strip, point_list };
enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

inline constexpr int c_white = 0xFFFFFF;
inline constexpr int c_black = 0x000000;

// One vertex of the game's vertex format: position, colour (0xBBGGRR + alpha), texture
// coordinate on the bound texture's page (0..1).
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    std::uint32_t rgba = 0xFFFFFFFF;  // bytes in memory: r, g, b, a

    static std::uint32_t pack(int colour, double alpha);
};

// A sprite frame drawn at (x, y) about its origin.
struct SpriteDraw {
    int sprite = -1;
    double frame = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;  // negative mirrors
    double angle = 0;
    int colour = c_white;
    double alpha = 1;
};

// A rectangle (in untrimmed frame pixels) of a sprite frame, its top-left at (x, y), scaled
// and turned about (x, y).
struct SpritePartDraw {
    int sprite = -1;
    double frame = 0;
    double left = 0, top = 0, width = 0, height = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    int colour = c_white;
    double alpha = 1;
};

// A whole frame stretched over the rectangle (x, y, width, height), origin ignored.
struct SpriteStretchDraw {
    int sprite = -1;
    double frame = 0;
    double x = 0, y = 0, width = 0, height = 0;
    int colour = c_white;
    double alpha = 1;
};

// A whole frame mapped onto four corners: top-left, top-right, bottom-right, bottom-left.
struct SpriteCornersDraw {
    int sprite = -1;
    double frame = 0;
    double x[4] = {}, y[4] = {};
    int colour = c_white;
    double alpha = 1;
};

// A surface, or a rectangle of it (width < 0: the whole surface), its top-left at (x, y),
// scaled and turned about (x, y).
struct SurfaceDraw {
    int surface = -1;
    double left = 0, top = 0, width = -1, height = -1;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    int colour = c_white;
    double alpha = 1;
};

struct TextDraw {
    int font = -1;
    std::string_view text;
    double x = 0, y = 0;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    double separation = -1;  // line height in font units; -1: the font's own
    double wrap_width = -1;  // in font units; -1: no wrapping
    double xscale = 1, yscale = 1;
    double angle = 0;
    int colour = c_white;
    double alpha = 1;
};

struct TextSize {
    double width = 0, height = 0;
};

// What the system text renderer makes: white text in a new sprite, origin at its centre.
struct SystemTextDef {
    std::string_view text;   // UTF-8, logical order
    double symbol_height = 30;  // pixels
    HAlign align = HAlign::left;
    bool underline = false;
    double max_width = -1;   // wrap width in pixels; -1: none
};

// The cost of one pass of a frame: what was drawn into one target under one label (the
// drawing instance's class, or the renderer's own step) between two changes of either.
struct PassCost {
    std::string name;            // "world 2560x1440: race_new_road", "present", ...
    double cpu_ms = 0;           // process CPU time of the draw and its finish (all driver threads)
    double wall_ms = 0;          // wall time of the same
    double gpu_ms = -1;          // the driver's timer query; -1 where it has none
    int draw_calls = 0;
};

// Camera 0: the room rectangle shown, drawn into the application surface.
struct View {
    double x = 0, y = 0, width = 1280, height = 720;
    double angle = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual Sprites& sprites() = 0;
    virtual Fonts& fonts() = 0;

    // --- the frame ------------------------------------------------------------------------
    // The window (or offscreen picture) size; the application surface size; the GUI size.
    virtual void set_display_size(int width, int height) = 0;
    // Resizes the window (desktop); backends without one just take the new picture size.
    virtual void set_window_size(int width, int height) { set_display_size(width, height); }
    // The size of the screen the window is on; false when there is no screen (headless).
    virtual bool screen_size(int& width, int& height) const { return false; }
    virtual void set_application_surface_size(int width, int height) = 0;
    // The driver draws on the CPU (llvmpipe, softpipe, swrast): every pixel of fill costs the
    // game's own cores.
    virtual bool software_rasteriser() const { return false; }
    virtual void set_gui_size(double width, double height) = 0;  // the GUI layer's own units
    virtual double gui_width() const = 0;
    virtual double gui_height() const = 0;
    // Nobody will look at this frame's display picture (a hidden window, no screenshot): the
    // backend may skip putting the world picture on it. Surfaces are drawn as always.
    virtual void set_display_unseen(bool unseen) {}
    virtual void begin_world(const View& view) = 0;  // targets the application surface
    virtual void end_world() = 0;
    virtual void begin_gui() = 0;                     // the application surface is shown first
    virtual void end_gui() = 0;
    virtual void present() = 0;
    // The finished picture of the last frame (world and GUI) at the display size.
    virtual bool read_display(Image& out) = 0;
    // Clears the current target.
    virtual void clear(int colour, double alpha) = 0;

    // --- state ------------------------------------------------------------------------------
    virtual void set_blend_mode(BlendMode mode) = 0;
    virtual BlendMode blend_mode() const = 0;
    virtual void set_blending(bool on) = 0;
    virtual void set_colour_write(bool r, bool g, bool b, bool a) = 0;
    virtual void set_world_matrix(const Matrix& m) = 0;
    virtual Matrix world_matrix() const = 0;
    // Texture filtering of sprites drawn from now on (off: nearest pixel).
    virtual void set_smoothing(bool on) = 0;
    // Drawing from now on keeps to every target pixel the rectangle (x0, y0)-(x1, y1) touches,
    // in the coordinates being drawn in; off: the whole target. Each frame, GUI layer and
    // surface target starts without it. True when drawing is now clipped (a turned view, or a
    // backend that cannot, draws everything).
    virtual bool set_clip(bool on, double x0 = 0, double y0 = 0, double x1 = 0, double y1 = 0) = 0;

    // --- sprites and primitives -------------------------------------------------------------
    virtual void draw_sprite(const SpriteDraw& d) = 0;
    virtual void draw_sprite_part(const SpritePartDraw& d) = 0;
    virtual void draw_sprite_stretched(const SpriteStretchDraw& d) = 0;
    virtual void draw_sprite_corners(const SpriteCornersDraw& d) = 0;
    virtual void draw_rectangle(double x1, double y1, double x2, double y2, int colour, double alpha,
                                bool outline) = 0;
    virtual void draw_circle(double x, double y, double r, int colour, double alpha, bool outline) = 0;
    virtual void draw_line(double x1, double y1, double x2, double y2, double width, int colour,
                           double alpha) = 0;
    // Vertices through the world matrix with a texture (-1: plain colour).
    virtual void draw_vertices(Primitive prim, std::span<const Vertex> vertices, int texture) = 0;

    // --- textures ---------------------------------------------------------------------------
    // Texture handles for shaders and vertex buffers: a sprite frame's page, a surface.
    virtual int sprite_texture(int sprite, double frame) = 0;
    virtual int surface_texture(int surface) = 0;
    // Puts every page of a texture group into video memory now.
    virtual void prefetch_group(std::string_view group) = 0;
    // Starts reading the group's page files on other threads, so that its prefetch later finds
    // them decoded and only uploads. Groups are read in the order asked, a few pages at a time.
    virtual void read_ahead_group(std::string_view group) { (void)group; }
    // Drops the group's page files from video memory; a later prefetch reads them again.
    virtual void free_group(std::string_view group) { (void)group; }
    // The page files in video memory now, and every page a draw had to load itself because
    // its group was not loaded (a stall in that frame, and a sign the room's groups are wrong).
    struct LoadedPage {
        std::string file, group;
        std::size_t bytes = 0;
    };
    virtual std::vector<LoadedPage> loaded_pages() const { return {}; }
    // The group's pages keep every bit of their texels wherever the driver would store fewer
    // (art drawn magnified shows the lost bits); applies to pages uploaded from now on.
    virtual void keep_full_texels(std::string_view group) {}
    virtual std::vector<std::string> missing_page_draws() const { return {}; }

    // --- sprites made at run time -----------------------------------------------------------
    virtual int sprite_add_image(const Image& image, const SpriteImageDef& def) = 0;
    virtual int sprite_add_file(const std::string& path, const SpriteImageDef& def) = 0;
    virtual int sprite_from_surface(int surface, int x, int y, int w, int h, double xorigin,
                                    double yorigin) = 0;
    virtual int sprite_duplicate(int sprite) = 0;
    virtual void sprite_delete(int sprite) = 0;
    virtual int sprite_from_text(const SystemTextDef& def) = 0;
    // How many lines sprite_from_text makes of `def`: its picture is that many equal rows.
    virtual int system_text_lines(const SystemTextDef& def) = 0;

    // --- text with bitmap fonts -------------------------------------------------------------
    virtual void draw_text(const TextDraw& d) = 0;

    // --- render surfaces --------------------------------------------------------------------
    virtual int surface_create(int width, int height) = 0;
    virtual bool surface_exists(int surface) const = 0;
    virtual void surface_free(int surface) = 0;
    virtual int surface_width(int surface) const = 0;
    virtual int surface_height(int surface) const = 0;
    // Targets nest: each set pushes, each reset pops back to the previous target.
    virtual bool surface_set_target(int surface) = 0;
    virtual void surface_reset_target() = 0;
    virtual void draw_surface(const SurfaceDraw& d) = 0;
    virtual bool surface_read(int surface, Image& out) = 0;
    // The finished world picture; readable as a texture during the GUI draw.
    virtual int application_surface() const = 0;
    // Throws every surface away (as a lost device does); the application surface comes back.
    virtual void drop_surfaces() = 0;

    // --- shaders ----------------------------------------------------------------------------
    // The game's shaders are GLSL 330 fragment shaders fed by the default vertex shader
    // (inputs v_colour, v_texcoord; sampler u_texture); a full pair may be given too.
    virtual int shader_create(std::string_view name, std::string_view fragment,
                              std::string_view vertex = {}) = 0;
    virtual int shader_find(std::string_view name) const = 0;
    virtual void shader_set(int shader) = 0;
    virtual void shader_reset() = 0;
    virtual int shader_current() const = 0;
    virtual int shader_uniform(int shader, std::string_view name) = 0;
    virtual void shader_set_float(int uniform, std::span<const float> values) = 0;  // 1..4
    virtual void shader_set_int(int uniform, std::span<const int> values) = 0;
    virtual void shader_set_float_array(int uniform, std::span<const float> values) = 0;
    virtual int shader_sampler(int shader, std::string_view name) = 0;
    virtual void texture_set_stage(int sampler, int texture) = 0;

    // --- vertex buffers ---------------------------------------------------------------------
    virtual int vertex_buffer_create() = 0;
    virtual void vertex_buffer_write(int buffer, std::span<const Vertex> vertices) = 0;
    // Frozen buffers live on the GPU and take no more writes.
    virtual void vertex_buffer_freeze(int buffer) = 0;
    // Draws `count` vertices from `first` on (count < 0: to the end).
    virtual void vertex_buffer_submit(int buffer, Primitive prim, int texture, int first = 0, int count = -1) = 0;
    virtual void vertex_buffer_free(int buffer) = 0;
    virtual int vertex_buffer_count(int buffer) const = 0;

    // --- cost view --------------------------------------------------------------------------
    // While on, every change of target or label waits for the driver and charges what was
    // drawn to a pass; the frame costs more, so figures of whole frames are taken with it off.
    virtual void set_pass_timing(bool on) {}
    virtual bool pass_timing() const { return false; }
    // Names what is drawn from now on (the drawing instance's class).
    virtual void set_pass_label(std::string_view label) {}
    // The passes of the last presented frame, in the order first drawn.
    virtual std::vector<PassCost> pass_costs() const { return {}; }
};

}  // namespace rt
