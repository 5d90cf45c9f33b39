/*
 * Draws sprites, shapes and text with OpenGL, gathering triangles of one texture into a batch. A
 * frame runs begin_world, end_world, begin_gui, end_gui and present. The world goes into surface
 * 0, which begin_gui copies to the display, or straight onto the display when the sizes match and
 * it was not read lately. Draws pass through quad or push to flush and draw_array, where
 * bind_texture uploads a page or font at its first use. The setters for blending, colour mask,
 * clip and smoothing flush first, because batched triangles are drawn with the state in force at
 * the flush.
 */
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/texels16.h"

#include "runtime/gfx/gl_state.h"
#include "runtime/gfx/shader_sources.h"
#include "runtime/gfx/system_text.h"
#include "runtime/kernel/log.h"

#include <SDL.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace rt {
namespace {

// Maps the rectangle onto -1 to 1 on both axes. With x from 100 to 420 the scale is 2/320 and the
// shift -1.625, so 100 lands on -1 and 420 on 1. Passing y0 greater than y1 makes h negative and
// turns the picture upside down, which is how the window's bottom-first rows are served. The width
// and height must not be zero.
Matrix ortho(double x0, double y0, double x1, double y1, double angle) {
    // Room y grows downward and framebuffer rows are stored top first, so y0 maps to -1.
    const double w = x1 - x0, h = y1 - y0;
    Matrix m{2.0 / w, 0, 0, 2.0 / h, -1.0 - 2.0 * x0 / w, -1.0 - 2.0 * y0 / h};
    if (angle != 0) {
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        m = m * Matrix::translation(cx, cy) * Matrix::rotation(-angle) * Matrix::translation(-cx, -cy);
    }
    return m;
}

void upload_matrix(GLint loc, const Matrix& m) {
    const float f[16] = {static_cast<float>(m.a),  static_cast<float>(m.b),  0, 0,
                         static_cast<float>(m.c),  static_cast<float>(m.d),  0, 0,
                         0, 0, 1, 0,
                         static_cast<float>(m.tx), static_cast<float>(m.ty), 0, 1};
    glUniformMatrix4fv(loc, 1, GL_FALSE, f);
}

GLenum gl_mode(Primitive p) {
    switch (p) {
        case Primitive::triangle_list: return GL_TRIANGLES;
        case Primitive::triangle_strip: return GL_TRIANGLE_STRIP;
        case Primitive::line_list: return GL_LINES;
        case Primitive::line_strip: return GL_LINE_STRIP;
        case Primitive::point_list: return GL_POINTS;
    }
    return GL_TRIANGLES;
}

}  // namespace

// Describes Vertex to the vertex array and buffer that are bound at the call, so both must be
// bound first. The colour bytes are normalised: 255 reaches the shader as 1.0.
void vertex_layout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, rgba)));
}

GlRenderer::GlRenderer(Log* log) : log_(log), gl_(std::make_unique<Gl>()), sprites_(log), fonts_(log) {}

// Answers null with the error text set when a step fails; the half-made renderer is then freed by
// its destructor, which checks for a context and a window before freeing what belongs to them. The
// steps follow what each needs: attributes, window, context, programs, buffers, and last the
// sizes, which make GL objects.
std::unique_ptr<GlRenderer> GlRenderer::create(const GlRendererDef& def, Log* log, std::string& error) {
#ifdef __GLIBC__
    // Pages and their textures (on a software rasteriser, plain allocations) come and go in
    // pieces of megabytes as rooms change: a fixed threshold maps each one by itself, so a
    // freed page goes back to the system instead of staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
#ifdef __SANITIZE_ADDRESS__
    // The display libraries keep a few blocks for the life of the process (and unload before
    // the leak check can name them); what we allocate ourselves is still checked.
    __lsan::ScopedDisabler system_libraries;
#endif
    std::unique_ptr<GlRenderer> r(new GlRenderer(log));
    std::atomic<bool> opened{false};
    std::thread beside;
    if (def.while_opening)
        beside = std::thread([&def, &r, &opened] {
            def.while_opening(*r);
            r->keep_reading(opened);
        });
    // However create() ends, the work beside it is over before the renderer is used or freed.
    struct Joined {
        // Declared after the renderer, the flag and the thread, so it is destroyed first: on an
        // early return the thread has ended before anything it refers to goes away.
        std::atomic<bool>& opened;
        std::thread& t;
        void now() {
            opened = true;
            if (t.joinable()) t.join();
        }
        ~Joined() { now(); }
    } joined{opened, beside};
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these when the window and context are made, so setting them later has no effect on
    // this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | (def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    r->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, def.width), std::max(1, def.height), flags);
    if (!r->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    r->context_ = SDL_GL_CreateContext(r->window_);
    if (!r->context_) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, this driver gives " + std::to_string(epoxy_gl_version());
        return nullptr;
    }
    r->batching_ = def.batching;
    r->hidden_ = def.hidden;
    if (const auto* name = glGetString(GL_RENDERER)) {
        const std::string n(reinterpret_cast<const char*>(name));
        // A CPU rasteriser is known by its name. There textures are plain memory, which is why
        // small_pages_ may shrink them only in that case.
        r->software_ = n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
                       n.find("swrast") != std::string::npos || n.find("Software Rasterizer") != std::string::npos;
    }
    r->small_pages_ = r->software_ && def.small_pages_on_cpu;
    Gl& g = *r->gl_;
    GlProgram def_prog;
    def_prog.name = "__default";
    def_prog.program = compile_program(vertex_shader_source(), std::string(default_fragment_shader_source), error);
    if (!def_prog.program) return nullptr;
    def_prog.projection = glGetUniformLocation(def_prog.program, "u_projection");
    def_prog.texture = glGetUniformLocation(def_prog.program, "u_texture");
    // Must be the first in the list: draw_array falls back to programs[0] when no shader is
    // chosen, and shader_ counts from there.
    g.programs.push_back(def_prog);
    g.colour_only.name = "__colour";
    g.colour_only.program = compile_program(vertex_shader_source(), std::string(colour_fragment_shader_source), error);
    if (!g.colour_only.program) return nullptr;
    g.colour_only.projection = glGetUniformLocation(g.colour_only.program, "u_projection");

    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_vertices * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    g.vbo_vertices = batch_vertices;
    vertex_layout();
    g.batch.reserve(batch_vertices);

    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    // One white texel, bound by bind_texture when a texture number names nothing that can be
    // drawn.
    const std::uint32_t white = 0xFFFFFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Rows are packed without padding. At GL's default of 4, a row of three 16-bit texels would be
    // read as 8 bytes instead of 6 and shear the page.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    r->apply_blend();

    // Slot 0 is the application surface and has to exist before set_application_surface_size uses
    // it. The display size comes before the GUI size, which falls back to it.
    g.surfaces.emplace_back();
    r->set_display_size(def.width, def.height);
    r->set_application_surface_size(def.width, def.height);
    r->set_gui_size(def.width, def.height);
    // One draw now, so the driver sets up its shader compiler while the leak check looks away.
    r->enter_target(g.display.fbo, 1, 1, 0, 0, 1, 1, 0);
    const double px[4] = {0, 1, 1, 0}, py[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0};
    r->quad(-1, px, py, z, z, 0);
    r->flush();
    glFinish();
    r->draw_calls_ = 0;
    // The thread holds a reference to r, so it has to end before r is handed to the caller.
    joined.now();
    GlRenderer* self = r.get();
    // Fires while the texture may still be named by the batch, hence the flush before the delete.
    // The slot goes back to 0, which bind_texture takes as not uploaded. The raw pointer holds
    // because sprites_ is a member of the renderer it points to.
    r->sprites_.on_page_removed = [self](int page) {
        Gl& gg = *self->gl_;
        if (page >= 0 && page < static_cast<int>(gg.page_tex.size()) && gg.page_tex[static_cast<std::size_t>(page)]) {
            self->flush();
            glDeleteTextures(1, &gg.page_tex[static_cast<std::size_t>(page)]);
            gg.page_tex[static_cast<std::size_t>(page)] = 0;
        }
    };
    return r;
}

