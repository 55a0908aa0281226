#pragma once

#include <string_view>

namespace platform {

// Why `name` may not be used as the name of a file created in a folder: empty when it may.
// Refused everywhere are the empty name, "." and "..", and names holding "/" or a NUL byte;
// each platform refuses besides what its file system reads as anything other than a new file
// directly inside that folder.
std::string_view unsafeNameReason(std::string_view name) noexcept;

// What the platform refuses besides, for a name the common rules let through.
std::string_view platformUnsafeNameReason(std::string_view name) noexcept;

}  // namespace platform
