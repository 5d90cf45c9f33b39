/*
 * Turns text into a double in two passes: a hand-written scan checks the shape first, then
 * std::from_chars converts it, and a refusal at either stage gives nullopt.
 */
#include "runtime/data/text_number.h"

#include <charconv>
#include <cmath>

namespace rt {
namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<double> parse_number(std::string_view t) {
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    // from_chars accepts a leading minus but not a leading plus, so the plus is dropped here.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    // from_chars also takes "inf", "nan" and hex with a flag; check the shape ourselves.
    std::size_t i = (t[0] == '-') ? 1 : 0;
    bool digits = false;
    while (i < t.size() && digit(t[i])) ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i])) ++i, digits = true;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "-" and "." do not.
    if (!digits) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        bool exp_digits = false;
        while (i < t.size() && digit(t[i])) ++i, exp_digits = true;
        if (!exp_digits) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ptr != t.data() + t.size()) return std::nullopt;
    // "1e999" has a valid shape but does not fit a double, so it is refused here and not read as
    // infinity.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace rt
