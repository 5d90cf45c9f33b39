// Globals by name: C++ variables bound under their game names, plus a bag for the rest.
// The dump lists all of them; tweens and the developer tools reach them by name.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/fields.h"
#include "runtime/kernel/log.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Globals {
public:
    // Exposes a variable by name; the variable must outlive this table.
    template <class M>
    void bind(std::string name, M* var) {
        Slot s;
        s.get = [var] { return field_to_value(*var); };
        if constexpr (field_settable_v<M>) s.set = [var](const Value& v) { field_from_value(*var, v); };
        add_slot(std::move(name), std::move(s));
    }
    // Exposes a value computed on demand (a list or map kept in a game structure).
    void bind_getter(std::string name, std::function<Value()> get,
                     std::function<void(const Value&)> set = {});

    bool has(std::string_view name) const;
    // A bound global without a setter: writes to it are refused (and logged).
    bool read_only(std::string_view name) const;
    Value get(std::string_view name) const;  // none when unknown
    double num(std::string_view name, double fallback = 0) const { return get(name).num(fallback); }
    // Sets a bound variable, or a bag entry (made on first set). A read-only one keeps its
    // value and the write is logged as an error.
    void set(std::string_view name, Value v);
    void set_log(Log* log) { log_ = log; }
    // Every global, bound ones first in binding order, then the bag in its order.
    ValueMap snapshot() const;

private:
    struct Slot {
        std::function<Value()> get;
        std::function<void(const Value&)> set;
    };
    void add_slot(std::string name, Slot s);

    std::vector<std::pair<std::string, Slot>> bound_;
    std::unordered_map<std::string, std::size_t> index_;
    ValueMap bag_;
    Log* log_ = nullptr;
};

}  // namespace rt
