// RecordingRenderer: a backend that draws nothing and keeps every command, for tests of game
// code. Surfaces, sprites, shaders and vertex buffers behave as in the real backend (they
// exist, have sizes, can be lost), so restore paths can be tested without a GPU.
#pragma once

#include "runtime/gfx/fonts.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// A forward declaration is enough because the class holds SystemText only through a unique_ptr;
// files that include this header do not need its definition.
class SystemText;

// One flat record serves every op, so a field that an op does not fill keeps the default given
// here.
struct DrawCommand {
    std::string op;    // "sprite", "sprite_part", "sprite_stretched", "sprite_corners", "rectangle",
                       // "circle", "line", "vertices", "text", "surface", "clear", "vertex_buffer"
    std::string name;  // sprite name, text, or shader name
    // Which table this handle belongs to depends on op: sprite 3 and surface 3 both give 3, so
    // compare op as well.
    int id = -1;       // sprite, surface, font or buffer
    double frame = 0;
    double x = 0, y = 0, w = 0, h = 0;
    double xscale = 1, yscale = 1, angle = 0;
    int colour = c_white;
    double alpha = 1;
    bool outline = false;
    int target = -1;   // the surface drawn into; -1: the application surface or the GUI
    // target is -1 for both the application surface and the GUI, so this flag is what tells the
    // two apart.
    bool gui = false;  // drawn during the GUI phase
    int shader = -1;
    // The drawing state is held by value with the command, so a later state change does not alter
    // what was recorded, and a test can check one command without replaying the calls before it.
    BlendMode blend = BlendMode::normal;
    bool blending = true;
    Matrix matrix;
};

class RecordingRenderer : public Renderer {
public:
    explicit RecordingRenderer(Log* log = nullptr);
    // Must be defined where SystemText is a complete type, because destroying system_text_ deletes
    // it; a body in this header would not compile.
    ~RecordingRenderer() override;

    // Everything since the last present(), and everything of the last finished frame.
    const std::vector<DrawCommand>& commands() const { return commands_; }
    // Returns a reference to the member itself, so a test that needs this frame after another
    // present() must copy it.
    const std::vector<DrawCommand>& last_frame() const { return last_frame_; }
    // Empties only the running list. The last finished frame and the drawing state stay, so a test
    // can set things up, clear, and then look at just the commands that follow.
    void clear_commands() { commands_.clear(); }
    int count(std::string_view op, std::string_view name = {}) const;
    // Treat the pointer as short-lived: commands are kept in vectors, which may move their
    // elements when another draw is recorded.
    const DrawCommand* find(std::string_view op, std::string_view name = {}) const;
    // Uniform values as last set, by shader name and uniform name.
    std::vector<float> uniform_value(std::string_view shader, std::string_view uniform) const;
    const View& view() const { return view_; }
    int surfaces_created() const { return surfaces_created_; }

    Sprites& sprites() override { return sprites_; }
    Fonts& fonts() override { return fonts_; }

    void set_display_size(int width, int height) override;
    void set_application_surface_size(int width, int height) override;
    void set_gui_size(double width, double height) override;
    double gui_width() const override { return gui_w_; }
    double gui_height() const override { return gui_h_; }
    void begin_world(const View& view) override;
    void end_world() override;
    void begin_gui() override;
    void end_gui() override;
    void present() override;
    bool read_display(Image& out) override;
    void clear(int colour, double alpha) override;

    // Like set_blending and set_world_matrix, this only stores the value and records no command; a
    // change with no draw after it leaves nothing in the list.
    void set_blend_mode(BlendMode mode) override { blend_ = mode; }
    BlendMode blend_mode() const override { return blend_; }
    void set_blending(bool on) override { blending_ = on; }
    void set_colour_write(bool r, bool g, bool b, bool a) override;
    void set_world_matrix(const Matrix& m) override { matrix_ = m; }
    Matrix world_matrix() const override { return matrix_; }
    // Filtering is ignored and DrawCommand has no field for it, so tests cannot see which
    // smoothing a draw was made with.
    void set_smoothing(bool) override {}
    // False tells the caller that drawing is not clipped, so game code that skips work only when
    // clipping is on will issue its full set of draws here.
    bool set_clip(bool, double, double, double, double) override { return false; }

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
    void free_group(std::string_view group) override;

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
    // The handle is the index of the reserved first slot in surfaces_. Commands drawn into the
    // application surface carry target -1, not this 0.
    int application_surface() const override { return 0; }
    void drop_surfaces() override;

    int shader_create(std::string_view name, std::string_view fragment,
                      std::string_view vertex = {}) override;
    int shader_find(std::string_view name) const override;
    void shader_set(int shader) override;
    // There is one current shader and no stack, unlike surface targets: after setting shader 2 and
    // then 5, a reset leaves -1, not 2.
    void shader_reset() override { shader_ = -1; }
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
    // Default arguments come from the static type of the call, so these must stay equal to those
    // in Renderer; otherwise the same call could draw another range through a base reference.
    void vertex_buffer_submit(int buffer, Primitive prim, int texture, int first = 0, int count = -1) override;
    void vertex_buffer_free(int buffer) override;
    int vertex_buffer_count(int buffer) const override;

private:
    // Returns a reference so that the caller can fill in the fields of its own op. Do not keep it
    // past the next record, since a growing vector may move its elements.
    DrawCommand& record(std::string op);
    std::string sprite_name(int sprite) const;

    // Only a size and a flag, no pixels. With alive a freed surface can keep its slot, so the
    // handles of the others still index the right entries.
    struct Surface {
        int width = 0, height = 0;
        bool alive = false;
    };
    // The setters receive just a uniform handle, so the entry itself keeps the shader and name
    // that uniform_value asks for.
    struct Uniform {
        int shader = -1;
        std::string name;
        // Integers have to be held as floats here, which is exact up to 16777216; 16777217 would
        // come back as 16777216.
        std::vector<float> values;
    };
    struct Buffer {
        std::vector<Vertex> vertices;
        bool frozen = false;
        bool alive = false;
    };

    // May be null, as the constructor's default argument is nullptr, so check it before use.
    Log* log_;
    Sprites sprites_;
    Fonts fonts_;
    std::vector<DrawCommand> commands_, last_frame_;
    View view_;
    // The GUI size reported until set_gui_size is called; it equals the default size of View.
    double gui_w_ = 1280, gui_h_ = 720;
    bool in_gui_ = false;
    BlendMode blend_ = BlendMode::normal;
    bool blending_ = true;
    Matrix matrix_;
    int shader_ = -1;
    std::vector<Surface> surfaces_;  // [0] is the application surface
    // Nested targets, innermost last: with surfaces 3 and then 5 set, one surface_reset_target
    // leads back to 3.
    std::vector<int> targets_;
    int surfaces_created_ = 0;
    // Strings only, with no compiled program behind them, so a passing test does not show that a
    // shader's GLSL compiles.
    std::vector<std::string> shaders_;
    std::vector<Uniform> uniforms_;
    std::vector<Buffer> buffers_;
    std::unique_ptr<SystemText> system_text_;
};

}  // namespace rt
