#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What stands at a path, looked at without opening it; links are followed.
enum class FileKind { Missing, RegularFile, Other };

struct FileStatus {
    FileKind kind = FileKind::Missing;
    std::uint64_t size = 0;  // a regular file's length; 0 for anything else
};

// What stands at `path` now. Nothing there, or a folder on the way that is missing, is Missing;
// whatever cannot be looked at, or is not a regular file (a folder, a device), is Other.
FileStatus fileStatus(const std::string& path);

}  // namespace platform
