/*
 * Implements the renderer's interface by writing each call down as a DrawCommand instead of
 * drawing it. State setters change members, and record copies that state into each new command, so
 * a command shows the target, shader, blending and matrix in force when it was issued. count and
 * find search the commands since the last present, which moves them to last_frame_. Surfaces,
 * shaders, uniforms and vertex buffers live in vectors whose index is the handle; entries are
 * marked or emptied rather than erased, so a handle is not given out twice.
 */
#include "runtime/gfx/recording_renderer.h"

#include "runtime/gfx/system_text.h"
#include "runtime/kernel/log.h"

#include <algorithm>

namespace rt {
namespace {
// Surface textures are numbered from 1048576 up, which keeps them apart from the sprite page
// numbers that sprite_texture returns; surface 3 becomes 1048579.
constexpr int surface_texture_base = 1 << 20;
}

RecordingRenderer::RecordingRenderer(Log* log) : log_(log), sprites_(log), fonts_(log) {
    // Slot 0 is the application surface. It exists from the start, so the first surface_create
    // returns 1.
    surfaces_.push_back(Surface{1280, 720, true});
}

RecordingRenderer::~RecordingRenderer() = default;

// The returned reference is good only until the next record call, which may move the vector.
// Callers fill in their fields at once.
DrawCommand& RecordingRenderer::record(std::string op) {
    DrawCommand& c = commands_.emplace_back();
    c.op = std::move(op);
    c.target = targets_.empty() ? -1 : targets_.back();
    // A command sent to a surface during the GUI draw does not count as GUI output.
    c.gui = in_gui_ && targets_.empty();
    c.shader = shader_;
    c.blend = blend_;
    c.blending = blending_;
    c.matrix = matrix_;
    return c;
}

std::string RecordingRenderer::sprite_name(int sprite) const {
    const Sprite* s = sprites_.get(sprite);
    return s ? s->name : std::string();
}

int RecordingRenderer::count(std::string_view op, std::string_view name) const {
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(), [&](const DrawCommand& c) {
        // An empty name matches any command with that op.
        return c.op == op && (name.empty() || c.name == name);
    }));
}

const DrawCommand* RecordingRenderer::find(std::string_view op, std::string_view name) const {
    for (const DrawCommand& c : commands_)
        if (c.op == op && (name.empty() || c.name == name)) return &c;
    return nullptr;
}

std::vector<float> RecordingRenderer::uniform_value(std::string_view shader, std::string_view uniform) const {
    // Values come back as floats even when they were set as integers. A uniform that is unknown or
    // was not set gives an empty vector.
    for (const Uniform& u : uniforms_)
        if (u.name == uniform && u.shader >= 0 && shaders_[static_cast<std::size_t>(u.shader)] == shader)
            return u.values;
    return {};
}

void RecordingRenderer::set_display_size(int, int) {}
void RecordingRenderer::set_application_surface_size(int width, int height) {
    // A side of zero or less becomes 1, so the application surface is never empty.
    surfaces_[0].width = std::max(1, width);
    surfaces_[0].height = std::max(1, height);
}
void RecordingRenderer::set_gui_size(double width, double height) {
    // Each side is checked alone, so a bad width still lets a good height through.
    if (width > 0) gui_w_ = width;
    if (height > 0) gui_h_ = height;
}

void RecordingRenderer::begin_world(const View& view) {
    view_ = view;
    targets_.clear();
    in_gui_ = false;
    matrix_ = Matrix();
    // Each frame starts from the default state, whatever the last one left.
    shader_ = -1;
    blend_ = BlendMode::normal;
    blending_ = true;
}
void RecordingRenderer::end_world() {
    if (!targets_.empty() && log_)
        log_->once("targets-left", Log::Level::warning, "a surface target was left set after the draw");
    // A target left over here would otherwise be stamped on the GUI commands that follow.
    targets_.clear();
}
void RecordingRenderer::begin_gui() {
    in_gui_ = true;
    // Only the matrix starts afresh here. A shader or blend setting left by the world draw carries
    // on into the GUI.
    matrix_ = Matrix();
}
void RecordingRenderer::end_gui() {
    in_gui_ = false;
    targets_.clear();
}
void RecordingRenderer::present() {
    last_frame_ = std::move(commands_);
    // A moved-from vector has no promised content, so it is emptied explicitly before the next
    // frame records into it.
    commands_.clear();
}
// There are no pixels to give. Graphics::frame_end therefore reports an error for each screenshot
// due, and Graphics::hold_still keeps no still.
bool RecordingRenderer::read_display(Image&) { return false; }