GlRenderer::~GlRenderer() {
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler system_libraries;
#endif
    if (context_) {
        // GL objects go while their context still exists, then the context, then the window.
        Gl& g = *gl_;
        for (GLuint t : g.page_tex) if (t) glDeleteTextures(1, &t);
        for (GLuint t : g.font_tex) if (t) glDeleteTextures(1, &t);
        for (GlSurface& s : g.surfaces)
            if (s.alive) { glDeleteFramebuffers(1, &s.fbo); glDeleteTextures(1, &s.tex); }
        if (g.display.alive) { glDeleteFramebuffers(1, &g.display.fbo); glDeleteTextures(1, &g.display.tex); }
        for (GlBuffer& b : g.buffers)
            if (b.alive) { glDeleteBuffers(1, &b.vbo); glDeleteVertexArrays(1, &b.vao); }
        for (GlProgram& p : g.programs) if (p.program) glDeleteProgram(p.program);
        if (g.colour_only.program) glDeleteProgram(g.colour_only.program);
        glDeleteTextures(1, &g.white);
        glDeleteBuffers(1, &g.vbo);
        glDeleteVertexArrays(1, &g.vao);
        if (pass_query_) glDeleteQueries(1, &pass_query_);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
}

std::string GlRenderer::gl_version() const {
    const auto* v = glGetString(GL_VERSION);
    const auto* r = glGetString(GL_RENDERER);
    return std::string(v ? reinterpret_cast<const char*>(v) : "?") + " / " + (r ? reinterpret_cast<const char*>(r) : "?");
}

void GlRenderer::set_batching(bool on) {
    flush();
    batching_ = on;
}

void GlRenderer::finish() {
    flush();
    glFinish();
}

// --- the frame ------------------------------------------------------------------------------

void GlRenderer::set_window_size(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (window_) SDL_SetWindowSize(window_, width, height);
    set_display_size(width, height);
}

bool GlRenderer::screen_size(int& width, int& height) const {
    // The sizes are left alone when the answer is false. SDL gives a negative display index on
    // failure, which is raised to 0, the first display.
    if (!window_ || hidden_) return false;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void GlRenderer::set_display_size(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    Gl& g = *gl_;
    if (g.display.width == width && g.display.height == height && (g.display.alive || shown())) return;
    flush();
    if (g.display.alive) { glDeleteFramebuffers(1, &g.display.fbo); glDeleteTextures(1, &g.display.tex); }
    // The old picture is forgotten but the new size is kept in the struct, where make_display
    // finds it when the picture is wanted.
    g.display = GlSurface{};
    g.display.width = width;
    g.display.height = height;
    display_w_ = width;
    display_h_ = height;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww != width || wh != height) SDL_SetWindowSize(window_, width, height);
    }
    // A shown window is drawn straight into; the display picture is made only when needed.
    if (!shown()) make_display();
}

void GlRenderer::make_display() {
    Gl& g = *gl_;
    if (g.display.alive) return;
    const int width = g.display.width, height = g.display.height;
    glGenTextures(1, &g.display.tex);
    glBindTexture(GL_TEXTURE_2D, g.display.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &g.display.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.display.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.display.tex, 0);
    // A clear obeys the scissor, so a clip left on would leave part of the new picture unset.
    clip_off();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g.display.alive = true;
    // Making the picture bound its own framebuffer; in the middle of a phase the drawing has to go
    // back to its target.
    if (phase_ != Phase::none) bind_target();
}

void GlRenderer::enter_display(double w, double h) {
    const Gl& g = *gl_;
    // The window's rows are bottom first: its projection is upside down.
    if (direct_) enter_target(0, g.display.width, g.display.height, 0, h, w, 0, 0);
    else enter_target(g.display.fbo, g.display.width, g.display.height, 0, 0, w, h, 0);
}

void GlRenderer::set_application_surface_size(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    GlSurface& s = gl_->surfaces[0];
    if (s.alive && s.width == width && s.height == height) return;
    flush();
    make_surface(0, width, height);
}

void GlRenderer::set_gui_size(double width, double height) {
    // A size of zero or less means the display's own, so the GUI is then drawn one unit to a
    // pixel.
    gui_w_ = width > 0 ? width : display_w_;
    gui_h_ = height > 0 ? height : display_h_;
}

void GlRenderer::enter_target(unsigned fbo, int w, int h, double x0, double y0, double x1, double y1,
                              double angle) {
    // Comes before the bind: with timing on it may close the last pass, which flushes into the
    // framebuffer still bound. With timing off nothing here flushes for a target that is not
    // clipped, so callers flush before they change target.
    pass_switch(fbo, w, h);
    // A scissor box is in pixels of the target it was set for and means nothing on another.
    if (fbo != clip_fbo_) clip_off();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    gl_->projection = ortho(x0, y0, x1, y1, angle);
    gl_->target_w = w;
    gl_->target_h = h;
}

