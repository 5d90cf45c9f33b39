// Render surfaces of the GL backend: FBOs with one RGBA texture each, nested as targets.
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/gl_state.h"
#include "runtime/kernel/log.h"

#include <algorithm>

namespace rt {

// Keeps the render surfaces and the stack of those being drawn into. A handle is a slot in
// gl_->surfaces, slot 0 being the application surface, and a freed slot is not reused, so an old
// handle fails surface_exists(). Setting a target pushes onto targets_ and resetting pops;
// bind_target() then makes GL follow. Work that changes targets or reads pixels calls flush()
// first, so that batched quads land where they were meant to. Before surface 0 is read or made a
// target, world_read() runs, as this frame's world may be elsewhere.
bool GlRenderer::make_surface(int index, int w, int h) {
    Gl& g = *gl_;
    GlSurface& s = g.surfaces[static_cast<std::size_t>(index)];
    if (s.alive) {
        glDeleteFramebuffers(1, &s.fbo);
        glDeleteTextures(1, &s.tex);
    }
    s = GlSurface{};
    clip_off();  // the new surface is cleared whole
    glGenTextures(1, &s.tex);
    glBindTexture(GL_TEXTURE_2D, s.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Without clamping, filtering at an edge could blend in texels from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.tex, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // The colour mask also limits glClear, and the new texture's contents are undefined. All
        // channels are opened for the clear, then the caller's mask is put back.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(g.mask[0], g.mask[1], g.mask[2], g.mask[3]);
    }
    // The size is recorded even if the driver refuses; `alive` is what tells whether the surface
    // can be used.
    s.width = w;
    s.height = h;
    s.alive = true;
    if (!complete) {
        glDeleteFramebuffers(1, &s.fbo);
        glDeleteTextures(1, &s.tex);
        s.alive = false;
    }
    // Making the surface left its own framebuffer bound. Outside the world and GUI phases there is
    // no target to go back to.
    if (phase_ != Phase::none) bind_target();
    return complete;
}

int GlRenderer::surface_create(int width, int height) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (width <= 0 || height <= 0 || width > max_size || height > max_size) {
        if (log_) log_->error("cannot make a surface of " + std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    flush();
    // Growing the vector can move its elements, so a GlSurface reference must not be held across
    // this call.
    gl_->surfaces.emplace_back();
    const int index = static_cast<int>(gl_->surfaces.size()) - 1;
    if (!make_surface(index, width, height)) {
        if (log_) log_->error("the driver refused a surface of " + std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    return index;
}

std::vector<std::string> GlRenderer::surfaces_alive() const {
    const Gl& g = *gl_;
    std::vector<std::string> out;
    const auto size = [](const GlSurface& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); };
    for (std::size_t i = 0; i < g.surfaces.size(); ++i)
        if (g.surfaces[i].alive) out.push_back((i == 0 ? std::string("world ") : "surface ") + size(g.surfaces[i]));
    // The display picture is not in the vector and has no handle, so it is listed separately.
    if (g.display.alive) out.push_back("display " + size(g.display));
    return out;
}

bool GlRenderer::surface_exists(int surface) const {
    return surface >= 0 && surface < static_cast<int>(gl_->surfaces.size()) &&
           gl_->surfaces[static_cast<std::size_t>(surface)].alive;
}

void GlRenderer::surface_free(int surface) {
    // The application surface cannot be freed through its handle.
    if (surface <= 0 || !surface_exists(surface)) return;
    flush();
    GlSurface& s = gl_->surfaces[static_cast<std::size_t>(surface)];
    glDeleteFramebuffers(1, &s.fbo);
    glDeleteTextures(1, &s.tex);
    s.alive = false;
    s.fbo = s.tex = 0;
    const bool was_target = std::find(targets_.begin(), targets_.end(), surface) != targets_.end();
    // A surface can be on the stack more than once, so all its entries go: freeing 3 turns {3, 5,
    // 3} into {5}.
    targets_.erase(std::remove(targets_.begin(), targets_.end(), surface), targets_.end());
    if (was_target) bind_target();
}

int GlRenderer::surface_width(int surface) const {
    return surface_exists(surface) ? gl_->surfaces[static_cast<std::size_t>(surface)].width : 0;
}

int GlRenderer::surface_height(int surface) const {
    return surface_exists(surface) ? gl_->surfaces[static_cast<std::size_t>(surface)].height : 0;
}

// On false nothing is pushed, so the caller must not pair it with surface_reset_target(), which
// would pop an outer target.
bool GlRenderer::surface_set_target(int surface) {
    if (!surface_exists(surface)) return false;
    flush();
    if (surface == 0) world_read();  // what is drawn into it goes over this frame's world
    targets_.push_back(surface);
    bind_target();
    return true;
}

void GlRenderer::surface_reset_target() {
    flush();
    // An extra reset on an empty stack is harmless.
    if (!targets_.empty()) targets_.pop_back();
    bind_target();
}

void GlRenderer::draw_surface(const SurfaceDraw& d) {
    if (!surface_exists(d.surface)) return;
    const GlSurface& s = gl_->surfaces[static_cast<std::size_t>(d.surface)];
    double l = d.left, t = d.top, w = d.width, h = d.height;
    // A negative width or height, even just one, selects the whole surface.
    if (w < 0 || h < 0) { l = 0; t = 0; w = s.width; h = s.height; }
    if (w <= 0 || h <= 0) return;
    const Matrix m = Matrix::build(d.x, d.y, d.angle, d.xscale, d.yscale);
    // The corners start at 0 whatever part is drawn, so rotation and scale work about the part's
    // own top left corner.
    double px[4] = {0, w, w, 0}, py[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) m.apply(px[i], py[i]);
    // On a 200 wide surface, left 50 and width 100 give u from 0.25 to 0.75. There is no vertical
    // flip: v = 0 is the top row.
    const double u0 = l / s.width, u1 = (l + w) / s.width, v0 = t / s.height, v1 = (t + h) / s.height;
    const double u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    quad(texture_surface_base + d.surface, px, py, u, v, Vertex::pack(d.colour, d.alpha));
}

bool GlRenderer::surface_read(int surface, Image& out) {
    if (!surface_exists(surface)) return false;
    flush();
    // This has to come before the read below, or the surface could still lack this frame's world.
    if (surface == 0) world_read();
    const GlSurface& s = gl_->surfaces[static_cast<std::size_t>(surface)];
    out = Image(s.width, s.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    // Rows of four-byte texels fit GL's default pack alignment, so no padding appears. The call
    // waits for the GPU to finish drawing the surface.
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    bind_target();
    return true;
}

int GlRenderer::sprite_from_surface(int surface, int x, int y, int w, int h, double xorigin, double yorigin) {
    Image all;
    // The size is tested first to avoid a costly read. The whole surface is read back even for a
    // small part, and the sprite is made from that copy.
    if (w <= 0 || h <= 0 || !surface_read(surface, all)) return -1;
    Image part(w, h);
    part.blit(all, x, y, w, h, 0, 0);
    SpriteImageDef def;
    def.xorigin = xorigin;
    def.yorigin = yorigin;
    return sprites_.add_image(part, def);
}

void GlRenderer::drop_surfaces() {
    flush();
    Gl& g = *gl_;
    for (std::size_t i = 1; i < g.surfaces.size(); ++i) {
        GlSurface& s = g.surfaces[i];
        if (!s.alive) continue;
        glDeleteFramebuffers(1, &s.fbo);
        glDeleteTextures(1, &s.tex);
        s.alive = false;
        s.fbo = s.tex = 0;
    }
    // Cleared before make_surface(), which may end in bind_target() and must not find a freed
    // surface on the stack. The size is passed by value, as the slot is reset inside, and kept at
    // least 1 because an empty texture cannot be a target.
    targets_.clear();
    // The application surface comes back empty at once, as after a lost device.
    make_surface(0, std::max(1, g.surfaces[0].width), std::max(1, g.surfaces[0].height));
}

}  // namespace rt
