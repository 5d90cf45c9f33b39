// Graphics: the drawing service of a Game. It drives the renderer (itself a service,
// `game.service<rt::Renderer>()`), and keeps camera 0, the GUI size and
// the drawing state that game code sets and reads (colour, alpha, font, alignment, the matrix
// stack), and hooks the renderer into the frame: the world into the application surface
// through camera 0, then the GUI layer, then the picture to the window.
#pragma once

#include "runtime/gfx/renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/kernel/system.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {

class Game;
class Instance;
class Log;

struct ScreenshotRequest {
    long frame = 0;  // the first frame is 1
    std::string path;
};

// What Graphics::load_bundle does, into a renderer not attached yet (problems go to `log`).
std::string load_bundle_into(Renderer& renderer, Log& log, const std::string& bundle_dir);

class Graphics : public System {
public:
    explicit Graphics(Renderer& renderer) : renderer_(&renderer) {}
    // Sets the game's draw_self and sprite_frame_count hooks to this service.
    void install(Game& game);

    Renderer& renderer() { return *renderer_; }
    Sprites& sprites();
    Fonts& fonts();
    // The sprite named `name` (a placeholder when the manifest lacks it).
    int sprite(std::string_view name);
    // Reads build/bundle/sprites and build/bundle/fonts; problems go to the log.
    // What makes the sprite manifest unusable as a whole (empty when it loaded; a bad entry
    // costs that sprite only and is logged).
    std::string load_bundle(Game& game, const std::string& bundle_dir);

    // Camera 0: set its position and size every frame. The GUI layer's size is the renderer's
    // (the game sizes it to the view).
    View& view() { return view_; }
    void set_gui_size(double w, double h) { renderer_->set_gui_size(w, h); }
    double gui_width() const { return renderer_->gui_width(); }
    double gui_height() const { return renderer_->gui_height(); }
    // Room point of a GUI point, through camera 0.
    void gui_to_room(double gx, double gy, double& rx, double& ry) const;

    // Drawing state.
    int colour = c_white;
    double alpha = 1;
    int font = -1;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    void draw_text(double x, double y, std::string_view text, double separation = -1,
                   double wrap_width = -1, double xscale = 1, double yscale = 1, double angle = 0);
    TextSize measure_text(std::string_view text, double separation = -1, double wrap_width = -1) const;
    void matrix_push(const Matrix& m);  // multiplies onto the current world matrix
    void matrix_pop();

    // The instance's own sprite, frame, place, scale, angle, blend colour and alpha.
    void draw_instance(const Instance& inst);

    // The cost view: times each pass of every frame (labelled by the drawing instance's class)
    // and, when shown, lists the last frame's passes over the GUI.
    void set_pass_timing(Game& game, bool on, bool shown);
    bool pass_costs_shown() const { return costs_shown_; }

    // A still backdrop for a modal window over a paused scene: the picture drawn so far this
    // frame is kept and, from the next frame on, shown in place of every draw event before
    // `holder`'s `event` (Game::hold_draws_before), until released, `holder` is gone or the
    // display changes size. False when this frame's picture cannot be kept (it is then tried
    // on the next frame, which is drawn whole for it).
    bool hold_still(Game& game, const Instance& holder, DrawEvent event);
    void release_still(Game& game, const Instance& holder);
    // This frame's GUI began with the kept picture: what was drawn before the holder is in it.
    bool still_shown() const { return still_shown_; }

    // A headless run: the display picture is made only for the frames that are screenshot.
    bool headless = false;
    // Test hook: throw every surface away at the end of each frame (as a lost device does).
    bool drop_surfaces_each_frame = false;
    std::vector<ScreenshotRequest> screenshots;
    int screenshot_errors() const { return screenshot_errors_; }
    const std::string& last_screenshot_error() const { return last_screenshot_error_; }

    void frame_start(Game&) override;
    void begin_world_draw(Game&) override;
    void end_world_draw(Game&) override;
    void begin_gui_draw(Game&) override;
    void end_gui_draw(Game&) override;
    void frame_end(Game&) override;
    void room_end(Game& game) override;

private:
    Renderer* renderer_;
    View view_;
    std::vector<Matrix> stack_;
    bool costs_shown_ = false;
    void draw_pass_costs();
    int screenshot_errors_ = 0;
    std::string last_screenshot_error_;
    bool display_whole_ = false;       // this frame's display picture is drawn in full
    bool whole_next_frame_ = false;    // a still is wanted: draw the next display in full
    int still_ = -1;                   // the kept picture (a sprite)
    double still_w_ = 0, still_h_ = 0;  // the GUI size it was taken at
    bool still_shown_ = false;
    void drop_still(Game& game);
};

// Attaches the renderer and a Graphics service that drives it, and installs the hooks.
Graphics& attach_graphics(Game& game, std::unique_ptr<Renderer> renderer);

}  // namespace rt