void GlRenderer::bind_target() {
    Gl& g = *gl_;
    // The newest surface target wins over the phase. Without one, the GUI goes to the display, and
    // the world to the display or to surface 0 as begin_world decided.
    if (!targets_.empty()) {
        const GlSurface& s = g.surfaces[static_cast<std::size_t>(targets_.back())];
        enter_target(s.fbo, s.width, s.height, 0, 0, s.width, s.height, 0);
    } else if (phase_ == Phase::gui) {
        enter_display(gui_w_, gui_h_);
    } else if (world_straight_) {
        const double x0 = view_.x, y0 = view_.y, x1 = view_.x + view_.width, y1 = view_.y + view_.height;
        // The window's rows are bottom first: its projection is upside down.
        if (direct_) enter_target(0, g.display.width, g.display.height, x0, y1, x1, y0, view_.angle);
        else enter_target(g.display.fbo, g.display.width, g.display.height, x0, y0, x1, y1, view_.angle);
    } else {
        if (!g.surfaces[0].alive) make_surface(0, std::max(1, g.surfaces[0].width), std::max(1, g.surfaces[0].height));
        const GlSurface& s = g.surfaces[0];
        enter_target(s.fbo, s.width, s.height, view_.x, view_.y, view_.x + view_.width, view_.y + view_.height,
                     view_.angle);
    }
}

void GlRenderer::choose_display_target() {
    const Gl& g = *gl_;
    // A shown window of the display's size takes the frame itself: no display picture, no copy.
    direct_ = false;
    if (shown()) {
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &ww, &wh);
        // Compared in pixels: on a high-density screen a 1280 by 720 window can have 2560 by 1440
        // of them, and then the frame goes through the display picture and present() stretches it.
        direct_ = ww == g.display.width && wh == g.display.height;
    }
    back_fresh_ = direct_;
    if (!direct_) make_display();
}

bool GlRenderer::world_straight_wanted() const {
    const Gl& g = *gl_;
    // Sizes have to match because the world then maps pixel for pixel, and world_read can copy it
    // back without scaling. With world_read_frame_ at 10, frame 12 is refused (a difference of 2)
    // and frame 13 passes.
    const GlSurface& app = g.surfaces[0];
    // A read two frames ago may come again (a pause backdrop is drawn every frame).
    return app.alive && app.width == g.display.width && app.height == g.display.height &&
           frame_ - world_read_frame_ > 2;
}

void GlRenderer::begin_world(const View& view) {
    flush();
    if (timing_) pass_label_ = "clear";
    view_ = view;
    // Decided once for the frame, before anything is bound: bind_target, begin_gui and world_read
    // all follow this flag.
    world_straight_ = world_straight_wanted();
    world_copied_ = false;
    if (world_straight_) choose_display_target();
    phase_ = Phase::world;
    targets_.clear();
    matrix_ = Matrix();
    // Each frame starts from the default state, whatever the last one left.
    shader_ = -1;
    blend_ = BlendMode::normal;
    blending_ = true;
    apply_blend();
    clip_off();
    bind_target();
    // A clear obeys the colour mask, so the mask is opened in GL first. set_colour_write at the
    // end brings the remembered mask into line with it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    pass_cleared_ = true;
    set_colour_write(true, true, true, true);
}

void GlRenderer::end_world() {
    flush();
    if (!targets_.empty() && log_)
        log_->once("gl-targets-left", Log::Level::warning, "a surface target was left set after the draw");
    targets_.clear();
}

void GlRenderer::begin_gui() {
    flush();
    phase_ = Phase::gui;
    targets_.clear();
    matrix_ = Matrix();
    clip_off();
    Gl& g = *gl_;
    if (world_straight_) {
        // The world is on the display already.
        bind_target();
        return;
    }
    choose_display_target();
    if (display_unseen_) {
        // Only the GUI's own surface drawing matters this frame; it draws over the old picture.
        bind_target();
        return;
    }
    // The world picture fills the display; the GUI is drawn over it.
    if (timing_) pass_label_ = "compose";
    enter_display(g.display.width, g.display.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GlSurface& app = g.surfaces[0];
    if (!app.alive) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        pass_cleared_ = true;
    }
    // The copy must not run through a game shader or blend, yet what the world draw left set
    // carries on into the GUI, so it is put back afterwards.
    const int saved_shader = shader_;
    const BlendMode saved_blend = blend_;
    const bool saved_blending = blending_;
    shader_ = -1;
    blending_ = false;
    apply_blend();
    // Unblended over the whole display, so no clear is needed under it.
    if (app.alive) {
        const double px[4] = {0, double(g.display.width), double(g.display.width), 0};
        const double py[4] = {0, 0, double(g.display.height), double(g.display.height)};
        const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        const bool smooth = smoothing_;
        // At equal sizes a texel falls on a pixel and filtering would gain nothing; otherwise the
        // world is scaled and is filtered.
        smoothing_ = app.width != g.display.width || app.height != g.display.height;
        quad(texture_surface_base, px, py, u, v, 0xFFFFFFFF);
        flush();
        smoothing_ = smooth;
    }
    shader_ = saved_shader;
    blend_ = saved_blend;
    blending_ = saved_blending;
    apply_blend();
    set_colour_write(true, true, true, true);
    bind_target();
}

void GlRenderer::end_gui() {
    flush();
    targets_.clear();
    phase_ = Phase::none;
}

void GlRenderer::present() {
    presented_ = true;
    flush();
    clip_off();
    Gl& g = *gl_;
    if (window_ && !hidden_) {  // a hidden window shows nothing: the display picture is enough
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &ww, &wh);
        if (timing_) {
            pass_label_ = "present";
            pass_switch(0, ww, wh);
        }
        if (!direct_) {
            make_display();
            // A blit obeys the scissor, which is why the clip went off above. The target's y runs
            // from wh to 0, which turns the rows over.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.display.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Rows are stored top first; the window's are bottom first.
            glBlitFramebuffer(0, 0, g.display.width, g.display.height, 0, wh, ww, 0, GL_COLOR_BUFFER_BIT,
                              (ww == g.display.width && wh == g.display.height) ? GL_NEAREST : GL_LINEAR);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window_);
        back_fresh_ = false;  // what the swapped-in buffer holds is undefined
    }
    if (timing_) {
        // After the swap, so that the wait for it counts as the cost of presenting.
        pass_close();
        pass_last_ = std::move(pass_frame_);
        pass_frame_.clear();
        pass_label_.clear();
    }
    draw_calls_last_ = draw_calls_;
    draw_calls_ = 0;
    ++frame_;
}

void GlRenderer::world_read() {
    world_read_frame_ = frame_;
    if (!world_straight_ || world_copied_) return;
    // The first read after frames drawn straight: the display holds the world (and whatever of
    // the GUI came before the read); from the next frame on the world has its surface again.
    Gl& g = *gl_;
    const GlSurface& app = g.surfaces[0];
    if (!app.alive) return;
    GLint draw_fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fbo);
    const bool scissor = clipping_;
    // Switched off directly and not through clip_off(), which would flush: this runs from
    // bind_texture inside a draw, with the batch not yet cleared, and a flush would enter that
    // draw again.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : g.display.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, app.fbo);
    if (direct_) glBlitFramebuffer(0, 0, app.width, app.height, 0, app.height, app.width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else glBlitFramebuffer(0, 0, app.width, app.height, 0, 0, app.width, app.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(draw_fbo));
    if (scissor) glEnable(GL_SCISSOR_TEST);
    world_copied_ = true;
}

