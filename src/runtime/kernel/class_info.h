// Run-time class descriptions: name, parent, named fields and a factory, so that code can
// test ancestry, iterate a class with its subclasses and create or copy instances by name.
#pragma once

#include "runtime/kernel/fields.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Instance;

struct ClassInfo {
    std::string name;
    const ClassInfo* parent = nullptr;
    FieldTable fields;  // this class's own named fields; parents' are searched after

    ClassInfo(std::string n, const ClassInfo* p) : name(std::move(n)), parent(p) {}
    bool is_a(const ClassInfo& other) const {
        for (const ClassInfo* c = this; c; c = c->parent)
            if (c == &other) return true;
        return false;
    }
    const FieldAccessor* find_field(std::string_view field) const {
        for (const ClassInfo* c = this; c; c = c->parent)
            if (const FieldAccessor* a = c->fields.find(field)) return a;
        return nullptr;
    }
};

namespace detail {
template <class T, class P>
ClassInfo make_class_info(const char* name, const ClassInfo* parent) {
    ClassInfo info(name, parent);
    if constexpr (requires(Fields<T>& f) { T::declare_fields(f); }) {
        Fields<T> f{info.fields};
        T::declare_fields(f);
    }
    return info;
}
}  // namespace detail

// Declares an object class. Put it first in the class body:
//   class truckRace_ : public car_ { RT_OBJECT(truckRace_, car_) ... };
// A class may define `static void declare_fields(rt::Fields<Self>&)` to expose fields by name.
#define RT_OBJECT(Name, Parent)                                                            \
public:                                                                                    \
    using Super = Parent;                                                                  \
    static const ::rt::ClassInfo& static_class() {                                         \
        static const ::rt::ClassInfo info =                                                \
            ::rt::detail::make_class_info<Name, Parent>(#Name, &Parent::static_class());   \
        return info;                                                                       \
    }                                                                                      \
    const ::rt::ClassInfo& class_info() const override { return static_class(); }          \
    std::unique_ptr<::rt::Instance> clone_instance() const override {                      \
        if constexpr (std::is_copy_constructible_v<Name>)                                  \
            return std::make_unique<Name>(*this);                                          \
        else                                                                               \
            return nullptr;                                                                \
    }                                                                                      \
                                                                                           \
private:

// Classes that can be created by name (from level files, room layouts, developer tools).
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Instance>()>;

    template <class T>
    void add() {
        const ClassInfo& c = T::static_class();
        by_name_[c.name] = Entry{&c, [] { return std::make_unique<T>(); }};
    }
    const ClassInfo* find(std::string_view name) const {
        auto it = by_name_.find(std::string(name));
        return it == by_name_.end() ? nullptr : it->second.info;
    }
    std::unique_ptr<Instance> make(std::string_view name) const {
        auto it = by_name_.find(std::string(name));
        return it == by_name_.end() ? nullptr : it->second.factory();
    }
    // Sorted, so that a list shown or written is the same every run.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : by_name_) out.push_back(k);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    struct Entry {
        const ClassInfo* info;
        Factory factory;
    };
    std::unordered_map<std::string, Entry> by_name_;
};

}  // namespace rt
