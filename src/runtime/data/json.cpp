#include "runtime/data/json.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace rt {
namespace {

using ojson = nlohmann::ordered_json;

// Builds the Value straight from the parser's events: the parser's own ordered object
// searches its keys on every insert, which made a file of many keys quadratic to read.
class ValueBuilder : public nlohmann::json_sax<ojson> {
public:
    Value result;
    std::string error;

    bool null() override { return put(Value()); }
    bool boolean(bool b) override { return put(Value(b)); }
    bool number_integer(number_integer_t n) override { return put(Value(static_cast<double>(n))); }
    bool number_unsigned(number_unsigned_t n) override { return put(Value(static_cast<double>(n))); }
    bool number_float(number_float_t n, const string_t&) override { return put(Value(n)); }
    bool string(string_t& s) override { return put(Value(std::move(s))); }
    bool binary(binary_t&) override { return put(Value()); }
    bool start_object(std::size_t) override { return open(Value::map()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::list()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();  // parse errors and number overflows alike, with their position
        return false;
    }

private:
    // The open containers, innermost last; a value goes into the innermost one.
    std::vector<Value*> stack_;
    std::string key_;

    Value* slot() {
        if (stack_.empty()) return &result;
        Value& top = *stack_.back();
        // A repeated key keeps its first place and takes the last value, as JSON readers do.
        if (ValueMap* m = top.map_ptr()) return &(*m)[key_];
        ValueList& l = *top.list_ptr();
        l.emplace_back();
        return &l.back();
    }
    bool put(Value v) {
        *slot() = std::move(v);
        return true;
    }
    bool open(Value empty) {
        Value* s = slot();
        *s = std::move(empty);
        stack_.push_back(s);
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
};

ojson to_json(const Value& v) {
    switch (v.type()) {
        case Value::Type::none: return nullptr;
        case Value::Type::number: {
            double n = v.num();
            if (!std::isfinite(n)) return nullptr;  // JSON has no infinities
            if (n == std::floor(n) && std::fabs(n) < 9.0e15) return static_cast<long long>(n);
            return n;
        }
        case Value::Type::text: return v.text();
        case Value::Type::list: {
            ojson a = ojson::array();
            for (const auto& e : *v.list_ptr()) a.push_back(to_json(e));
            return a;
        }
        case Value::Type::map: {
            // Appended, not looked up: a map's keys are unique already, and the ordered
            // object's own insert searches every key before it.
            ojson o = ojson::object();
            auto& entries = o.get_ref<ojson::object_t&>();
            entries.reserve(v.map_ptr()->size());
            for (const auto& [k, e] : *v.map_ptr()) entries.emplace_back(k, to_json(e));
            return o;
        }
    }
    return nullptr;
}

// Nesting deeper than any of our files is refused before parsing: converting it would
// recurse once per level.
constexpr int max_depth = 256;

bool too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

JsonResult json_read(std::string_view text) {
    JsonResult r;
    if (too_deep(text)) {
        r.error = "nesting deeper than " + std::to_string(max_depth) + " levels";
        return r;
    }
    ValueBuilder b;
    if (!ojson::sax_parse(text.begin(), text.end(), &b)) {
        r.error = b.error.empty() ? "invalid JSON" : b.error;
        return r;
    }
    r.value = std::move(b.result);
    return r;
}

std::string json_write(const Value& v, int indent) {
    return to_json(v).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace rt