void RecordingRenderer::clear(int colour, double alpha) {
    DrawCommand& c = record("clear");
    c.colour = colour;
    c.alpha = alpha;
}

void RecordingRenderer::set_colour_write(bool r, bool g, bool b, bool a) {
    DrawCommand& c = record("colour_write");
    // The four flags are stored as 1 or 0 in the number fields: red in x, green in y, blue in w
    // and alpha in h.
    c.x = r; c.y = g; c.w = b; c.h = a;
}

void RecordingRenderer::draw_sprite(const SpriteDraw& d) {
    // An unknown sprite leaves no command, so a count covers only draws that had a sprite to show.
    // The other sprite draws keep the same rule.
    if (!sprites_.exists(d.sprite)) return;
    DrawCommand& c = record("sprite");
    c.name = sprite_name(d.sprite);
    c.id = d.sprite;
    // What is stored is the frame that frame_of settles on, which may differ from the number the
    // caller passed.
    c.frame = sprites_.frame_of(d.sprite, d.frame);
    c.x = d.x; c.y = d.y; c.xscale = d.xscale; c.yscale = d.yscale; c.angle = d.angle;
    c.colour = d.colour; c.alpha = d.alpha;
}

void RecordingRenderer::draw_sprite_part(const SpritePartDraw& d) {
    if (!sprites_.exists(d.sprite)) return;
    DrawCommand& c = record("sprite_part");
    c.name = sprite_name(d.sprite);
    c.id = d.sprite;
    c.frame = sprites_.frame_of(d.sprite, d.frame);
    c.x = d.x; c.y = d.y; c.w = d.width; c.h = d.height;
    c.xscale = d.xscale; c.yscale = d.yscale; c.angle = d.angle;
    c.colour = d.colour; c.alpha = d.alpha;
}

void RecordingRenderer::draw_sprite_stretched(const SpriteStretchDraw& d) {
    if (!sprites_.exists(d.sprite)) return;
    DrawCommand& c = record("sprite_stretched");
    c.name = sprite_name(d.sprite);
    c.id = d.sprite;
    c.frame = sprites_.frame_of(d.sprite, d.frame);
    c.x = d.x; c.y = d.y; c.w = d.width; c.h = d.height;
    c.colour = d.colour; c.alpha = d.alpha;
}

void RecordingRenderer::draw_sprite_corners(const SpriteCornersDraw& d) {
    if (!sprites_.exists(d.sprite)) return;
    DrawCommand& c = record("sprite_corners");
    c.name = sprite_name(d.sprite);
    c.id = d.sprite;
    c.frame = sprites_.frame_of(d.sprite, d.frame);
    // Only the first corner is kept; the other positions are not recorded.
    c.x = d.x[0]; c.y = d.y[0];
    c.colour = d.colour; c.alpha = d.alpha;
}

void RecordingRenderer::draw_rectangle(double x1, double y1, double x2, double y2, int colour,
                                       double alpha, bool outline) {
    DrawCommand& c = record("rectangle");
    // Corners are turned into a size: from (4, 4) to (464, 50) gives w 460 and h 46.
    c.x = x1; c.y = y1; c.w = x2 - x1; c.h = y2 - y1;
    c.colour = colour; c.alpha = alpha; c.outline = outline;
}

void RecordingRenderer::draw_circle(double x, double y, double r, int colour, double alpha, bool outline) {
    DrawCommand& c = record("circle");
    // Both w and h hold the radius, not the diameter.
    c.x = x; c.y = y; c.w = c.h = r;
    c.colour = colour; c.alpha = alpha; c.outline = outline;
}

