/*
 * Answers lookups by name from two stores: slots that wrap getter and setter functions, and a bag
 * of plain values. index_ maps a name to its slot's position in bound_, and reads and writes try
 * it before the bag. add_slot() drops a bag entry of the same name, so a name sits in one store at
 * a time.
 */
#include "runtime/kernel/globals.h"

namespace rt {

void Globals::add_slot(std::string name, Slot s) {
    bag_.erase(name);
    auto it = index_.find(name);
    if (it != index_.end()) {
        // Binding a name again swaps its functions but keeps its place in the order snapshot()
        // follows.
        bound_[it->second].second = std::move(s);
        return;
    }
    // Copies name before the next line moves it; size() is the new slot's position.
    index_.emplace(name, bound_.size());
    bound_.emplace_back(std::move(name), std::move(s));
}

void Globals::bind_getter(std::string name, std::function<Value()> get,
                          std::function<void(const Value&)> set) {
    add_slot(std::move(name), Slot{std::move(get), std::move(set)});
}

bool Globals::has(std::string_view name) const {
    return index_.count(std::string(name)) > 0 || bag_.contains(name);
}

Value Globals::get(std::string_view name) const {
    auto it = index_.find(std::string(name));
    if (it != index_.end()) return bound_[it->second].second.get();
    if (const Value* v = bag_.find(name)) return *v;
    return Value();
}

void Globals::set(std::string_view name, Value v) {
    auto it = index_.find(std::string(name));
    if (it != index_.end()) {
        if (const auto& setter = bound_[it->second].second.set) setter(v);
        else if (log_) log_->model_error("global " + std::string(name), "global \"" + std::string(name) + "\" is read-only: the write is ignored");
        return;
    }
    bag_.set(name, std::move(v));
}

bool Globals::read_only(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it != index_.end() && !bound_[it->second].second.set;
}

ValueMap Globals::snapshot() const {
    ValueMap out;
    for (const auto& [name, slot] : bound_) out.set(name, slot.get());
    for (const auto& [name, v] : bag_) out.set(name, v);
    return out;
}

}  // namespace rt
