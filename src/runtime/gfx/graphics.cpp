/*
 * Drives a renderer through the game's frame events and can keep a still picture that stands in
 * for held draw events. In each frame frame_start decides first whether the still survives,
 * begin_world_draw resets the matrix stack, begin_gui_draw settles whether the display is drawn
 * whole and whether the still is shown, and frame_end reads the display for screenshots before
 * presenting. hold_still relies on the flags that begin_gui_draw sets, so it belongs between the
 * start and the end of the GUI draw. Drawing calls copy the public drawing state or the instance's
 * fields into a request struct and pass it on.
 */
#include "runtime/gfx/graphics.h"

#include "runtime/gfx/fonts.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <cstdio>

namespace rt {

Graphics& attach_graphics(Game& game, std::unique_ptr<Renderer> renderer) {
    // The renderer is attached first because Graphics keeps a plain pointer to it, so it must
    // outlive the Graphics made from it.
    Renderer& r = game.attach<Renderer>(std::move(renderer));
    Graphics& g = game.attach(std::make_unique<Graphics>(r));
    g.install(game);
    return g;
}

void Graphics::install(Game& game) {
    // Both hooks capture this object, so they must not be called once it is gone.
    game.draw_self = [this](Instance& inst) { draw_instance(inst); };
    game.sprite_frame_count = [this](int sprite) { return sprites().frame_count(sprite); };
}

Sprites& Graphics::sprites() { return renderer_->sprites(); }
Fonts& Graphics::fonts() { return renderer_->fonts(); }
int Graphics::sprite(std::string_view name) { return sprites().find(name); }

std::string load_bundle_into(Renderer& renderer, Log& log, const std::string& bundle_dir) {
    const std::string sprites_err = renderer.sprites().load_manifest(bundle_dir + "/sprites");
    if (!sprites_err.empty()) log.error(sprites_err);
    const std::string err = renderer.fonts().load_dir(bundle_dir + "/fonts");
    // A font problem is only a warning and is not returned; the caller learns of sprite manifest
    // failures alone.
    if (!err.empty()) log.warning(err);
    return sprites_err;
}

std::string Graphics::load_bundle(Game& game, const std::string& bundle_dir) {
    return load_bundle_into(*renderer_, game.log(), bundle_dir);
}

void Graphics::gui_to_room(double gx, double gy, double& rx, double& ry) const {
    // An unset GUI size falls back to the view's, which makes the scale 1. With a view at x 100
    // and 640 wide under a GUI 1280 wide, gx 320 gives 100 + 320 * 640 / 1280 = 260.
    const double gw = gui_width() > 0 ? gui_width() : view_.width, gh = gui_height() > 0 ? gui_height() : view_.height;
    rx = view_.x + gx * view_.width / gw;
    ry = view_.y + gy * view_.height / gh;
}

void Graphics::draw_text(double x, double y, std::string_view text, double separation, double wrap_width,
                         double xscale, double yscale, double angle) {
    TextDraw d;
    d.font = font;
    d.text = text;
    d.x = x;
    d.y = y;
    d.halign = halign;
    d.valign = valign;
    d.separation = separation;
    d.wrap_width = wrap_width;
    d.xscale = xscale;
    d.yscale = yscale;
    d.angle = angle;
    d.colour = colour;
    d.alpha = alpha;
    renderer_->draw_text(d);
}

TextSize Graphics::measure_text(std::string_view text, double separation, double wrap_width) const {
    return renderer_->fonts().measure(font, text, separation, wrap_width);
}

void Graphics::matrix_push(const Matrix& m) {
    // The matrix in force is saved before it is replaced, and m then applies to points ahead of
    // it, so nested pushes build up from the outside in.
    stack_.push_back(renderer_->world_matrix());
    renderer_->set_world_matrix(stack_.back() * m);
}

void Graphics::matrix_pop() {
    // A pop without a matching push resets to the identity instead of failing.
    if (stack_.empty()) {
        renderer_->set_world_matrix(Matrix());
        return;
    }
    renderer_->set_world_matrix(stack_.back());
    stack_.pop_back();
}

void Graphics::draw_instance(const Instance& inst) {
    if (inst.sprite_index < 0) return;
    SpriteDraw d;
    d.sprite = inst.sprite_index;
    d.frame = inst.image_index;
    d.x = inst.x;
    d.y = inst.y;
    d.xscale = inst.image_xscale;
    d.yscale = inst.image_yscale;
    d.angle = inst.image_angle;
    d.colour = inst.image_blend;
    d.alpha = inst.image_alpha;
    renderer_->draw_sprite(d);
}

void Graphics::frame_start(Game& game) {
    // Decided before the world is drawn: a frame that will not show the still draws in full.
    if (still_ >= 0 && (!game.draws_held() || gui_width() != still_w_ || gui_height() != still_h_)) drop_still(game);
}

bool Graphics::hold_still(Game& game, const Instance& holder, DrawEvent event) {
    if (still_shown_) return true;
    // An unseen headless frame has no full picture to keep, so the next one is asked for and the
    // caller has to call again then.
    if (!display_whole_) {
        whole_next_frame_ = true;
        return false;
    }
    Image picture;
    if (!renderer_->read_display(picture) || picture.empty()) return false;
    // The old still goes only after the new picture has been read, so a failed read leaves it in
    // place. This also releases the held draws; they are held again below once the new sprite
    // exists.
    drop_still(game);
    SpriteImageDef def;
    def.name = "__still_backdrop";
    still_ = renderer_->sprite_add_image(picture, def);
    if (still_ < 0) return false;
    still_w_ = gui_width();
    still_h_ = gui_height();
    game.hold_draws_before(holder, event);
    return true;
}

void Graphics::release_still(Game& game, const Instance& holder) {
    // The lookup by id makes sure the game still knows this very object before anything is
    // released.
    if (still_ >= 0 && game.draws_held() && game.find(holder.id()) == &holder) drop_still(game);
}

void Graphics::drop_still(Game& game) {
    if (still_ >= 0) renderer_->sprite_delete(still_);
    still_ = -1;
    game.release_held_draws();
}

void Graphics::room_end(Game& game) { drop_still(game); }

void Graphics::begin_world_draw(Game&) {
    // Pushes left unpopped in the last frame must not leak into this one.
    stack_.clear();
    renderer_->begin_world(view_);
}

void Graphics::end_world_draw(Game&) { renderer_->end_world(); }

void Graphics::begin_gui_draw(Game& game) {
    // With a window each frame counts as seen. Headless, a frame does only if hold_still asked for
    // it or a screenshot names it; the request is used up here, so it covers one frame.
    bool seen = !headless || whole_next_frame_;
    whole_next_frame_ = false;
    for (const ScreenshotRequest& s : screenshots) seen = seen || s.frame == static_cast<long>(game.current_frame());
    renderer_->set_display_unseen(!seen);
    display_whole_ = seen;
    renderer_->begin_gui();
    still_shown_ = still_ >= 0 && game.draws_held();
    if (!still_shown_) return;
    // Unblended over the whole GUI layer: the world and the GUI drawn under the holder.
    renderer_->set_pass_label("still backdrop");
    SpriteStretchDraw d;
    d.sprite = still_;
    d.width = gui_width();
    d.height = gui_height();
    renderer_->set_blending(false);
    renderer_->draw_sprite_stretched(d);
    // Blending has to be back on for the GUI drawn after the backdrop.
    renderer_->set_blending(true);
}

void Graphics::end_gui_draw(Game&) {
    if (costs_shown_) draw_pass_costs();
    renderer_->end_gui();
}

void Graphics::set_pass_timing(Game& game, bool on, bool shown) {
    renderer_->set_pass_timing(on);
    costs_shown_ = on && shown;
    // The probe labels passes by class name, and clearing it when timing is off also drops the
    // captured pointer.
    if (on) game.draw_probe = [this](const Instance& i) { renderer_->set_pass_label(i.class_name()); };
    else game.draw_probe = nullptr;
}

void Graphics::draw_pass_costs() {
    const std::vector<PassCost> costs = renderer_->pass_costs();
    renderer_->set_pass_label("cost view");
    double total = 0;
    for (const PassCost& c : costs) total += c.cpu_ms;
    std::vector<std::string> lines;
    char buf[160];
    // The share is taken of one frame at 60 per second: 8.33 ms of 16.67 prints as 50%.
    std::snprintf(buf, sizeof buf, "%7.2f ms CPU in %zu passes (%.0f%% of 16.7 ms)", total, costs.size(),
                  total / (1000.0 / 60) * 100);
    lines.emplace_back(buf);
    for (const PassCost& c : costs) {
        std::snprintf(buf, sizeof buf, "%7.2f %s", c.cpu_ms, c.name.c_str());
        lines.emplace_back(buf);
    }
    const double h = 14, w = 460;
    // The box grows by 14 for each line: three lines end it at 8 + 42 = 50, while the last line
    // starts at 6 + 28 = 34.
    renderer_->draw_rectangle(4, 4, 4 + w, 8 + h * static_cast<double>(lines.size()), c_black, 0.7, false);
    TextDraw d;
    d.font = font >= 0 ? font : 0;
    d.colour = c_white;
    d.xscale = d.yscale = 0.5;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        d.text = lines[i];
        d.x = 8;
        d.y = 6 + h * static_cast<double>(i);
        renderer_->draw_text(d);
    }
}

void Graphics::frame_end(Game& game) {
    const long frame = static_cast<long>(game.current_frame());
    for (const ScreenshotRequest& s : screenshots) {
        if (s.frame != frame) continue;
        Image img;
        // Each request due this frame is read and saved on its own, so one failure is counted and
        // logged without stopping the rest.
        std::string err = renderer_->read_display(img) ? save_png(s.path, img) : "this renderer keeps no pictures";
        if (!err.empty()) {
            ++screenshot_errors_;
            last_screenshot_error_ = "cannot write the screenshot " + s.path + ": " + err;
            game.log().error(last_screenshot_error_);
        }
    }
    renderer_->present();
    if (drop_surfaces_each_frame) renderer_->drop_surfaces();
}

}  // namespace rt