void RecordingRenderer::draw_line(double x1, double y1, double x2, double y2, double width, int colour,
                                  double alpha) {
    DrawCommand& c = record("line");
    // For a line, w and h are the end point rather than a size, and xscale carries the thickness.
    c.x = x1; c.y = y1; c.w = x2; c.h = y2; c.xscale = width;
    c.colour = colour; c.alpha = alpha;
}

void RecordingRenderer::draw_vertices(Primitive prim, std::span<const Vertex> vertices, int texture) {
    DrawCommand& c = record("vertices");
    c.id = texture;
    // The primitive kind travels in frame and the vertex count in w; the vertices themselves are
    // not kept.
    c.frame = static_cast<double>(prim);
    c.w = static_cast<double>(vertices.size());
}

int RecordingRenderer::sprite_texture(int sprite, double frame) {
    const SpriteFrame* f = sprites_.frame(sprite, frame);
    // A sprite's texture is the number of the page its frame lies on, so frames on one page share
    // a texture.
    return f ? f->page : -1;
}

int RecordingRenderer::surface_texture(int surface) {
    return surface_exists(surface) ? surface_texture_base + surface : -1;
}

void RecordingRenderer::prefetch_group(std::string_view group) {
    // Nothing is loaded or freed for a group; the request is only noted with its name.
    DrawCommand& c = record("prefetch");
    c.name = std::string(group);
}

void RecordingRenderer::free_group(std::string_view group) {
    DrawCommand& c = record("free_group");
    c.name = std::string(group);
}

int RecordingRenderer::sprite_add_image(const Image& image, const SpriteImageDef& def) {
    return sprites_.add_image(image, def);
}

int RecordingRenderer::sprite_add_file(const std::string& path, const SpriteImageDef& def) {
    return sprites_.add_file(path, def);
}

int RecordingRenderer::sprite_from_surface(int surface, int x, int y, int w, int h, double xorigin,
                                           double yorigin) {
    // A dead surface or an empty area is refused before an image of that size is made.
    if (!surface_exists(surface) || w <= 0 || h <= 0) return -1;
    SpriteImageDef def;
    def.xorigin = xorigin;
    def.yorigin = yorigin;
    Image img(w, h);
    std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t{255});  // opaque: the bbox is the whole frame
    return sprites_.add_image(img, def);
}

int RecordingRenderer::sprite_duplicate(int sprite) { return sprites_.duplicate(sprite); }
void RecordingRenderer::sprite_delete(int sprite) { sprites_.remove(sprite); }

int RecordingRenderer::system_text_lines(const SystemTextDef& def) {
    // The text engine is made on first use, so a run that never asks for system text does not pay
    // for it.
    if (!system_text_) system_text_ = std::make_unique<SystemText>(log_);
    // Text that yields no lines still counts as one.
    return std::max(1, static_cast<int>(system_text_->visual_lines(def).size()));
}

int RecordingRenderer::sprite_from_text(const SystemTextDef& def) {
    if (!system_text_) system_text_ = std::make_unique<SystemText>(log_);
    SystemTextResult r = system_text_->render(def);
    SpriteImageDef sd;
    // The origin is the middle of the picture: 200 x 40 pixels give (100, 20).
    sd.xorigin = r.image.width / 2.0;
    sd.yorigin = r.image.height / 2.0;
    const int s = sprites_.add_image(r.image, sd);
    // Recorded after the sprite is added, so that the command can carry its id.
    DrawCommand& c = record("system_text");
    c.name = std::string(def.text);
    c.id = s;
    return s;
}

void RecordingRenderer::draw_text(const TextDraw& d) {
    DrawCommand& c = record("text");
    c.name = std::string(d.text);
    c.id = d.font;
    c.x = d.x; c.y = d.y;
    // For text, w holds the wrap width and h the line separation as passed, so a default of -1
    // shows up as -1.
    c.w = d.wrap_width; c.h = d.separation;
    c.xscale = d.xscale; c.yscale = d.yscale; c.angle = d.angle;
    c.colour = d.colour; c.alpha = d.alpha;
}

