// Whole numbers of the sprite and font manifests, read without the undefined conversions of
// json::get<int>(): anything but a whole number in range throws, and the caller reports the
// entry. Private to the manifest readers (they include nlohmann already).
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt::manifest {

// Far beyond any page, sprite or glyph size, and far from int's ends, so sums stay in range.
inline constexpr std::int64_t int_limit = std::int64_t{1} << 28;

inline std::int64_t whole(const nlohmann::json& v, std::int64_t lo = -int_limit, std::int64_t hi = int_limit) {
    double d = 0;
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) d = v.get<double>();
    else throw std::invalid_argument("not a number: " + v.dump());
    if (!(d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)))
        throw std::out_of_range("not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                ": " + v.dump());
    return static_cast<std::int64_t>(d);
}

inline int whole_int(const nlohmann::json& v) { return static_cast<int>(whole(v)); }

// An optional member; the fallback when it is absent.
inline int whole_int_or(const nlohmann::json& obj, const char* key, int fallback) {
    const auto it = obj.find(key);
    return it == obj.end() ? fallback : whole_int(*it);
}

}  // namespace rt::manifest
