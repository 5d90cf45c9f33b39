// Value: the dynamic datum of the game's data (number, text, map, list or nothing).
// Maps keep their keys in insertion order, as the save file and JSON text do.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

class Value;

// An insertion-ordered map from text keys to values. Small maps are the rule (save map
// sections, reply maps) and are scanned; a map that grows past a few dozen keys gets a hash
// index beside its entries, so a file of many keys loads in time linear in its size.
class ValueMap {
public:
    using Entry = std::pair<std::string, Value>;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    bool contains(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Inserts none under a new key, keeping earlier keys first.
    Value& operator[](std::string_view key);
    void set(std::string_view key, Value v);
    bool erase(std::string_view key);
    void clear();
    std::size_t size() const;
    bool empty() const;

    // Iteration may change values, never keys (the index holds them).
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    bool operator==(const ValueMap& o) const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
    // Below this many entries a scan beats hashing and a map carries no index.
    static constexpr std::size_t index_from = 32;

    std::ptrdiff_t position(std::string_view key) const;
    void reindex();

    std::vector<Entry> entries_;
    Index index_;  // key -> position in entries_; empty below index_from
};

using ValueList = std::vector<Value>;

class Value {
public:
    enum class Type { none, number, text, map, list };

    Value() = default;
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(long long n) : v_(static_cast<double>(n)) {}
    Value(unsigned n) : v_(static_cast<double>(n)) {}
    Value(bool b) : v_(b ? 1.0 : 0.0) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(ValueMap m) : v_(std::make_shared<ValueMap>(std::move(m))) {}
    Value(ValueList l) : v_(std::make_shared<ValueList>(std::move(l))) {}

    // Deep copies: a Value owns its map or list, it never aliases another Value's.
    Value(const Value& o);
    Value& operator=(const Value& o);
    Value(Value&&) noexcept = default;
    Value& operator=(Value&&) noexcept = default;

    static Value map() { return Value(ValueMap{}); }
    static Value list() { return Value(ValueList{}); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_none() const { return type() == Type::none; }
    bool is_number() const { return type() == Type::number; }
    bool is_text() const { return type() == Type::text; }
    bool is_map() const { return type() == Type::map; }
    bool is_list() const { return type() == Type::list; }

    // Lenient readers: the wrong type reads as the fallback, never throws.
    double num(double fallback = 0.0) const;
    const std::string& text() const;  // "" unless a text
    std::string text_or(std::string_view fallback) const;
    // A number tested as a condition is true above 0.5.
    bool truthy() const { return num() > 0.5; }

    // Map access. `as_map()` turns a non-map into an empty map first.
    ValueMap& as_map();
    const ValueMap* map_ptr() const;
    ValueMap* map_ptr();
    // List access. `as_list()` turns a non-list into an empty list first.
    ValueList& as_list();
    const ValueList* list_ptr() const;
    ValueList* list_ptr();

    // m["key"] on a map (made a map if it is not one); a missing key reads as none.
    Value& operator[](std::string_view key) { return as_map()[key]; }
    const Value& get(std::string_view key) const;
    const Value& at(std::size_t index) const;  // none when out of range or not a list

    std::size_t size() const;  // entries of a map or list, else 0

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // The canonical number text: whole numbers without a fraction, others with up to 17
    // significant digits, so that a round trip keeps the exact double.
    static std::string number_text(double n);

    // Text form for logs and keys: numbers as number_text, texts as they are, maps and lists
    // as compact JSON.
    std::string to_display() const;

private:
    std::variant<std::monostate, double, std::string, std::shared_ptr<ValueMap>,
                 std::shared_ptr<ValueList>>
        v_;
};

const Value& none_value();

// Here, where Value is complete: clang instantiates the entry type at the first use.
inline void ValueMap::clear() {
    entries_.clear();
    index_.clear();
}
inline std::size_t ValueMap::size() const { return entries_.size(); }
inline bool ValueMap::empty() const { return entries_.empty(); }

}  // namespace rt