bool GlRenderer::read_display(Image& out) {
    flush();
    Gl& g = *gl_;
    // Once present() has swapped, the frame cannot be read here: the answer is false and out is
    // left alone.
    if (direct_) {
        // The frame is in the window's back buffer until it is shown.
        if (!back_fresh_) return false;
        out = Image(g.display.width, g.display.height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
        const std::size_t row = static_cast<std::size_t>(out.width) * 4;
        // GL gives the window's bottom row first, so rows change places from the outside in: of 5
        // rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
        for (int y = 0; y < out.height / 2; ++y)
            std::swap_ranges(out.pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
                             out.pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                             out.pixels.begin() + static_cast<std::ptrdiff_t>(row * (out.height - 1 - y)));
        if (phase_ != Phase::none) bind_target();
        return true;
    }
    make_display();
    out = Image(g.display.width, g.display.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.display.fbo);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    bind_target();
    return true;
}

void GlRenderer::clear(int colour, double alpha) {
    flush();
    // Binding the same target again keeps a clip set on it, and the clear then fills only that
    // rectangle.
    bind_target();
    glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                 static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    glClear(GL_COLOR_BUFFER_BIT);
    pass_cleared_ = true;
}

// --- state ----------------------------------------------------------------------------------

void GlRenderer::apply_blend() {
    // The equation and factors may be stale while blending is off; set_blending comes back here to
    // set them when it goes on.
    if (!blending_) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (blend_) {
        case BlendMode::normal:
            // Alpha accumulates as coverage, so text drawn into a clear surface keeps its edges.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::additive:
            // The target's alpha is kept as it was: light is added without making a surface more
            // opaque.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::subtractive:
            // White takes everything away: a white rectangle clears to transparent black.
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
            break;
    }
}

void GlRenderer::set_blend_mode(BlendMode mode) {
    // Setting the same mode again does not split the batch. For a new one, the batch is drawn with
    // the old mode before the change.
    if (mode == blend_) return;
    flush();
    blend_ = mode;
    apply_blend();
}

void GlRenderer::set_blending(bool on) {
    if (on == blending_) return;
    flush();
    blending_ = on;
    apply_blend();
}

void GlRenderer::set_colour_write(bool r, bool g, bool b, bool a) {
    bool* m = gl_->mask;
    if (m[0] == r && m[1] == g && m[2] == b && m[3] == a) return;
    flush();
    m[0] = r; m[1] = g; m[2] = b; m[3] = a;
    glColorMask(r, g, b, a);
}

void GlRenderer::clip_off() {
    if (!clipping_) return;
    // The batched triangles were drawn under the clip, so they go out before it is lifted.
    flush();
    glDisable(GL_SCISSOR_TEST);
    clipping_ = false;
}

bool GlRenderer::set_clip(bool on, double x0, double y0, double x1, double y1) {
    // Runs the rectangle through the projection and the draw matrix to -1..1 and from there to
    // pixels: in a view of 320 units on a target 320 wide, x 80 gives -0.5 and then pixel 80. A
    // negative scale, as for the window, turns the edges round, which the swaps below put right.
    const Matrix m = gl_->projection * matrix_;
    // Only an upright view maps the rectangle onto a rectangle of pixels.
    if (!on || m.b != 0 || m.c != 0) {
        // A turned rectangle cannot be a scissor box, so there is no clip at all and the answer
        // tells the caller.
        clip_off();
        return false;
    }
    flush();
    const double w = gl_->target_w, h = gl_->target_h;
    double l = (m.a * x0 + m.tx + 1) / 2 * w, r = (m.a * x1 + m.tx + 1) / 2 * w;
    double t = (m.d * y0 + m.ty + 1) / 2 * h, b = (m.d * y1 + m.ty + 1) / 2 * h;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const auto px = [](double v, double limit) { return static_cast<int>(std::clamp(v, 0.0, limit)); };
    // Rounded outward, so a pixel the rectangle only touches is still drawn: 10.4 to 20.2 becomes
    // 10 to 21. Clamping both edges to the target keeps the width and height from going negative.
    const int il = px(std::floor(l), w), ir = px(std::ceil(r), w), it = px(std::floor(t), h), ib = px(std::ceil(b), h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(il, it, ir - il, ib - it);
    clipping_ = true;
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    clip_fbo_ = static_cast<unsigned>(fbo);
    return true;
}

void GlRenderer::set_smoothing(bool on) {
    if (on == smoothing_) return;
    flush();
    smoothing_ = on;
}

// --- batching -------------------------------------------------------------------------------

unsigned GlRenderer::bind_texture(int texture) {
    // Binds the texture a number stands for to the active unit and uploads a font or page at first
    // use. The ranges are tested from the top: fonts, then surfaces, then sprite pages from 0; a
    // negative number, or one that names nothing alive, gets the white texel.
    Gl& g = *gl_;
    GLuint id = g.white;
    if (texture >= texture_font_base) {
        const int f = texture - texture_font_base;
        if (f < fonts_.count()) {
            if (g.font_tex.size() <= static_cast<std::size_t>(f)) g.font_tex.resize(static_cast<std::size_t>(f) + 1, 0);
            GLuint& t = g.font_tex[static_cast<std::size_t>(f)];
            if (!t) {
                const Image& img = fonts_.get(f)->image;
                glGenTextures(1, &t);
                glBindTexture(GL_TEXTURE_2D, t);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             img.pixels.data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                fonts_.release_pixels(f);  // the GPU holds them now
            }
            id = t;
            // Glyphs are drawn scaled as a rule: filter them.
            glBindTexture(GL_TEXTURE_2D, id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            return id;
        }
    } else if (texture >= texture_surface_base) {
        const int s = texture - texture_surface_base;
        // Surface 0 may be out of date while the world is drawn straight to the display; this
        // brings the picture into it first.
        if (s == 0) world_read();
        if (s >= 0 && s < static_cast<int>(g.surfaces.size()) && g.surfaces[static_cast<std::size_t>(s)].alive)
            id = g.surfaces[static_cast<std::size_t>(s)].tex;
    } else if (texture >= 0 && texture < sprites_.page_count() && sprites_.page(texture).alive) {
        if (g.page_tex.size() <= static_cast<std::size_t>(texture)) g.page_tex.resize(static_cast<std::size_t>(texture) + 1, 0);
        // A reference into page_tex, so nothing may resize that vector before its last use below.
        GLuint& t = g.page_tex[static_cast<std::size_t>(texture)];
        if (!t) {
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            TexturePage& p = sprites_.page(texture);
            // Takes over a read already started for this page, waiting for it if it is still
            // running, instead of decoding the file twice.
            if (!p.file.empty()) take_read(texture);
            // A page that first comes up in a draw makes that draw wait for its pixels, so it is
            // recorded; prefetch_group sets the flag because there the wait is expected.
            if (!prefetching_ && !p.file.empty()) {
                missing_page_draws_.push_back(p.file);
                if (log_)
                    log_->warning("gfx: a draw loaded the page " + p.file + " itself: its group \"" + p.group +
                                  "\" was not loaded for this room");
            }
            // A page file goes up band by band as it is decoded: the driver's copy is the only
            // whole one. A page that cannot be read is uploaded whole as what stands in for it.
            // On a CPU rasteriser that copy is our own memory: page files go up at 16 bits.
            // Run-time pages stay at 32, as copies of their sprites read them back.
            const auto listed = [&](const std::vector<std::string>& groups) {
                return std::find(groups.begin(), groups.end(), p.group) != groups.end();
            };
            const bool texels16 = small_pages_ && !listed(full_texel_groups_);
            // Texture coordinates are fractions of the page, so a halved page needs no others.
            // Only where the world surface is no larger than the window: drawn at twice its size,
            // the world shows the art near its own size.
            const bool halved = small_pages_ && listed(halved_groups_) && g.surfaces[0].width <= display_w_;
            int w = 0;  // of the page file
            std::vector<std::uint16_t> band;
            std::vector<std::uint8_t> half;
            const auto allocate = [&](int width, int height, bool small) {
                // Odd sizes round up, so a page 101 wide is halved to 51 and its last column is
                // kept.
                if (halved) width = (width + 1) / 2, height = (height + 1) / 2;
                if (small)
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                                 nullptr);
                else
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            };
            // Rows of the page file; bands start on even rows, so a halved band is whole rows.
            const auto upload = [&](int y, int rows, const std::uint8_t* rgba, bool small) {
                int width = w;
                if (halved) {
                    halve_rgba8(rgba, w, rows, half);
                    rgba = half.data();
                    // In halved rows: a band of 64 rows at y 64 becomes 32 rows at y 32.
                    width = (w + 1) / 2, y /= 2, rows = (rows + 1) / 2;
                }
                if (!small) {
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                    return;
                }
                rgba8_to_rgba4444(rgba, width, y, rows, band);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, band.data());
            };
            // Streaming needs a file and no decoded pixels; an empty answer is success. The size
            // callback has to come before the first band, because it allocates the texture and
            // sets w. If streaming fails, the block below loads the page whole and allocates
            // again.
            const bool streamed = p.image.empty() && !p.file.empty() &&
                                  sprites_
                                      .stream_page_image(
                                          texture,
                                          [&](int width, int height) {
                                              w = width;
                                              allocate(width, height, texels16);
                                          },
                                          [&](int y, int rows, const std::uint8_t* rgba) {
                                              upload(y, rows, rgba, texels16);
                                          })
                                      .empty();
            // A page read ahead on another thread is whole already.
            bool from_file = streamed;
            if (!streamed) {
                // True only for pixels that came from the page's file. A run-time page, or what
                // stands in for an unreadable one, goes up whole at 32 bits.
                from_file = sprites_.load_page_image(texture).empty() && !p.file.empty();
                if (from_file && (texels16 || halved)) {
                    // Band by band, so that no smaller copy of the whole page lives beside it.
                    w = p.image.width;
                    allocate(p.image.width, p.image.height, texels16);
                    // Even, because a halved band has to start on an even row.
                    constexpr int band_rows = 64;
                    for (int y = 0; y < p.image.height; y += band_rows)
                        upload(y, std::min(band_rows, p.image.height - y), p.image.at(0, y), texels16);
                } else {
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.image.width, p.image.height, 0, GL_RGBA,
                                 GL_UNSIGNED_BYTE, p.image.pixels.data());
                }
            }
            const bool small = from_file && texels16, halves = from_file && halved;
            if (g.page_bytes.size() < g.page_tex.size()) g.page_bytes.resize(g.page_tex.size(), 0);
            const std::size_t tw = static_cast<std::size_t>(halves ? (p.width + 1) / 2 : p.width),
                              th = static_cast<std::size_t>(halves ? (p.height + 1) / 2 : p.height);
            // A 2048 by 2048 page counts 16 MiB at 32 bits, 8 MiB at 16 bits, and 2 MiB when it is
            // halved as well.
            g.page_bytes[static_cast<std::size_t>(texture)] = tw * th * (small ? 2 : 4);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // The pixels live on the GPU now: page files can be read again, and a run-time
            // page is read back from the driver when a copy of its sprite needs them.
            p.image = Image();
        }
        id = t;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // The filter belongs to the texture and not to the draw, so it is set again at each bind, in
    // case smoothing changed since the last one.
    const GLint filter = smoothing_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return id;
}

void GlRenderer::draw_array(unsigned mode, const Vertex* v, std::size_t n, int texture, const Matrix& world,
                            std::size_t first) {
    // A null v draws from the vertex array the caller has bound; otherwise the vertices go through
    // the shared buffer. For batched vertices world is the identity, because they were moved
    // before they were pushed.
    if (n == 0) return;
    Gl& g = *gl_;
    // A chosen shader wins even for an untextured draw, which then gets the white texel. Without
    // one, a negative texture number takes the program that uses only the colour.
    const GlProgram& p = shader_ >= 0   ? g.programs[static_cast<std::size_t>(shader_)]
                         : texture < 0 ? g.colour_only
                                       : g.programs[0];
    glUseProgram(p.program);
    upload_matrix(p.projection, g.projection * world);
    // bind_texture binds and uploads on the active unit, so the main texture has to find unit 0
    // active, and the loop below has to give it back.
    glActiveTexture(GL_TEXTURE0);
    bind_texture(texture);
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    for (const GlSampler& s : p.samplers) {
        if (s.location < 0) continue;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + s.unit));
        bind_texture(s.texture);
        glUniform1i(s.location, s.unit);
    }
    glActiveTexture(GL_TEXTURE0);
    if (v) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        if (n > g.vbo_vertices) {  // else GL refuses the upload and draws what was there
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
            g.vbo_vertices = n;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(Vertex)), v);
    }
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(n));
    ++draw_calls_;
}

