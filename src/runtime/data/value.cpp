/*
 * Implements the dynamic value and its insertion-ordered map. A map stores its entries in a
 * vector, and from 32 entries on a hash index of their positions runs beside it; find, contains
 * and erase go through position(), which picks the scan or the index, so a change to the entries
 * must leave the index in step. Maps and lists sit behind a shared_ptr but are cloned when a value
 * is copied. Readers that meet the wrong type give a fallback or the shared none value.
 */
#include "runtime/data/value.h"

#include "runtime/data/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt {

const Value& none_value() {
    static const Value none;
    return none;
}

// Goes through set(), so a key listed twice keeps its first place and takes the last value.
ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

bool ValueMap::contains(std::string_view key) const { return position(key) >= 0; }

std::ptrdiff_t ValueMap::position(std::string_view key) const {
    // This threshold has to agree with reindex() and operator[]: at 32 entries the index is
    // complete, at 31 it is empty.
    if (entries_.size() >= index_from) {
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Rebuilds the index from nothing, because an erase shifts the position of each later entry. Below
// 32 entries it just leaves the index empty.
void ValueMap::reindex() {
    index_.clear();
    if (entries_.size() < index_from) return;
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

const Value* ValueMap::find(std::string_view key) const {
    const std::ptrdiff_t i = position(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

Value* ValueMap::find(std::string_view key) {
    const std::ptrdiff_t i = position(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

// The returned reference points into the entries vector, so adding or erasing a key can invalidate
// it.
Value& ValueMap::operator[](std::string_view key) {
    if (entries_.size() < index_from) {
        if (Value* v = find(key)) return *v;
        entries_.emplace_back(std::string(key), Value());
        // The insert that brings the map to 32 entries indexes them all at once; from the 33rd on,
        // an insert files its own key below.
        if (entries_.size() == index_from) reindex();
        return entries_.back().second;
    }
    // One hash of the key finds it or files it: a load inserts every key of a file.
    const auto [it, added] = index_.try_emplace(std::string(key), entries_.size());
    if (!added) return entries_[it->second].second;
    // The index was given the size before this push, which is the position the new entry takes:
    // with 40 entries, the new key is filed under 40.
    entries_.emplace_back(std::string(key), Value());
    return entries_.back().second;
}

// The value is taken by copy or move before the key is looked up, so one read from this same map
// survives the entries being moved by the insert.
void ValueMap::set(std::string_view key, Value v) { (*this)[key] = std::move(v); }

bool ValueMap::erase(std::string_view key) {
    const std::ptrdiff_t i = position(key);
    if (i < 0) return false;
    // The test below adds one to get the size before the erase: going from 32 to 31 entries still
    // calls reindex(), which then empties the index.
    entries_.erase(entries_.begin() + i);
    // Rare enough (a few save keys at load) that a whole new index is fine.
    if (entries_.size() + 1 >= index_from) reindex();
    return true;
}

// Order does not count. Keys are unique, so with equal sizes it is enough to look up this map's
// keys in the other.
bool ValueMap::operator==(const ValueMap& o) const {
    if (size() != o.size()) return false;
    for (const auto& e : entries_) {
        const Value* other = o.find(e.first);
        if (!other || !(*other == e.second)) return false;
    }
    return true;
}

Value::Value(const Value& o) {
    switch (o.type()) {
        // The numbers 3 and 4 are positions in the variant, and type() casts the same position to
        // Type, so the enum and the variant must keep one order. Cloning the map or list copies
        // its nested values through this constructor too; copying the pointer would share them.
        case Type::map: v_ = std::make_shared<ValueMap>(*std::get<3>(o.v_)); break;
        case Type::list: v_ = std::make_shared<ValueList>(*std::get<4>(o.v_)); break;
        default: v_ = o.v_; break;
    }
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is complete before the old content goes, so assigning a value from inside its
        // own map, as in v = v.get("a"), works.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

double Value::num(double fallback) const {
    return is_number() ? std::get<double>(v_) : fallback;
}

const std::string& Value::text() const {
    static const std::string empty;
    return is_text() ? std::get<std::string>(v_) : empty;
}

std::string Value::text_or(std::string_view fallback) const {
    return is_text() ? std::get<std::string>(v_) : std::string(fallback);
}

ValueMap& Value::as_map() {
    if (!is_map()) v_ = std::make_shared<ValueMap>();
    return *std::get<3>(v_);
}

const ValueMap* Value::map_ptr() const { return is_map() ? std::get<3>(v_).get() : nullptr; }
ValueMap* Value::map_ptr() { return is_map() ? std::get<3>(v_).get() : nullptr; }

ValueList& Value::as_list() {
    if (!is_list()) v_ = std::make_shared<ValueList>();
    return *std::get<4>(v_);
}

const ValueList* Value::list_ptr() const { return is_list() ? std::get<4>(v_).get() : nullptr; }
ValueList* Value::list_ptr() { return is_list() ? std::get<4>(v_).get() : nullptr; }

// Reads without inserting, unlike operator[]. A missing key or a non-map gives none, so chained
// gets need no checks between them.
const Value& Value::get(std::string_view key) const {
    if (const ValueMap* m = map_ptr())
        if (const Value* v = m->find(key)) return *v;
    return none_value();
}

const Value& Value::at(std::size_t index) const {
    if (const ValueList* l = list_ptr())
        if (index < l->size()) return (*l)[index];
    return none_value();
}

std::size_t Value::size() const {
    if (const ValueMap* m = map_ptr()) return m->size();
    if (const ValueList* l = list_ptr()) return l->size();
    return 0;
}

bool Value::operator==(const Value& o) const {
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::none: return true;
        case Type::number: return std::get<double>(v_) == std::get<double>(o.v_);
        case Type::text: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
        case Type::map: return *std::get<3>(v_) == *std::get<3>(o.v_);
        case Type::list: return *std::get<4>(v_) == *std::get<4>(o.v_);
    }
    return false;
}

std::string Value::number_text(double n) {
    if (std::isnan(n)) return "nan";
    if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
    // Whole numbers below 1e15 print in full: 3.0 gives "3". 1e15 itself goes on to the loop and
    // gives "1e+15".
    if (n == std::floor(n) && std::fabs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", n);
        return buf;
    }
    // Shortest text that reads back as the same double.
    char buf[40];
    // 0.1 reads back at the first try and prints as "0.1", since %g drops trailing zeros; 1.0/3
    // needs 16 digits. Seventeen are enough for any finite double.
    for (int prec = 6; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, n);
        if (std::strtod(buf, nullptr) == n) break;
    }
    return buf;
}

std::string Value::to_display() const {
    switch (type()) {
        case Type::none: return "undefined";
        case Type::number: return number_text(num());
        case Type::text: return text();
        default: return json_write(*this);
    }
}

}  // namespace rt
