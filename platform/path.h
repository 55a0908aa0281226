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

// `path` with the platform's own separator between its parts: on Windows every "/" made "\",
// elsewhere `path` as it is.
std::string nativePath(std::string path);

// Whether `c` separates the parts of a path here.
bool isSeparator(char c) noexcept;

// Whether `path` is taken from the current folder: it starts with no separator, and on Windows
// with no drive either ("C:\web", "C:web" and "\web" are not relative there).
bool isRelative(std::string_view path) noexcept;

// The part of `path` after `folder` when `path` lies inside it ("/web/img/a.gif" in "/web" ->
// "img/a.gif"), else empty. On Windows "/" and "\" match each other and letters match in either
// case, as the file system takes them.
std::string_view pathInside(std::string_view path, std::string_view folder) noexcept;

}  // namespace platform
