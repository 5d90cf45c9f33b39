// Numbers read from text cells and data files.
#pragma once

#include <optional>
#include <string_view>

namespace rt {

// A decimal number, optionally signed, with an optional fraction and exponent, and blanks
// around it ("12", "-3.5", ".5", "1e3", " 7 "). Not: "", "abc", "1x", hex, "nan", "inf".
std::optional<double> parse_number(std::string_view text);
inline bool is_number(std::string_view text) { return parse_number(text).has_value(); }
// The game's rule for table cells: a text that is not a number reads as -1.
inline double number_from_text(std::string_view text, double not_a_number = -1) {
    return parse_number(text).value_or(not_a_number);
}

}  // namespace rt
