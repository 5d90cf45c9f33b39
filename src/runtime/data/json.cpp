#include "runtime/data/json.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace rt {
namespace {

using ojson = nlohmann::ordered_json;

Value from_json(const ojson& j) {
    switch (j.type()) {
        case ojson::value_t::null: return Value();
        case ojson::value_t::boolean: return Value(j.get<bool>());
        case ojson::value_t::number_integer:
        case ojson::value_t::number_unsigned:
        case ojson::value_t::number_float: return Value(j.get<double>());
        case ojson::value_t::string: return Value(j.get<std::string>());
        case ojson::value_t::array: {
            ValueList l;
            l.reserve(j.size());
            for (const auto& e : j) l.push_back(from_json(e));
            return Value(std::move(l));
        }
        case ojson::value_t::object: {
            ValueMap m;
            for (auto it = j.begin(); it != j.end(); ++it) m.set(it.key(), from_json(it.value()));
            return Value(std::move(m));
        }
        default: return Value();
    }
}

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
            ojson o = ojson::object();
            for (const auto& [k, e] : *v.map_ptr()) o[k] = to_json(e);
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
    ojson j = ojson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        // Parse again with exceptions only to get a readable message with its position.
        try {
            r.error = ojson::parse(text.begin(), text.end()).is_discarded() ? "invalid JSON" : "";
        } catch (const ojson::exception& e) {  // parse errors and number overflows alike
            r.error = e.what();
        }
        return r;
    }
    r.value = from_json(j);
    return r;
}

std::string json_write(const Value& v, int indent) {
    return to_json(v).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace rt
