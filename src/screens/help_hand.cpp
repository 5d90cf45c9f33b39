/*
 * Plays the hand as a chain of phases kept in four flags: show, then click or drag, then hide,
 * which either starts over or destroys the hand. set_help checks the points and fills in the
 * fields, on_step advances one phase at a time and sets position and scale, and paint turns the
 * scale into a pressing movement. While the race's pause menu is open, the phases and the wait
 * stand still and nothing is drawn.
 */
#include "screens/help_hand.h"

#include "core/curves.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/race_pause_menu.h"

#include <cmath>

namespace {

bool pause_menu_open(rt::Game& G) { return G.count<race_pause_menu_play_btn>() > 0; }

// A missing curve yields the fallback, so the hand still works: press_curve then gives 1, an
// unpressed hand, and move_curve gives the position itself, an even glide. A null channel means
// channel 0.
double curve_at(rt::Game& G, const char* curve, const char* channel, double pos, double fallback) {
    const rt::AnimCurve* c = curves_of(G).find(curve);
    if (!c) return fallback;
    return channel ? c->evaluate(channel, pos) : c->evaluate(0, pos);
}

}  // namespace

help_hand* set_help(rt::Game& game) {
    sd(game, "Need more arguments!");
    return nullptr;
}

// The first element decides how the points are read: [100, 200] is one point to tap, [[100, 200],
// [300, 200]] a drag. The checks come before remove_help, so a call with unusable points leaves
// the present hands alone.
help_hand* set_help(rt::Game& game, const rt::Value& points, bool replace, double timeout, bool repeat,
                    rt::Instance* target, bool draw, bool move) {
    if (!points.is_list()) {
        sd(game, "Not array!");
        return nullptr;
    }
    if (points.size() == 0) {
        sd(game, "Array empty!");
        return nullptr;
    }
    std::vector<std::array<double, 2>> list;
    if (!points.at(0).is_list()) {
        if (points.size() < 2) {
            sd(game, "Array not contain [x,y]!");
            return nullptr;
        }
        list.push_back({points.at(0).num(0), points.at(1).num(0)});
    } else {
        for (const rt::Value& p : *points.list_ptr()) list.push_back({p.at(0).num(0), p.at(1).num(0)});
    }
    if (replace) remove_help(game);
    help_hand* h = game.create<help_hand>(list[0][0], list[0][1], -6000);
    // Must follow create, since on_create sets point_array to the starting point alone.
    h->point_array = std::move(list);
    // on_step takes off 1 per step whatever the frame rate, so the wait is converted here: 60 at a
    // coefficient of 0.5 becomes 120 steps. set_timeout stores its number unconverted.
    h->timeout = timeout / globals_of(game).coef_framerate;
    h->help_repeat = repeat ? 1 : 0;
    h->target = target;
    if (target && target->alive()) {
        h->draw = draw ? 1 : 0;
        h->move = move ? 1 : 0;
    }
    return h;
}

void remove_help(rt::Game& game) {
    game.each<help_hand>([](help_hand& h) { h.destroy(); });
}

void help_hand::declare_fields(rt::Fields<help_hand>& f) {
    f.add("targ_point", &help_hand::targ_point);
    f.add("timeout", &help_hand::timeout);
    f.add("help_repeat", &help_hand::help_repeat);
    f.add("help_gui", &help_hand::help_gui);
    f.add("show", &help_hand::show);
    f.add("hide", &help_hand::hide);
    f.add("click", &help_hand::click);
    f.add("drag", &help_hand::drag);
    f.add("scale", &help_hand::scale);
    f.add("curv_pos", &help_hand::curv_pos);
    f.add("curv_pos_2", &help_hand::curv_pos_2);
}

// The hand starts invisible and fades in through the show phase. Five seconds are counted in
// steps, 150 at a room speed of 30.
void help_hand::on_create() {
    point_array = {{x, y}};
    image_alpha = 0;
    repeat_timer = 5 * game().room_speed();
    start_point = draw_anchor = {x, y};
}

double help_hand::press_curve(double pos) const { return curve_at(game(), "ac_help_hand", "click", pos, 1); }
double help_hand::move_curve(double pos) const { return curve_at(game(), "ac_help_hand_move", nullptr, pos, pos); }

