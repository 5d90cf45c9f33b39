// GlRenderer: the OpenGL 3.3 core backend. Draws in an SDL window, or offscreen with
// SDL_VIDEODRIVER=offscreen (EGL on Mesa llvmpipe), where the same commands give the same
// pixels every run. Every picture is drawn into a framebuffer object: the application surface
// (the world), the display (application surface plus GUI) and the game's surfaces; the display
// is copied to the window at present(). A world surface of the display's size that nothing has
// read lately is skipped: the world is drawn straight into the display (or the window's back
// buffer), and a read of it copies the picture there into the surface.
//
// Sprites and text are batched: quads collect in one vertex array and go to the GPU when the
// texture, shader, blend state or target changes.
#pragma once

#include "runtime/gfx/fonts.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace rt {

class SystemText;

struct GlRendererDef {
    int width = 1280, height = 720;  // the window
    std::string title = "game";
    bool hidden = false;             // no window on screen (headless runs)
    bool vsync = false;
    bool batching = true;            // off: one draw call per quad (the benchmark's baseline)
    // Page files at 16 bits a texel where the driver rasterises on the CPU (textures are then
    // the process's own memory); off keeps every texel as drawn.
    bool small_pages_on_cpu = true;
    // Work on the renderer's sprites and fonts that needs no context (reading the bundle,
    // starting page reads), done on a thread of its own while the window and the context open,
    // which is most of the set-up. Meanwhile create() touches neither and logs nothing, so the
    // work may log. The page reads it starts are kept going until the context is up.
    std::function<void(Renderer&)> while_opening;
};

