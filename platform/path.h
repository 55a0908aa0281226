#pragma once

#include <string_view>

namespace platform {

// The last component of `path`, as the file is stored under: after the last "/", and on
// Windows also after the last "\" or a drive's ":" ("C:\web\index.htm" -> "index.htm").
std::string_view baseName(std::string_view path) noexcept;

}  // namespace platform
