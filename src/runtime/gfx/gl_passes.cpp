// The cost view of the GL backend: each stretch of drawing into one target under one label is
// finished and timed on its own.
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/gl_state.h"

#include <ctime>

namespace rt {
namespace {

double clock_ms(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void GlRenderer::set_pass_timing(bool on) {
    if (on == timing_) return;
    // Before timing_ changes, since pass_close() does nothing once timing is off.
    if (!on) pass_close();
    timing_ = on;
    pass_frame_.clear();
    pass_last_.clear();
    if (on && !pass_query_) glGenQueries(1, &pass_query_);
}

void GlRenderer::set_pass_label(std::string_view label) {
    if (!timing_ || label == pass_label_) return;
    // What is batched belongs to the old label and must be drawn before the name changes.
    flush();
    pass_label_ = std::string(label);
    pass_switch(pass_fbo_, pass_w_, pass_h_);
}

void GlRenderer::pass_switch(unsigned fbo, int w, int h) {
    if (!timing_) return;
    const Gl& g = *gl_;
    // The name says what is drawn into, its size and the label, as in "world 1280x720: clear";
    // stretches of one name are added up within a frame.
    std::string name = phase_ == Phase::world && targets_.empty() ? "world"
                       : fbo == 0                               ? "window"
                       : g.display.alive && fbo == g.display.fbo ? "gui"
                       : !g.surfaces.empty() && fbo == g.surfaces[0].fbo ? "world"
                                                            : "surface";
    name += " " + std::to_string(w) + "x" + std::to_string(h);
    if (!pass_label_.empty()) name += ": " + pass_label_;
    pass_fbo_ = fbo;
    pass_w_ = w;
    pass_h_ = h;
    if (name == pass_open_) return;
    // Nothing drawn yet: the open pass takes the new name instead of a wait of its own.
    if (!pass_open_.empty() && draw_calls_ == pass_draws0_ && !pass_cleared_) {
        pass_open_ = std::move(name);
        return;
    }
    // The old pass must end before the new target is bound, because closing it flushes the batch
    // into the framebuffer still in place.
    pass_close();
    pass_open_ = std::move(name);
    pass_cpu0_ = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    pass_wall0_ = clock_ms(CLOCK_MONOTONIC);
    // draw_calls_ counts on through the frame, so a pass's own calls are a difference: opened at
    // 12 and closed at 20 makes 8.
    pass_draws0_ = draw_calls_;
    pass_cleared_ = false;
    if (pass_query_) {
        glBeginQuery(GL_TIME_ELAPSED, pass_query_);
        query_open_ = true;
    }
}

void GlRenderer::pass_close() {
    if (!timing_ || pass_open_.empty()) return;
    flush();
    double gpu = -1;
    if (query_open_) {
        glEndQuery(GL_TIME_ELAPSED);
        query_open_ = false;
    }
    // Waits for the GPU, so that the wall time below covers the drawing and not just its
    // submission.
    glFinish();
    if (pass_query_) {
        GLuint64 ns = 0;
        glGetQueryObjectui64v(pass_query_, GL_QUERY_RESULT, &ns);
        gpu = static_cast<double>(ns) / 1e6;
    }
    // A name that comes back in one frame adds to its entry; an entry made without a GPU time
    // starts at -1 as its mark.
    PassCost* p = nullptr;
    for (PassCost& c : pass_frame_)
        if (c.name == pass_open_) p = &c;
    if (!p) {
        pass_frame_.push_back(PassCost{pass_open_});
        p = &pass_frame_.back();
        if (gpu < 0) p->gpu_ms = -1;
        else p->gpu_ms = 0;
    }
    p->cpu_ms += clock_ms(CLOCK_PROCESS_CPUTIME_ID) - pass_cpu0_;
    p->wall_ms += clock_ms(CLOCK_MONOTONIC) - pass_wall0_;
    if (gpu >= 0) p->gpu_ms += gpu;
    p->draw_calls += draw_calls_ - pass_draws0_;
    pass_open_.clear();
}

}  // namespace rt
