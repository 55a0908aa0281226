/*
 * Makes the reports with fixed texts from the string table, and derives the program's name from
 * its path.
 */
#include "window/report.h"

#include "platform/path.h"
#include "res/resource.h"
#include "res/strings.h"

namespace window {

Report outOfMemoryReport() noexcept
{
    return {res::loadString(res::IDS_OUT_OF_MEMORY), Icon::Exclamation, Modality::System};
}

Report helpReport() noexcept
{
    return messageReport(res::loadString(res::IDS_HELP_FAILED));
}

std::string applicationNameFromPath(std::string_view path)
{
    std::string_view name = platform::baseName(path);
    const std::size_t dot = name.rfind('.');
    // A dot in front is no extension: ".packer" stays whole, while "a.b.exe" gives "a.b".
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace window