int RecordingRenderer::surface_create(int width, int height) {
    if (width <= 0 || height <= 0) {
        if (log_) log_->error("cannot make a surface of " + std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    surfaces_.push_back(Surface{width, height, true});
    ++surfaces_created_;
    // The new surface is always the last entry. Freed slots are not reused, so an old handle
    // cannot come to mean another surface.
    return static_cast<int>(surfaces_.size()) - 1;
}

bool RecordingRenderer::surface_exists(int surface) const {
    return surface >= 0 && surface < static_cast<int>(surfaces_.size()) &&
           surfaces_[static_cast<std::size_t>(surface)].alive;
}

void RecordingRenderer::surface_free(int surface) {
    // Surface 0 cannot be freed, since the application surface must stay.
    if (surface <= 0 || !surface_exists(surface)) return;
    surfaces_[static_cast<std::size_t>(surface)].alive = false;
    // A freed surface that is still a target stops being one.
    targets_.erase(std::remove(targets_.begin(), targets_.end(), surface), targets_.end());
}

int RecordingRenderer::surface_width(int surface) const {
    return surface_exists(surface) ? surfaces_[static_cast<std::size_t>(surface)].width : 0;
}
int RecordingRenderer::surface_height(int surface) const {
    return surface_exists(surface) ? surfaces_[static_cast<std::size_t>(surface)].height : 0;
}

bool RecordingRenderer::surface_set_target(int surface) {
    if (!surface_exists(surface)) return false;
    // The target changes before the command is recorded, so set_target already carries the new
    // target. Likewise reset_target carries the outer one: setting 2 and then resetting records 2
    // and then -1.
    targets_.push_back(surface);
    DrawCommand& c = record("set_target");
    c.id = surface;
    return true;
}

void RecordingRenderer::surface_reset_target() {
    if (!targets_.empty()) targets_.pop_back();
    // A reset with no target set is still recorded, although it changes nothing.
    record("reset_target");
}

void RecordingRenderer::draw_surface(const SurfaceDraw& d) {
    if (!surface_exists(d.surface)) return;
    DrawCommand& c = record("surface");
    c.id = d.surface;
    c.x = d.x; c.y = d.y;
    // A negative width or height stands for the surface's own, and the resolved number is what
    // gets recorded.
    c.w = d.width < 0 ? surface_width(d.surface) : d.width;
    c.h = d.height < 0 ? surface_height(d.surface) : d.height;
    c.xscale = d.xscale; c.yscale = d.yscale; c.angle = d.angle;
    c.colour = d.colour; c.alpha = d.alpha;
}

bool RecordingRenderer::surface_read(int surface, Image& out) {
    if (!surface_exists(surface)) return false;
    // The image has the surface's size but is all zero bytes, since nothing is painted here.
    out = Image(surface_width(surface), surface_height(surface));
    return true;
}

void RecordingRenderer::drop_surfaces() {
    // Starting at 1 spares the application surface. The other handles fail surface_exists from now
    // on, so game code has to create its surfaces again.
    for (std::size_t i = 1; i < surfaces_.size(); ++i) surfaces_[i].alive = false;
    targets_.clear();
}

int RecordingRenderer::shader_create(std::string_view name, std::string_view, std::string_view) {
    // Creating a shader under a known name returns the first handle. The two source texts are
    // ignored.
    const int existing = shader_find(name);
    if (existing >= 0) return existing;
    shaders_.emplace_back(name);
    return static_cast<int>(shaders_.size()) - 1;
}

int RecordingRenderer::shader_find(std::string_view name) const {
    for (std::size_t i = 0; i < shaders_.size(); ++i)
        if (shaders_[i] == name) return static_cast<int>(i);
    return -1;
}

void RecordingRenderer::shader_set(int shader) {
    // A handle out of range selects no shader rather than keeping the previous one.
    shader_ = (shader >= 0 && shader < static_cast<int>(shaders_.size())) ? shader : -1;
}

int RecordingRenderer::shader_uniform(int shader, std::string_view name) {
    if (shader < 0 || shader >= static_cast<int>(shaders_.size())) return -1;
    // Handles are shared by name within one shader, while the same name in two shaders gets two.
    // Since no source is read, a name the shader lacks still gets a handle.
    for (std::size_t i = 0; i < uniforms_.size(); ++i)
        if (uniforms_[i].shader == shader && uniforms_[i].name == name) return static_cast<int>(i);
    uniforms_.push_back(Uniform{shader, std::string(name), {}});
    return static_cast<int>(uniforms_.size()) - 1;
}

void RecordingRenderer::shader_set_float(int uniform, std::span<const float> values) {
    if (uniform < 0 || uniform >= static_cast<int>(uniforms_.size())) return;
    uniforms_[static_cast<std::size_t>(uniform)].values.assign(values.begin(), values.end());
}
void RecordingRenderer::shader_set_int(int uniform, std::span<const int> values) {
    if (uniform < 0 || uniform >= static_cast<int>(uniforms_.size())) return;
    auto& v = uniforms_[static_cast<std::size_t>(uniform)].values;
    v.clear();
    // A float holds whole numbers exactly up to 16777216, so surface texture handles just above
    // 1048576 survive the conversion.
    for (int i : values) v.push_back(static_cast<float>(i));
}
void RecordingRenderer::shader_set_float_array(int uniform, std::span<const float> values) {
    shader_set_float(uniform, values);
}
// Samplers live in the uniform table, so the texture that texture_set_stage binds can be read back
// with uniform_value.
int RecordingRenderer::shader_sampler(int shader, std::string_view name) { return shader_uniform(shader, name); }
void RecordingRenderer::texture_set_stage(int sampler, int texture) {
    const int t = texture;
    shader_set_int(sampler, std::span<const int>(&t, 1));
}

int RecordingRenderer::vertex_buffer_create() {
    buffers_.push_back(Buffer{{}, false, true});
    return static_cast<int>(buffers_.size()) - 1;
}

void RecordingRenderer::vertex_buffer_write(int buffer, std::span<const Vertex> vertices) {
    if (buffer < 0 || buffer >= static_cast<int>(buffers_.size())) return;
    Buffer& b = buffers_[static_cast<std::size_t>(buffer)];
    // Writing to a frozen or freed buffer is ignored, so the old contents stay.
    if (!b.alive || b.frozen) return;
    b.vertices.assign(vertices.begin(), vertices.end());
}

void RecordingRenderer::vertex_buffer_freeze(int buffer) {
    if (buffer >= 0 && buffer < static_cast<int>(buffers_.size())) buffers_[static_cast<std::size_t>(buffer)].frozen = true;
}

void RecordingRenderer::vertex_buffer_submit(int buffer, Primitive prim, int texture, int first, int count) {
    if (buffer < 0 || buffer >= static_cast<int>(buffers_.size()) || !buffers_[static_cast<std::size_t>(buffer)].alive) return;
    const int n = static_cast<int>(buffers_[static_cast<std::size_t>(buffer)].vertices.size());
    first = std::clamp(first, 0, n);
    // A negative count means all that remain, and a large one is cut. With 10 vertices and first
    // 6, counts of -1 and 8 both give 4.
    count = count < 0 ? n - first : std::min(count, n - first);
    // An empty range leaves no command behind.
    if (count <= 0) return;
    DrawCommand& c = record("vertex_buffer");
    c.id = buffer;
    c.frame = static_cast<double>(prim);
    c.x = first;  // the first vertex drawn; w: how many
    c.w = count;
    c.h = texture;
}

void RecordingRenderer::vertex_buffer_free(int buffer) {
    if (buffer < 0 || buffer >= static_cast<int>(buffers_.size())) return;
    // The slot is emptied but kept, so that later handles keep their index. Its vertex count reads
    // 0 afterwards.
    buffers_[static_cast<std::size_t>(buffer)] = Buffer{};
}

int RecordingRenderer::vertex_buffer_count(int buffer) const {
    if (buffer < 0 || buffer >= static_cast<int>(buffers_.size())) return 0;
    return static_cast<int>(buffers_[static_cast<std::size_t>(buffer)].vertices.size());
}

}  // namespace rt
