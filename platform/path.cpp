#include "path.h"

namespace platform {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
constexpr char kSeparator = '\\';

// "C:" without a separator is the current folder of drive C.
bool endsWithDrive(std::string_view path)
{
    return path.size() == 2 && path[1] == ':';
}
#else
constexpr std::string_view kSeparators = "/";
constexpr char kSeparator = '/';

bool endsWithDrive(std::string_view)
{
    return false;
}
#endif

}  // namespace

std::string_view baseName(std::string_view path) noexcept
{
    std::size_t start = path.find_last_of(kSeparators);
    if (start == std::string_view::npos && path.size() >= 2 && endsWithDrive(path.substr(0, 2)))
        start = 1;
    return start == std::string_view::npos ? path : path.substr(start + 1);
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && kSeparators.find(path.back()) == std::string_view::npos &&
        !endsWithDrive(path))
        path += kSeparator;
    return path += name;
}

}  // namespace platform
