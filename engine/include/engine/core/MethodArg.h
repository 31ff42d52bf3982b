#pragma once

#include <string>
#include <variant>

namespace engine {

// The optional argument of a click or animation-event binding.
using MethodArg = std::variant<std::monostate, int, float, std::string, bool>;

}  // namespace engine
