#pragma once

#include <string_view>

namespace res {

// The string with `id` from the string table; empty when there is none.
std::string_view loadString(int id) noexcept;

}  // namespace res