void GlRenderer::flush() {
    Gl& g = *gl_;
    if (g.batch.empty()) return;
    // Nothing inside this call may flush: the batch is cleared only afterwards and would be drawn
    // twice or without end.
    draw_array(GL_TRIANGLES, g.batch.data(), g.batch.size(), g.batch_texture, Matrix());
    g.batch.clear();
}

void GlRenderer::push(int texture, const Vertex* v, std::size_t n) {
    Gl& g = *gl_;
    // A batch holds one texture. A single push larger than batch_vertices still goes in whole,
    // after the flush, and draw_array enlarges the buffer for it.
    if (g.batch_texture != texture || g.batch.size() + n > batch_vertices) {
        flush();
        g.batch_texture = texture;
    }
    g.batch.insert(g.batch.end(), v, v + n);
    if (!batching_) flush();
}

void GlRenderer::quad(int texture, const double px[4], const double py[4], const double u[4], const double v[4],
                      std::uint32_t rgba) {
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        double x = px[i], y = py[i];
        // Applied here and not in the shader, so the draw matrix can change between quads without
        // breaking the batch.
        matrix_.apply(x, y);
        q[i] = Vertex{static_cast<float>(x), static_cast<float>(y), static_cast<float>(u[i]), static_cast<float>(v[i]), rgba};
    }
    const Vertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    push(texture, tri, 6);
}