class GlRenderer : public Renderer {
public:
    // Makes the window and the context; null (and the reason in `error`) when that fails.
    static std::unique_ptr<GlRenderer> create(const GlRendererDef& def, Log* log, std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    SDL_Window* window() const { return window_; }
    void set_window_size(int width, int height) override;
    bool screen_size(int& width, int& height) const override;
    std::string gl_version() const;
    // Draw calls issued since the last present (for the benchmark and tests).
    int draw_calls() const { return draw_calls_last_; }
    void set_batching(bool on);
    void finish();  // waits for the GPU (benchmarks)

    Sprites& sprites() override { return sprites_; }
    Fonts& fonts() override { return fonts_; }

    void set_display_size(int width, int height) override;
    void set_application_surface_size(int width, int height) override;
    bool software_rasteriser() const override { return software_; }
    void keep_full_texels(std::string_view group) override;
    void halve_texels(std::string_view group) override;
    void set_gui_size(double width, double height) override;
    double gui_width() const override { return gui_w_; }
    double gui_height() const override { return gui_h_; }
    void set_display_unseen(bool unseen) override { display_unseen_ = unseen; }
    void begin_world(const View& view) override;
    void end_world() override;
    void begin_gui() override;
    void end_gui() override;
    void present() override;
    bool read_display(Image& out) override;
    void clear(int colour, double alpha) override;

    void set_blend_mode(BlendMode mode) override;
    BlendMode blend_mode() const override { return blend_; }
    void set_blending(bool on) override;
    void set_colour_write(bool r, bool g, bool b, bool a) override;
    void set_world_matrix(const Matrix& m) override { matrix_ = m; }
    Matrix world_matrix() const override { return matrix_; }
    void set_smoothing(bool on) override;
    bool set_clip(bool on, double x0 = 0, double y0 = 0, double x1 = 0, double y1 = 0) override;

    void draw_sprite(const SpriteDraw& d) override;
    void draw_sprite_part(const SpritePartDraw& d) override;
    void draw_sprite_stretched(const SpriteStretchDraw& d) override;
    void draw_sprite_corners(const SpriteCornersDraw& d) override;
    void draw_rectangle(double x1, double y1, double x2, double y2, int colour, double alpha,
                        bool outline) override;
    void draw_circle(double x, double y, double r, int colour, double alpha, bool outline) override;
    void draw_line(double x1, double y1, double x2, double y2, double width, int colour,
                   double alpha) override;
    void draw_vertices(Primitive prim, std::span<const Vertex> vertices, int texture) override;

    int sprite_texture(int sprite, double frame) override;
    int surface_texture(int surface) override;
    void prefetch_group(std::string_view group) override;
    void read_ahead_group(std::string_view group) override;
    void free_group(std::string_view group) override;
    std::vector<LoadedPage> loaded_pages() const override;
    std::vector<std::string> missing_page_draws() const override { return missing_page_draws_; }

    int sprite_add_image(const Image& image, const SpriteImageDef& def) override;
    int sprite_add_file(const std::string& path, const SpriteImageDef& def) override;
    int sprite_from_surface(int surface, int x, int y, int w, int h, double xorigin,
                            double yorigin) override;
    int sprite_duplicate(int sprite) override;
    void sprite_delete(int sprite) override;
    int sprite_from_text(const SystemTextDef& def) override;
    int system_text_lines(const SystemTextDef& def) override;

    void draw_text(const TextDraw& d) override;

    int surface_create(int width, int height) override;
    bool surface_exists(int surface) const override;
    void surface_free(int surface) override;
    int surface_width(int surface) const override;
    int surface_height(int surface) const override;
    bool surface_set_target(int surface) override;
    void surface_reset_target() override;
    void draw_surface(const SurfaceDraw& d) override;
    bool surface_read(int surface, Image& out) override;
    int application_surface() const override { return 0; }
    void drop_surfaces() override;

    int shader_create(std::string_view name, std::string_view fragment,
                      std::string_view vertex = {}) override;
    int shader_find(std::string_view name) const override;
    void shader_set(int shader) override;
    void shader_reset() override { shader_set(-1); }
    int shader_current() const override { return shader_; }
    int shader_uniform(int shader, std::string_view name) override;
    void shader_set_float(int uniform, std::span<const float> values) override;
    void shader_set_int(int uniform, std::span<const int> values) override;
    void shader_set_float_array(int uniform, std::span<const float> values) override;
    int shader_sampler(int shader, std::string_view name) override;
    void texture_set_stage(int sampler, int texture) override;

    int vertex_buffer_create() override;
    void vertex_buffer_write(int buffer, std::span<const Vertex> vertices) override;
    void vertex_buffer_freeze(int buffer) override;
    void vertex_buffer_submit(int buffer, Primitive prim, int texture, int first = 0, int count = -1) override;
    void vertex_buffer_free(int buffer) override;
    int vertex_buffer_count(int buffer) const override;

    void set_pass_timing(bool on) override;
    bool pass_timing() const override { return timing_; }
    void set_pass_label(std::string_view label) override;
    std::vector<PassCost> pass_costs() const override { return pass_last_; }
    // The render surfaces that exist now, the display picture among them, as "name WxH".
    std::vector<std::string> surfaces_alive() const;

private:
    struct Gl;  // GL objects; kept out of this header so it needs no GL include
    GlRenderer(Log* log);

    // Batching.
    void quad(int texture, const double px[4], const double py[4], const double u[4],
              const double v[4], std::uint32_t rgba);
    void push(int texture, const Vertex* v, std::size_t n);
    void flush();
    void draw_array(unsigned mode, const Vertex* v, std::size_t n, int texture, const Matrix& world,
                    std::size_t first = 0);
    unsigned bind_texture(int texture);

    // Targets.
    void bind_target();
    void enter_target(unsigned fbo, int w, int h, double x0, double y0, double x1, double y1, double angle);
    bool make_surface(int index, int w, int h);
    void apply_blend();

    Log* log_;
    std::unique_ptr<Gl> gl_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Sprites sprites_;
    Fonts fonts_;
    std::unique_ptr<SystemText> system_text_;

    bool batching_ = true;
    bool hidden_ = false;
    bool display_unseen_ = false;
    int display_w_ = 1280, display_h_ = 720;
    double gui_w_ = 1280, gui_h_ = 720;
    View view_;
    enum class Phase { none, world, gui } phase_ = Phase::none;
    BlendMode blend_ = BlendMode::normal;
    bool blending_ = true;
    bool smoothing_ = false;
    bool direct_ = false;      // this frame's GUI phase draws straight into the window
    bool back_fresh_ = false;  // the window's back buffer holds the frame not yet shown
    bool software_ = false;    // the driver rasterises on the CPU
    bool small_pages_ = false;  // page files go up at 16 bits
    std::vector<std::string> full_texel_groups_;  // ...except these groups'
    std::vector<std::string> halved_groups_;      // page files that go up at half size there
    // The world skips its surface this frame; the surface holds this frame's world (copied).
    bool world_straight_ = false, world_copied_ = false;
    long frame_ = 0, world_read_frame_ = -100;  // frames presented; the last that read the world
    bool world_straight_wanted() const;
    void world_read();  // something samples the world surface now
    bool shown() const { return window_ && !hidden_; }
    void make_display();
    void enter_display(double w, double h);
    void choose_display_target();  // the window itself or the display picture, for this frame
    bool clipping_ = false;
    unsigned clip_fbo_ = 0;  // the target the clip was set for
    void clip_off();
    Matrix matrix_;
    int shader_ = -1;
    std::vector<int> targets_;
    int draw_calls_ = 0, draw_calls_last_ = 0;
    bool prefetching_ = false;
    // Page files being read on other threads: a few at a time, the rest waiting in order.
    struct PageRead {
        int page = -1;
        std::future<std::pair<std::string, Image>> pixels;
    };
    std::deque<int> reads_waiting_;
    std::vector<PageRead> reads_;
    bool presented_ = false;  // a frame has gone out: reads now run behind the game
    void start_reads();
    void take_read(int page);  // waits for the page's pixels if it is being read
    // Takes the pixels of every finished read and starts the next ones, until `stop` is set or
    // nothing is left to read.
    void keep_reading(const std::atomic<bool>& stop);
    std::vector<std::string> missing_page_draws_;
    std::vector<Vertex> scratch_;  // circles and transformed vertex lists, kept between calls

    // Cost view (gl_passes.cpp).
    void pass_switch(unsigned fbo, int w, int h);  // the target or the label changes
    void pass_close();                             // charges the open pass
    bool timing_ = false;
    std::string pass_label_;
    std::string pass_open_;                        // the name being charged; empty: none
    unsigned pass_fbo_ = 0;
    int pass_w_ = 0, pass_h_ = 0;
    double pass_cpu0_ = 0, pass_wall0_ = 0;
    int pass_draws0_ = 0;
    bool pass_cleared_ = false;  // a clear counts as drawing
    unsigned pass_query_ = 0;
    bool query_open_ = false;
    std::vector<PassCost> pass_frame_, pass_last_;
};

}  // namespace rt
