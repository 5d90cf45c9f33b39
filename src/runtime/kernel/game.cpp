/*
 * Runs the game: creates and removes instances, moves between rooms and drives the frame.
 * step_frame sets the order: replies, timers, steps, physics, animation and drawing, with a
 * requested room change last. New instances enter through adopt(). Removal only clears alive_ at
 * first; compact() then moves the dead to the graveyard once no visit is running, and the next
 * frame frees them. Pointers held by the event that destroyed an instance therefore stay valid
 * until that frame is over.
 */
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>

namespace rt {

// The alive_ test matters because an instance destroyed during a visit stays in by_id_ until
// compact() runs. One still inside its destroy event counts as alive and is found.
Instance* find_instance(const Game* game, InstanceId id) {
    if (!game || id == no_instance) return nullptr;
    auto it = game->by_id_.find(id);
    if (it == game->by_id_.end() || !it->second->alive_) return nullptr;
    return it->second;
}

Game::Game() { globals_.set_log(&log_); }

// services_ and service_order_ share ownership of each service, so clearing the map frees none of
// them; the pop_back loop does, last attached first.
Game::~Game() {
    // Instances go without their events, like at the end of a run.
    for (auto& p : instances_) p->alive_ = false;
    instances_.clear();
    by_id_.clear();
    draw_order_.clear();
    // Services go in the reverse of their attach order: later ones may lean on earlier ones.
    services_.clear();
    while (!service_order_.empty()) service_order_.pop_back();
}

// Ids and orders only rise, and instances_ is appended to, so the list stays sorted by order_;
// draw_phase() relies on that. Without run_create, the position and depth arguments are ignored.
Instance* Game::adopt(std::unique_ptr<Instance> inst, double x, double y, double depth,
                      bool run_create) {
    Instance* p = inst.get();
    p->game_ = this;
    p->id_ = ++next_id_;
    p->order_ = next_order_++;
    p->alive_ = true;
    p->destroying_ = false;
    if (run_create) {
        p->x = p->xstart = p->xprevious = x;
        p->y = p->ystart = p->yprevious = y;
        p->depth = depth;
    }
    // Registered before on_create, so the event can already find its own instance by id. If it
    // creates others, the vector may grow, but `p` stays valid because the vector holds pointers.
    instances_.push_back(std::move(inst));
    by_id_[p->id_] = p;
    if (run_create) p->on_create();
    return p;
}

Instance* Game::create_by_name(std::string_view class_name, double x, double y, double depth) {
    auto inst = classes_.make(class_name);
    if (!inst) {
        log_.once(std::string("noclass:") + std::string(class_name), Log::Level::error,
                  "no object class named \"" + std::string(class_name) + "\"");
        return nullptr;
    }
    return adopt(std::move(inst), x, y, depth, true);
}

// Returns null when clone_instance() gives nothing, as RT_OBJECT's does for a class without a copy
// constructor.
Instance* Game::copy_instance(const Instance& source) {
    auto copy = source.clone_instance();
    if (!copy) {
        log_.once("nocopy:" + source.class_name(), Log::Level::error,
                  "instances of " + source.class_name() + " cannot be copied");
        return nullptr;
    }
    return adopt(std::move(copy), 0, 0, 0, false);
}

void Game::destroy(Instance& inst) {
    // The destroying_ test stops an on_destroy that destroys its own instance from recursing.
    if (!inst.alive_ || inst.destroying_ || inst.game_ != this) return;
    inst.destroying_ = true;
    inst.on_destroy();
    inst.alive_ = false;
    has_dead_ = true;
    // During a visit this is left to the outermost IterationGuard, whose end runs compact().
    if (iterating_ == 0) compact();
}

Instance* Game::find(InstanceId id) const { return find_instance(this, id); }

void Game::compact() {
    if (!has_dead_ || iterating_ > 0) return;
    has_dead_ = false;
    // Dead instances may still be referenced by the event that destroyed them; frames, not
    // events, are the unit we free at, so the memory is kept until no visit is running.
    std::erase_if(draw_order_, [](const Instance* i) { return !i->alive_; });
    // Stable, so survivors keep creation order: A, B (dead), C becomes A, C with B at the tail,
    // from where it goes to the graveyard.
    auto it = std::stable_partition(instances_.begin(), instances_.end(),
                                    [](const auto& p) { return p->alive_; });
    for (auto d = it; d != instances_.end(); ++d) by_id_.erase((*d)->id_);
    graveyard_.insert(graveyard_.end(), std::make_move_iterator(it),
                      std::make_move_iterator(instances_.end()));
    instances_.erase(it, instances_.end());
}

std::size_t Game::count_by_name(std::string_view class_name) const {
    std::size_t c = 0;
    for (const auto& p : instances_) {
        if (!p->alive_) continue;
        // Walks from the instance's own class up through its parents; the break keeps it from
        // being counted twice.
        for (const ClassInfo* ci = &p->class_info(); ci; ci = ci->parent)
            if (ci->name == class_name) {
                ++c;
                break;
            }
    }
    return c;
}

std::map<std::string, std::size_t> Game::instance_counts() const {
    std::map<std::string, std::size_t> out;
    for (const auto& p : instances_)
        if (p->alive_) ++out[p->class_name()];
    return out;
}

// --- rooms ------------------------------------------------------------------------------

void Game::add_room(RoomDef room) {
    // A number already in use gets the new definition in place of the old one.
    const int n = room.number;
    rooms_[n] = std::move(room);
}

const RoomDef* Game::room_def(int number) const {
    auto it = rooms_.find(number);
    return it == rooms_.end() ? nullptr : &it->second;
}

const std::string& Game::room_name() const {
    // The function returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    const RoomDef* r = room_def(room_);
    return r ? r->name : none;
}

std::string Game::room_name(int number) const {
    const RoomDef* r = room_def(number);
    return r ? r->name : std::string();
}

// Enters at once, unlike goto_room(), and remembers the room for restart_game().
void Game::start(int room_number) {
    first_room_ = room_number;
    enter_room(room_number);
}

void Game::goto_room(int number) {
    if (!room_def(number)) {
        log_.error("room_goto: no room " + std::to_string(number));
        return;
    }
    // The last valid request in a frame wins; an unknown number leaves an earlier request
    // standing.
    pending_room_ = number;
}

void Game::restart_game() { restart_game_requested_ = true; }

// Number and size are set first, so systems, creation code and create events see the new room.
// Placed fields are set after on_create, which therefore sees the defaults; on_room_start sees the
// final values and also reaches persistent instances that came along.
void Game::enter_room(int number) {
    const RoomDef* def = room_def(number);
    if (!def) {
        log_.error("no room " + std::to_string(number));
        return;
    }
    previous_room_ = room_;
    room_ = number;
    room_width_ = def->width;
    room_height_ = def->height;
    for_systems([&](System& s) { s.room_begin(*this); });
    if (def->creation_code) def->creation_code(*this);
    for (const PlacedInstance& pi : def->instances) {
        if (Instance* inst = create_by_name(pi.class_name, pi.x, pi.y, pi.depth))
            for (const auto& [k, v] : pi.fields) inst->set(k, v);
    }
    each([](Instance& i) { i.on_room_start(); });
}

void Game::change_room() {
    // A restart overrides a pending room change. Instances go without room-end or destroy events.
    if (restart_game_requested_) {
        restart_game_requested_ = false;
        pending_room_ = -1;
        for_systems([&](System& s) { s.room_end(*this); });
        for (auto& p : instances_) p->alive_ = false;
        has_dead_ = true;
        compact();
        // With no current room, enter_room() records -1 as the previous room, as on the first
        // start.
        room_ = -1;
        enter_room(first_room_);
        return;
    }
    // A room's start may ask for another room; follow the chain, but never forever.
    for (int hops = 0; pending_room_ >= 0 && hops < 16; ++hops) {
        // The request is cleared before the events run, so one made by a room's end or start
        // survives for the next hop. Two rooms that keep asking for each other make 16 changes
        // here, and the remaining request waits for the end of the next frame.
        const int target = pending_room_;
        pending_room_ = -1;
        each([](Instance& i) { i.on_room_end(); });
        for_systems([&](System& s) { s.room_end(*this); });
        for (auto& p : instances_)
            if (p->alive_ && !p->persistent) {
                // Marked directly rather than through destroy(), so leaving a room runs no destroy
                // event.
                p->alive_ = false;
                has_dead_ = true;
            }
        compact();
        enter_room(target);
    }
}

// --- frames -----------------------------------------------------------------------------

void Game::set_room_speed(double fps) {
    // Refuses zero, negative, NaN and infinite speeds; advance_animation() divides by this value.
    if (fps > 0 && std::isfinite(fps)) room_speed_ = fps;
}

void Game::post_async(AsyncKind kind, Value reply) {
    async_queue_.push_back(AsyncReply{kind, std::move(reply)});
}

void Game::run_timers() {
    each([&](Instance& inst) {
        // alive_ is tested on each pass because a timer event may destroy its own instance.
        for (int n = 0; n < timer_count && inst.alive_; ++n) {
            // Zero or less means idle. A timer at 2 drops to 1 this frame and fires on the next,
            // unless it is marked to skip the current frame, whose number is frame_ + 1.
            if (inst.timers_[n] <= 0 || inst.timer_skip_frame_[n] == frame_ + 1) continue;
            inst.timers_[n] -= 1;
            if (inst.timers_[n] <= 0) {
                // Reset before the event, so that on_timer can arm the same timer again without
                // its new value being wiped.
                inst.timers_[n] = -1;
                inst.on_timer(n);
            }
        }
    });
}

void Game::advance_animation() {
    // image_speed is measured against 30 frames a second: at a room speed of 60 the rate is 0.5,
    // so a speed of 1 advances half an image per frame.
    const double rate = 30.0 / room_speed_;
    each([&](Instance& inst) {
        if (inst.sprite_index < 0 || inst.image_speed == 0) return;
        const int frames = sprite_frame_count ? std::max(1, sprite_frame_count(inst.sprite_index)) : 1;
        inst.image_index += inst.image_speed * rate;
        if (inst.image_index >= frames) {
            // With 4 images, 3.75 + 0.5 = 4.25 wraps to 0.25. The event runs once even if the step
            // spans several loops.
            inst.image_index = std::fmod(inst.image_index, frames);
            inst.on_animation_end();
        } else if (inst.image_index < 0) {
            // fmod keeps the sign, so the count is added back: -0.5 with 4 images becomes 3.5.
            inst.image_index = std::fmod(inst.image_index, frames) + frames;
            inst.on_animation_end();
        }
    });
}

void Game::draw_phase() {
    // Deepest first; ties keep creation order. Last frame's order (less the dead, which
    // compact() took out) plus the instances made since is mostly sorted already.
    std::vector<Instance*>& order = draw_order_;
    // instances_ is sorted by order_, so scanning back from its end finds the new ones. If
    // draw_order_next_ is 12, the scan stops at the first instance whose order is below 12.
    std::size_t first_new = instances_.size();
    while (first_new > 0 && instances_[first_new - 1]->order_ >= draw_order_next_) --first_new;
    for (std::size_t i = first_new; i < instances_.size(); ++i)
        if (instances_[i]->alive_) order.push_back(instances_[i].get());
    // Set before any draw event runs, so that an instance made by one is picked up next frame.
    draw_order_next_ = next_order_;
    const auto deeper_first = [](const Instance* a, const Instance* b) {
        if (a->depth != b->depth) return a->depth > b->depth;
        return a->order_ < b->order_;
    };
    if (!std::is_sorted(order.begin(), order.end(), deeper_first))
        std::stable_sort(order.begin(), order.end(), deeper_first);
    // Holds off compact(), so a destroy() in a draw event cannot shift the entries the loops
    // index.
    IterationGuard guard(*this);
    // Instances made by a draw event are drawn from the next frame on, so the list is fixed.
    const std::size_t n = order.size();
    // Where a held picture ends: the holder's place in the order (n: not drawn this frame).
    std::size_t held_at = n;
    if (held_from_ != 0)
        for (std::size_t k = 0; k < n; ++k)
            if (order[k]->id_ == held_from_ && order[k]->alive_) held_at = k;
    // Phases before the held one are skipped, the held one starts at the holder, and later ones
    // run in full. With the holder at place 3 in gui_draw, nothing runs until gui_draw, which
    // begins at index 3. This relies on DrawEvent being declared in running order.
    auto run = [&](void (Instance::*ev)(), DrawEvent event) {
        std::size_t k = 0;
        if (held_at < n && event <= held_event_) {
            if (event < held_event_) return;
            k = held_at;
        }
        for (; k < n; ++k)
            if (Instance* i = order[k]; i->alive_ && i->visible) {
                if (draw_probe) draw_probe(*i);
                (i->*ev)();
            }
    };
    // System hooks run even when the instances' draw events are held.
    for_systems([&](System& s) { s.begin_world_draw(*this); });
    run(&Instance::on_draw_begin, DrawEvent::draw_begin);
    run(&Instance::on_draw, DrawEvent::draw);
    run(&Instance::on_draw_end, DrawEvent::draw_end);
    for_systems([&](System& s) { s.end_world_draw(*this); });
    for_systems([&](System& s) { s.begin_gui_draw(*this); });
    run(&Instance::on_gui_draw_begin, DrawEvent::gui_draw_begin);
    run(&Instance::on_gui_draw, DrawEvent::gui_draw);
    run(&Instance::on_gui_draw_end, DrawEvent::gui_draw_end);
    for_systems([&](System& s) { s.end_gui_draw(*this); });
}

void Game::hold_draws_before(const Instance& from, DrawEvent event) {
    // Kept as an id, not a pointer, so a holder that has gone is simply not found and drawing
    // resumes in full.
    held_from_ = from.id();
    held_event_ = event;
}

bool Game::draws_held() const {
    const Instance* i = held_from_ != 0 ? find(held_from_) : nullptr;
    return i && i->alive_;
}

void Game::step_frame() {
    // Frees what was destroyed since the last frame began; a raw pointer to such an instance ends
    // its use here.
    graveyard_.clear();
    // Timers armed from here to the end of the timer phase (services, replies, begin step,
    // other timers) count this frame as their own and fire on the following ones.
    before_timers_ = true;
    for_systems([&](System& s) { s.frame_start(*this); });

    // Replies posted while delivering wait for the next frame.
    async_delivering_.swap(async_queue_);
    // Each reply reaches all instances before the next one starts, so an instance created by one
    // reply's event receives the later ones.
    for (const AsyncReply& r : async_delivering_) each([&](Instance& i) { i.on_async(r.kind, r.reply); });
    async_delivering_.clear();

    // Taken before this frame's steps move anything, so x - xprevious gives the motion within the
    // frame.
    each([](Instance& i) {
        i.xprevious = i.x;
        i.yprevious = i.y;
    });
    each([](Instance& i) { i.on_begin_step(); });
    run_timers();
    before_timers_ = false;
    for_systems([&](System& s) { s.key_events(*this); });
    each([](Instance& i) { i.on_step(); });
    for_systems([&](System& s) { s.physics_step(*this); });
    advance_animation();
    for_systems([&](System& s) { s.animate(*this); });
    each([](Instance& i) { i.on_end_step(); });
    draw_phase();
    for_systems([&](System& s) { s.frame_end(*this); });

    // Raised only after the frame's events, so current_frame() is the same throughout them; a room
    // entered below already sees the next number.
    ++frame_;
    clock_.advance_frame(room_speed_);
    // Runs outside every visit, so the compact() calls in change_room() take effect at once.
    if (pending_room_ >= 0 || restart_game_requested_) change_room();
}

}  // namespace rt