// --- sprites and primitives -----------------------------------------------------------------

void GlRenderer::draw_sprite(const SpriteDraw& d) {
    const Sprite* s = sprites_.get(d.sprite);
    const SpriteFrame* f = sprites_.frame(d.sprite, d.frame);
    if (!s || !f || f->w <= 0 || f->h <= 0) return;
    const TextureRect tr = sprites_.texture_rect(d.sprite, d.frame);
    const Matrix m = Matrix::build(d.x, d.y, d.angle, d.xscale, d.yscale);
    // The frame is stored without its empty border, and xoff and yoff say how much was cut. With
    // xoff 4 and an origin at 16, the left edge is at -12 from the pivot before scale and angle.
    const double l = f->xoff - s->xorigin, t = f->yoff - s->yorigin;
    double px[4] = {l, l + f->w, l + f->w, l}, py[4] = {t, t, t + f->h, t + f->h};
    for (int i = 0; i < 4; ++i) m.apply(px[i], py[i]);
    const double u[4] = {tr.u0, tr.u1, tr.u1, tr.u0}, v[4] = {tr.v0, tr.v0, tr.v1, tr.v1};
    quad(tr.page, px, py, u, v, Vertex::pack(d.colour, d.alpha));
}

// The part is given in untrimmed frame coordinates and its own top-left corner lands on (x, y);
// the sprite's origin plays no role.
void GlRenderer::draw_sprite_part(const SpritePartDraw& d) {
    const SpriteFrame* f = sprites_.frame(d.sprite, d.frame);
    if (!f || d.width <= 0 || d.height <= 0) return;
    const TextureRect tr = sprites_.texture_rect(d.sprite, d.frame);
    // The part, cut to the frame's trimmed rectangle.
    const double l = std::max(d.left, double(f->xoff)), t = std::max(d.top, double(f->yoff));
    const double r = std::min(d.left + d.width, double(f->xoff + f->w)), b = std::min(d.top + d.height, double(f->yoff + f->h));
    if (r <= l || b <= t) return;
    const TexturePage& page = sprites_.page(tr.page);
    const double pw = std::max(1, page.width), ph = std::max(1, page.height);
    // Back from frame to page coordinates. For a part from 0 to 32 and a frame with xoff 4 and w
    // 20, l is 4 and r is 24, so the columns f->x to f->x + 20 are taken.
    const double u0 = (f->x + l - f->xoff) / pw, u1 = (f->x + r - f->xoff) / pw;
    const double v0 = (f->y + t - f->yoff) / ph, v1 = (f->y + b - f->yoff) / ph;
    const Matrix m = Matrix::build(d.x, d.y, d.angle, d.xscale, d.yscale);
    double px[4] = {l - d.left, r - d.left, r - d.left, l - d.left}, py[4] = {t - d.top, t - d.top, b - d.top, b - d.top};
    for (int i = 0; i < 4; ++i) m.apply(px[i], py[i]);
    const double u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    quad(tr.page, px, py, u, v, Vertex::pack(d.colour, d.alpha));
}

void GlRenderer::draw_sprite_stretched(const SpriteStretchDraw& d) {
    const Sprite* s = sprites_.get(d.sprite);
    const SpriteFrame* f = sprites_.frame(d.sprite, d.frame);
    if (!s || !f) return;
    const TextureRect tr = sprites_.texture_rect(d.sprite, d.frame);
    // The untrimmed sprite fills the given box, so the trimmed offset scales along: a sprite 32
    // wide stretched to 64 puts an xoff of 4 at 8.
    const double sx = d.width / s->width, sy = d.height / s->height;
    const double l = d.x + f->xoff * sx, t = d.y + f->yoff * sy;
    const double px[4] = {l, l + f->w * sx, l + f->w * sx, l}, py[4] = {t, t, t + f->h * sy, t + f->h * sy};
    const double u[4] = {tr.u0, tr.u1, tr.u1, tr.u0}, v[4] = {tr.v0, tr.v0, tr.v1, tr.v1};
    quad(tr.page, px, py, u, v, Vertex::pack(d.colour, d.alpha));
}

void GlRenderer::draw_sprite_corners(const SpriteCornersDraw& d) {
    const Sprite* s = sprites_.get(d.sprite);
    const SpriteFrame* f = sprites_.frame(d.sprite, d.frame);
    if (!s || !f) return;
    const TextureRect tr = sprites_.texture_rect(d.sprite, d.frame);
    // A trimmed frame covers part of the untrimmed one: place its corners bilinearly.
    auto at = [&](double fx, double fy, double& ox, double& oy) {
        // a runs across and b down the untrimmed sprite. The weights give corner 0 at top left, 1
        // top right, 2 bottom right and 3 bottom left; a point halfway along the top is the mean
        // of corners 0 and 1.
        const double a = fx / s->width, b = fy / s->height;
        ox = (1 - a) * (1 - b) * d.x[0] + a * (1 - b) * d.x[1] + a * b * d.x[2] + (1 - a) * b * d.x[3];
        oy = (1 - a) * (1 - b) * d.y[0] + a * (1 - b) * d.y[1] + a * b * d.y[2] + (1 - a) * b * d.y[3];
    };
    double px[4], py[4];
    at(f->xoff, f->yoff, px[0], py[0]);
    at(f->xoff + f->w, f->yoff, px[1], py[1]);
    at(f->xoff + f->w, f->yoff + f->h, px[2], py[2]);
    at(f->xoff, f->yoff + f->h, px[3], py[3]);
    const double u[4] = {tr.u0, tr.u1, tr.u1, tr.u0}, v[4] = {tr.v0, tr.v0, tr.v1, tr.v1};
    quad(tr.page, px, py, u, v, Vertex::pack(d.colour, d.alpha));
}

