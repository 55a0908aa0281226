#include "entry_name.h"

namespace platform {

// A POSIX file system reads every other name as a new file in the folder.
std::string_view platformUnsafeNameReason(std::string_view) noexcept
{
    return {};
}

}  // namespace platform
