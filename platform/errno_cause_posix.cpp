#include "errno_cause.h"

#include <cerrno>

namespace platform {

FileCause causeFromErrno(int error) noexcept
{
    switch (error) {
    case ENOENT: return FileCause::NotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return FileCause::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileCause::DiskFull;
    case EMFILE:
    case ENFILE: return FileCause::TooManyOpenFiles;
    case EIO: return FileCause::HardwareIo;
    // ENOTDIR: a path that runs through something that is not a folder.
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return FileCause::InvalidPath;
    default: return FileCause::Unknown;
    }
}

}  // namespace platform