void GlRenderer::draw_rectangle(double x1, double y1, double x2, double y2, int colour, double alpha, bool outline) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const std::uint32_t c = Vertex::pack(colour, alpha);
    const double z[4] = {0, 0, 0, 0};
    auto fill = [&](double l, double t, double r, double b) {
        const double px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
        quad(-1, px, py, z, z, c);
    };
    if (!outline) {
        fill(x1, y1, x2, y2);
        return;
    }
    // One pixel wide, inside the rectangle.
    fill(x1, y1, x2, y1 + 1);
    fill(x1, y2 - 1, x2, y2);
    // The sides leave out the rows of the top and bottom strips, so a translucent outline is not
    // blended twice at its corners.
    fill(x1, y1 + 1, x1 + 1, y2 - 1);
    fill(x2 - 1, y1 + 1, x2, y2 - 1);
}

void GlRenderer::draw_circle(double x, double y, double r, int colour, double alpha, bool outline) {
    if (r <= 0) return;
    const std::uint32_t c = Vertex::pack(colour, alpha);
    // A larger circle gets more segments: a radius of 10 gives 15, raised to 16; 40 gives 60; 100
    // gives 150, cut to 96.
    const int n = std::clamp(static_cast<int>(r * 1.5), 16, 96);
    std::vector<Vertex>& tris = scratch_;
    // Reused between draws to spare an allocation; push() copies the vertices before the next draw
    // overwrites them.
    tris.clear();
    auto pt = [&](double rad, int i) {
        const double a = 2 * std::numbers::pi * i / n;
        double px = x + rad * std::cos(a), py = y - rad * std::sin(a);
        matrix_.apply(px, py);
        return Vertex{static_cast<float>(px), static_cast<float>(py), 0, 0, c};
    };
    double cx = x, cy = y;
    matrix_.apply(cx, cy);
    const Vertex centre{static_cast<float>(cx), static_cast<float>(cy), 0, 0, c};
    for (int i = 0; i < n; ++i) {
        if (outline) {
            const Vertex a0 = pt(r, i), a1 = pt(r, i + 1), b0 = pt(r - 1, i), b1 = pt(r - 1, i + 1);
            tris.insert(tris.end(), {a0, a1, b1, a0, b1, b0});
        } else {
            tris.insert(tris.end(), {centre, pt(r, i), pt(r, i + 1)});
        }
    }
    push(-1, tris.data(), tris.size());
}

void GlRenderer::draw_line(double x1, double y1, double x2, double y2, double width, int colour, double alpha) {
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len <= 0) return;
    // The offset is at right angles to the line and half its width, which is at least 1. From (0,
    // 0) to (10, 0) with width 4 it is (0, 2), so the quad covers y from -2 to 2.
    const double hw = std::max(width, 1.0) / 2, nx = -dy / len * hw, ny = dx / len * hw;
    const double px[4] = {x1 + nx, x2 + nx, x2 - nx, x1 - nx}, py[4] = {y1 + ny, y2 + ny, y2 - ny, y1 - ny};
    const double z[4] = {0, 0, 0, 0};
    quad(-1, px, py, z, z, Vertex::pack(colour, alpha));
}

void GlRenderer::draw_vertices(Primitive prim, std::span<const Vertex> vertices, int texture) {
    if (vertices.empty()) return;
    // Whole triangles can join a batch once they are moved by the draw matrix. Strips, lines and
    // points cannot, as the batch is drawn as one triangle list; they are drawn by themselves with
    // the matrix in the shader, after a flush that keeps the drawing order.
    if (prim == Primitive::triangle_list && vertices.size() % 3 == 0) {
        std::vector<Vertex>& t = scratch_;
        t.assign(vertices.begin(), vertices.end());
        for (Vertex& v : t) {
            double x = v.x, y = v.y;
            matrix_.apply(x, y);
            v.x = static_cast<float>(x);
            v.y = static_cast<float>(y);
        }
        push(texture, t.data(), t.size());
        return;
    }
    flush();
    draw_array(gl_mode(prim), vertices.data(), vertices.size(), texture, matrix_);
}

// --- text -----------------------------------------------------------------------------------

void GlRenderer::draw_text(const TextDraw& d) {
    const Font* f = fonts_.get(d.font);
    if (!f || f->image.empty()) return;
    const Matrix m = Matrix::build(d.x, d.y, d.angle, d.xscale, d.yscale);
    const double iw = f->image.width, ih = f->image.height;
    const std::uint32_t c = Vertex::pack(d.colour, d.alpha);
    // Layout positions are in text units from the anchor, so scale and angle are applied after it.
    // The glyphs share one page, so a text can go into one batch.
    for (const PlacedGlyph& g : fonts_.layout(d)) {
        double px[4] = {g.x, g.x + g.glyph->w, g.x + g.glyph->w, g.x};
        double py[4] = {g.y, g.y, g.y + g.glyph->h, g.y + g.glyph->h};
        for (int i = 0; i < 4; ++i) m.apply(px[i], py[i]);
        const double u0 = g.glyph->x / iw, u1 = (g.glyph->x + g.glyph->w) / iw;
        const double v0 = g.glyph->y / ih, v1 = (g.glyph->y + g.glyph->h) / ih;
        const double u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
        quad(texture_font_base + d.font, px, py, u, v, c);
    }
}

int GlRenderer::system_text_lines(const SystemTextDef& def) {
    if (!system_text_) system_text_ = std::make_unique<SystemText>(log_);
    return std::max(1, static_cast<int>(system_text_->visual_lines(def).size()));
}

int GlRenderer::sprite_from_text(const SystemTextDef& def) {
    if (!system_text_) system_text_ = std::make_unique<SystemText>(log_);
    SystemTextResult r = system_text_->render(def);
    SpriteImageDef sd;
    // The origin is the middle of the picture, so the sprite is placed and turned about the text's
    // centre.
    sd.xorigin = r.image.width / 2.0;
    sd.yorigin = r.image.height / 2.0;
    return sprites_.add_image(r.image, sd);
}

// --- textures and run-time sprites ----------------------------------------------------------

int GlRenderer::sprite_texture(int sprite, double frame) {
    const SpriteFrame* f = sprites_.frame(sprite, frame);
    return f ? f->page : -1;
}

int GlRenderer::surface_texture(int surface) {
    return surface_exists(surface) ? texture_surface_base + surface : -1;
}

void GlRenderer::prefetch_group(std::string_view group) {
    flush();
    prefetching_ = true;
    for (int p : sprites_.pages_of_group(group)) bind_texture(p);
    prefetching_ = false;
}

