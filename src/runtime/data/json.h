// JSON text <-> Value. Objects become maps (key order kept), arrays lists, booleans 1/0,
// null none. Reading never throws: a bad text gives an error message and no value.
#pragma once

#include "runtime/data/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct JsonResult {
    std::optional<Value> value;
    std::string error;  // empty on success: what was wrong and where
    explicit operator bool() const { return value.has_value(); }
};

JsonResult json_read(std::string_view text);

// Compact form, or indented by `indent` spaces per level for logs.
std::string json_write(const Value& v, int indent = -1);

}  // namespace rt
