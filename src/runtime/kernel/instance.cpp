/*
 * Gives an object its fields by name, its timers and its default draw. get(), set() and
 * has_field() look in the class's declared fields first, then in the instance's own bag.
 * Destroying, drawing and logging go through game_, and these steps are skipped while it is null.
 */
#include "runtime/kernel/instance.h"

#include "runtime/kernel/game.h"

#include <cmath>

namespace rt {

const ClassInfo& Instance::static_class() {
    // The lambda runs once, on the first call; later calls return the same object.
    static const ClassInfo info = [] {
        ClassInfo c("Instance", nullptr);
        Fields<Instance> f{c.fields};
        declare_fields(f);
        return c;
    }();
    return info;
}

void Instance::declare_fields(Fields<Instance>& f) {
    f.add("x", &Instance::x);
    f.add("y", &Instance::y);
    f.add("xstart", &Instance::xstart);
    f.add("ystart", &Instance::ystart);
    f.add("xprevious", &Instance::xprevious);
    f.add("yprevious", &Instance::yprevious);
    f.add("depth", &Instance::depth);
    f.add("visible", &Instance::visible);
    f.add("persistent", &Instance::persistent);
    f.add("sprite_index", &Instance::sprite_index);
    f.add("image_index", &Instance::image_index);
    f.add("image_speed", &Instance::image_speed);
    f.add("image_xscale", &Instance::image_xscale);
    f.add("image_yscale", &Instance::image_yscale);
    f.add("image_angle", &Instance::image_angle);
    f.add("image_alpha", &Instance::image_alpha);
    f.add("image_blend", &Instance::image_blend);
}

void Instance::destroy() {
    if (game_) game_->destroy(*this);
}

void Instance::on_draw() {
    if (game_ && game_->draw_self) game_->draw_self(*this);
}

// An n outside 0 to timer_count - 1 is ignored here and reads as -1 in timer().
void Instance::set_timer(int n, double t) {
    if (n < 0 || n >= timer_count) return;
    if (t > 0) {
        timers_[n] = t;
        // Armed before this frame's timer phase: this frame is not a following frame.
        timer_skip_frame_[n] = (game_ && game_->before_timer_phase()) ? game_->current_frame() : 0;
    } else {
        // A NaN fails t > 0 as well, so it disarms the timer.
        timers_[n] = -1;
    }
}

double Instance::timer(int n) const {
    if (n < 0 || n >= timer_count) return -1;
    return timers_[n];
}

Value Instance::get(std::string_view field) const {
    // A declared field hides a bag entry of the same name put there through vars().
    if (const FieldAccessor* a = class_info().find_field(field)) return a->get(*this);
    if (const Value* v = vars_.find(field)) return *v;
    return Value();
}

void Instance::set(std::string_view field, const Value& v) {
    const FieldAccessor* a = class_info().find_field(field);
    if (a && a->set) {
        a->set(*this, v);
        return;
    }
    if (game_) {
        // The key leaves out the instance, so ten objects of one class writing the same bad field
        // give one log line.
        const std::string key = class_name() + "." + std::string(field);
        game_->log().model_error(key, a ? "field \"" + std::string(field) + "\" of class \"" + class_name() + "\" is read-only: the write is ignored"
                                        : "class \"" + class_name() + "\" declares no field \"" + std::string(field) + "\": the value is kept in the instance's bag");
    }
    // For a read-only field the value is dropped instead, since a bag entry would stay hidden
    // behind the field.
    if (!a) vars_.set(field, v);
}

bool Instance::has_field(std::string_view field) const {
    return class_info().find_field(field) != nullptr || vars_.contains(field);
}

}  // namespace rt
