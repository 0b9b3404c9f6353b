// The one argument a method called by name may take: none, bool, int, float or text.
#pragma once

#include <string>
#include <variant>

namespace platform {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

// "true", "3", "0.5", "text" or "" (none), for messages and logs.
std::string ValueToString(const Value& v);

}  // namespace platform
