/*
 * Applies the common name rules before the platform's own, so platformUnsafeNameReason may count
 * on a non-empty name, as the Windows body's name.back() does.
 */
#include "entry_name.h"

namespace platform {

std::string_view unsafeNameReason(std::string_view name) noexcept
{
    if (name.empty())
        return "it is empty";
    if (name == "." || name == "..")
        return "it names a folder";
    if (name.find('/') != std::string_view::npos)
        return "it contains \"/\"";
    if (name.find('\0') != std::string_view::npos)
        return "it contains a NUL byte";
    return platformUnsafeNameReason(name);
}

}  // namespace platform
