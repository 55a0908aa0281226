/*
 * Sorts a path into missing, regular file or other with one stat call; a failure such as EACCES
 * counts as Other, not Missing.
 */
#include "file_status.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

FileStatus fileStatus(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other, 0};
    if (!S_ISREG(info.st_mode))
        return {FileKind::Other, 0};
    return {FileKind::RegularFile, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace platform
