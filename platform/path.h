#pragma once

#include <string>
#include <string_view>

// Paths as the user writes them: "/" separates everywhere, and on Windows "\" too.
namespace platform {

// The last component of `path`, as the file is stored under: after the last separator, and on
// Windows after a drive's ":" ("C:\web\index.htm" and "C:index.htm" -> "index.htm").
std::string_view baseName(std::string_view path) noexcept;

// `name` inside the folder `folder`, joined with the platform's own separator ("out/page.htm",
// on Windows "out\page.htm"); none is added after one that ends the folder already.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace platform