// Starts decoding without touching GL. Pages made at run time, already decoded, already uploaded,
// waiting or in flight are passed over, so it can be called again for one group.
void GlRenderer::read_ahead_group(std::string_view group) {
    const Gl& g = *gl_;
    for (int p : sprites_.pages_of_group(group)) {
        const std::size_t i = static_cast<std::size_t>(p);
        const TexturePage& page = sprites_.page(p);
        if (page.file.empty() || !page.image.empty() || (i < g.page_tex.size() && g.page_tex[i])) continue;
        if (std::find(reads_waiting_.begin(), reads_waiting_.end(), p) != reads_waiting_.end() ||
            std::any_of(reads_.begin(), reads_.end(), [p](const PageRead& r) { return r.page == p; }))
            continue;
        reads_waiting_.push_back(p);
    }
    start_reads();
}

void GlRenderer::start_reads() {
    // Before the first frame the start waits on them, so three at a time keep the uploads fed.
    // Later they run behind the game, and one at a time holds the fewest decoded pages beside
    // their textures at the memory's peak.
    const std::size_t in_flight = presented_ ? 1 : 3;
    while (reads_.size() < in_flight && !reads_waiting_.empty()) {
        const int p = reads_waiting_.front();
        reads_waiting_.pop_front();
        reads_.push_back({p, load_png_async(sprites_.dir() + "/" + sprites_.page(p).file)});
    }
}

void GlRenderer::take_read(int page) {
    // A page still waiting is just dropped from the queue, and the caller reads it itself if it
    // needs it. One in flight is waited for.
    std::erase(reads_waiting_, page);
    auto it = std::find_if(reads_.begin(), reads_.end(), [page](const PageRead& r) { return r.page == page; });
    if (it == reads_.end()) return;
    std::pair<std::string, Image> got = it->pixels.get();
    reads_.erase(it);
    // A page that could not be read is read again where it is needed, which reports why.
    if (got.first.empty()) sprites_.adopt_page_image(page, std::move(got.second));
    start_reads();
}

void GlRenderer::keep_reading(const std::atomic<bool>& stop) {
    using namespace std::chrono_literals;
    // Ends when told to or when nothing is left to read. Reads still running at the stop stay in
    // reads_, where take_read finds them.
    while (!stop && !reads_.empty()) {
        for (std::size_t i = 0; i < reads_.size();) {
            if (reads_[i].pixels.wait_for(0s) != std::future_status::ready) {
                ++i;
                continue;
            }
            std::pair<std::string, Image> got = reads_[i].pixels.get();
            if (got.first.empty()) sprites_.adopt_page_image(reads_[i].page, std::move(got.second));
            reads_.erase(reads_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        start_reads();
        // A short wait keeps the loop from spinning and still lets it notice the stop soon.
        if (!reads_.empty()) reads_.front().pixels.wait_for(2ms);
    }
}

void GlRenderer::free_group(std::string_view group) {
    Gl& g = *gl_;
    for (int p : sprites_.pages_of_group(group)) {
        if (!sprites_.page(p).file.empty()) {
            // Ends a read that is waiting or running first, so that its pixels cannot arrive after
            // the page was let go.
            take_read(p);
            sprites_.page(p).image = Image();  // a page file can always be read again
        }
        const std::size_t i = static_cast<std::size_t>(p);
        // A page made at run time has no file to come back from.
        if (sprites_.page(p).file.empty() || i >= g.page_tex.size() || !g.page_tex[i]) continue;
        flush();
        glDeleteTextures(1, &g.page_tex[i]);
        g.page_tex[i] = 0;
    }
}

void GlRenderer::keep_full_texels(std::string_view group) {
    // The list is looked at when a page is uploaded: pages of the group already on the GPU keep
    // the form they have until they are freed.
    if (std::find(full_texel_groups_.begin(), full_texel_groups_.end(), group) == full_texel_groups_.end())
        full_texel_groups_.emplace_back(group);
}

void GlRenderer::halve_texels(std::string_view group) {
    if (std::find(halved_groups_.begin(), halved_groups_.end(), group) == halved_groups_.end())
        halved_groups_.emplace_back(group);
}

std::vector<Renderer::LoadedPage> GlRenderer::loaded_pages() const {
    const Gl& g = *gl_;
    std::vector<LoadedPage> out;
    for (std::size_t i = 0; i < g.page_tex.size(); ++i) {
        if (!g.page_tex[i]) continue;
        const TexturePage& p = sprites_.page(static_cast<int>(i));
        if (p.file.empty()) continue;
        out.push_back({p.file, p.group, i < g.page_bytes.size() ? g.page_bytes[i] : 0});
    }
    return out;
}

int GlRenderer::sprite_add_image(const Image& image, const SpriteImageDef& def) {
    return sprites_.add_image(image, def);
}

int GlRenderer::sprite_add_file(const std::string& path, const SpriteImageDef& def) {
    return sprites_.add_file(path, def);
}

int GlRenderer::sprite_duplicate(int sprite) {
    flush();
    Gl& g = *gl_;
    // The copy owns copies of run-time pages; those pages keep no pixels once uploaded.
    if (const Sprite* s = sprites_.get(sprite); s && s->runtime)
        for (const SpriteFrame& f : s->frames) {
            if (f.page < 0 || f.page >= sprites_.page_count()) continue;
            TexturePage& p = sprites_.page(f.page);
            const std::size_t i = static_cast<std::size_t>(f.page);
            // Only pages whose sole pixels are on the GPU are read back; those with pixels in
            // memory, or with no texture yet, are left as they are.
            if (!p.file.empty() || !p.image.empty() || i >= g.page_tex.size() || !g.page_tex[i]) continue;
            // Sized before the read, which writes width x height x 4 bytes; run-time pages were
            // uploaded whole at 32 bits, so the sizes agree.
            p.image = Image(p.width, p.height);
            glBindTexture(GL_TEXTURE_2D, g.page_tex[i]);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.image.pixels.data());
        }
    const int copy = sprites_.duplicate(sprite);
    // Looked up again, as adding the copy may have moved the sprites. The original's pixels are
    // dropped once more, since its texture still holds them; the copy keeps its own until its
    // first draw.
    if (const Sprite* s = sprites_.get(sprite); s && s->runtime)
        for (const SpriteFrame& f : s->frames) {
            const std::size_t i = static_cast<std::size_t>(f.page);
            if (f.page >= 0 && i < g.page_tex.size() && g.page_tex[i] && sprites_.page(f.page).file.empty())
                sprites_.page(f.page).image = Image();
        }
    return copy;
}

void GlRenderer::sprite_delete(int sprite) {
    flush();
    sprites_.remove(sprite);
}

}  // namespace rt
