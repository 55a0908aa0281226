#include "path.h"

namespace platform {

std::string_view baseName(std::string_view path) noexcept
{
#ifdef _WIN32
    // A drive's colon ends the prefix only at index 1 ("C:page.htm"); elsewhere it is part of
    // a name that the file layer will refuse.
    std::size_t start = path.find_last_of("/\\");
    if (start == std::string_view::npos && path.size() >= 2 && path[1] == ':')
        start = 1;
#else
    const std::size_t start = path.rfind('/');
#endif
    return start == std::string_view::npos ? path : path.substr(start + 1);
}

}  // namespace platform