void help_hand::on_step() {
    rt::Game& G = game();
    if (pause_menu_open(G)) return;
    if (timeout > 0) {
        timeout -= 1;
        return;
    }
    const double cf = globals_of(G).coef_framerate;
    // Progress per step: a whole press lasts 1.3 seconds and each leg of a drag one second, about
    // 39 and 30 steps at a room speed of 30.
    const double press_step = 1 / (1.3 * G.room_speed()), move_step = 1 / G.room_speed();
    draw_anchor = {x, y};
    if (show > 0.5) {
        image_alpha = std::min(1.0, image_alpha + 0.1 * cf);
        if (image_alpha >= 1) {
            show = 0;
            (point_array.size() <= 1 ? click : drag) = 1;
        }
    } else if (hide > 0.5) {
        image_alpha = std::max(0.0, image_alpha - 0.1 * cf);
        if (image_alpha <= 0) {
            hide = 0;
            // A drag ends at its last point, so a repeat first goes back to the first one. The new
            // timeout also keeps the hand undrawn until the next round.
            if (help_repeat > 0.5) {
                x = point_array[0][0];
                y = point_array[0][1];
                targ_point = 0;
                show = 1;
                timeout = repeat_timer;
            } else {
                destroy();
            }
        }
    } else if (click > 0.5) {
        curv_pos += press_step;
        scale = press_curve(curv_pos);
        if (curv_pos >= 1) {
            curv_pos = 0;
            scale = 1;
            click = 0;
            hide = 1;
        }
    } else if (drag > 0.5) {
        rt::Instance* t = target.get();
        // The target takes the place the hand reached in the step before. Its physics body, if it
        // has one, is set to the same spot so that the two don't part.
        if (move > 0.5 && t) {
            t->x = x;
            t->y = y;
            if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*t)) w->set_position(*t, x, y);
        }
        const double n = static_cast<double>(point_array.size());
        // targ_point is the stage of the drag: 0 presses down, 1 to n - 1 glide to that point, n
        // lets go. With three points that makes a press, two legs and a release at 3. The press
        // stops at 0.2 of the curve and the release goes on from there to 0.45, so the hand stays
        // at scale 0.85 on the way.
        if (targ_point == 0) {
            curv_pos += press_step;
            scale = press_curve(curv_pos);
            if (curv_pos >= 0.2) {
                curv_pos = 0.2;
                scale = 0.85;
                targ_point = 1;
                start_point = {x, y};
            }
        } else if (targ_point >= n) {
            move = 0;
            curv_pos += press_step;
            scale = press_curve(curv_pos);
            if (curv_pos >= 0.45) {
                curv_pos = 0.45;
                scale = 1;
                drag = 0;
                hide = 1;
                curv_pos = 0;
            }
        } else {
            // Going from x 100 to x 300, a curve value of 0.25 puts the hand at 150. At the end it
            // is set exactly on the point, which then starts the next leg.
            curv_pos_2 += move_step;
            const auto& p = point_array[static_cast<std::size_t>(targ_point)];
            const double c = move_curve(std::min(curv_pos_2, 1.0));
            x = start_point[0] + (p[0] - start_point[0]) * c;
            y = start_point[1] + (p[1] - start_point[1]) * c;
            if (curv_pos_2 >= 1) {
                x = p[0];
                y = p[1];
                curv_pos_2 = 0;
                start_point = {x, y};
                targ_point += 1;
            }
        }
    }
}

void help_hand::paint(bool gui) {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || timeout > 0 || pause_menu_open(G)) return;
    // The sphere shows only while the hand is pressed: at scale 1 its alpha is 0, at 0.85 it is
    // 0.15 of the hand's.
    if (click > 0.5)
        r->draw_sprite({sprite_named(G, "spr_sphere"), 0, draw_anchor[0], draw_anchor[1], 1, 1, 0, 0x0000FF,
                        (1 - scale) * image_alpha});
    if (drag > 0.5 && draw > 0.5)
        if (rt::Instance* t = target.get())
            r->draw_sprite({t->sprite_index, 0, x, y, t->image_xscale, t->image_yscale, t->image_angle, 0xFFFFFF, t->image_alpha});
    const double a = image_angle * M_PI / 180;
    double dist, dir;
    // In the GUI the hand rests on its point and slides 16.65 pixels down at scale 0.85. In the
    // room it rests 80 pixels above and comes down to 57.8. Both directions turn with image_angle.
    if (gui) {
        dist = 60 - 60 * scale * scale;
        dir = a + 270 * M_PI / 180;
    } else {
        dist = 80 * scale * scale;
        dir = a + 90 * M_PI / 180;
    }
    r->draw_sprite({sprite_named(G, "spr_help_hand_vertical"), 0, x + dist * std::cos(dir), y - dist * std::sin(dir), scale,
                    scale, image_angle, 0xFFFFFF, image_alpha});
}

// help_gui picks one of the two draw events, so the hand is painted once per frame, in room or in
// GUI coordinates.
void help_hand::on_draw() {
    if (help_gui < 0.5) paint(false);
}

void help_hand::on_gui_draw_end() {
    if (help_gui > 0.5) paint(true);
}
