// Named access to C++ fields: tweens, parameter maps and the dump reach fields by name text.
#pragma once

#include "runtime/data/value.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

// A declaration is enough for the accessors' references, but T must be complete where
// Fields<T>::add is instantiated, because of its casts.
class Instance;

// Reads and writes one field of an instance; `set` is empty for read-only fields.
struct FieldAccessor {
    std::string name;
    std::function<Value(const Instance& self)> get;
    std::function<void(Instance& self, const Value& v)> set;
};

// Names are unique and entries keep the order in which they were first added.
class FieldTable {
public:
    void add(FieldAccessor a) {
        for (auto& e : entries_)
            if (e.name == a.name) {
                // A repeated name takes over the old slot, so the order holds and find() cannot
                // meet a stale accessor.
                e = std::move(a);
                return;
            }
        entries_.push_back(std::move(a));
    }
    // The pointer leads into the vector, so a later add() may invalidate it.
    const FieldAccessor* find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    const std::vector<FieldAccessor>& entries() const { return entries_; }

private:
    std::vector<FieldAccessor> entries_;
};

template <class M>
Value field_to_value(const M& m) {
    // bool comes first because it is arithmetic too and would otherwise turn into a number.
    if constexpr (std::is_same_v<M, bool>) return Value(m);
    else if constexpr (std::is_arithmetic_v<M> || std::is_enum_v<M>) return Value(static_cast<double>(m));
    else if constexpr (std::is_same_v<M, std::string>) return Value(m);
    else if constexpr (std::is_same_v<M, Value>) return m;
    else if constexpr (requires { m.id(); }) return Value(static_cast<double>(m.id()));
    else static_assert(sizeof(M) == 0, "field type has no Value form");
}

// A type that only has id() can be read but is left out here, so Fields::add leaves its `set`
// empty.
template <class M>
constexpr bool field_settable_v = std::is_arithmetic_v<M> || std::is_enum_v<M> ||
                                  std::is_same_v<M, std::string> || std::is_same_v<M, Value>;

template <class M>
void field_from_value(M& m, const Value& v) {
    if constexpr (std::is_same_v<M, bool>) m = v.truthy();
    else if constexpr (std::is_arithmetic_v<M> || std::is_enum_v<M>) m = static_cast<M>(v.num());
    else if constexpr (std::is_same_v<M, std::string>) m = v.text();
    else if constexpr (std::is_same_v<M, Value>) m = v;
    else static_assert(sizeof(M) == 0, "field type cannot be set from a Value");
}

// Typed builder used by a class's declare_fields.
template <class T>
struct Fields {
    FieldTable& table;

    // Owner is deduced apart from T because a pointer to an inherited member has the base class in
    // its type.
    template <class M, class Owner>
    void add(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldAccessor a;
        a.name = std::move(name);
        // The cast is unchecked: use the accessor only on a T or a subclass of it, which a lookup
        // through the instance's own class chain ensures.
        a.get = [member](const Instance& self) {
            return field_to_value(static_cast<const T&>(self).*member);
        };
        if constexpr (field_settable_v<M>) {
            a.set = [member](Instance& self, const Value& v) {
                field_from_value(static_cast<T&>(self).*member, v);
            };
        }
        table.add(std::move(a));
    }
};

}  // namespace rt
