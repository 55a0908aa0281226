#include "errno_cause.h"

#include <cerrno>

namespace platform {

FileCause causeFromErrno(int error) noexcept
{
    switch (error) {
    case ENOENT: return FileCause::NotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    // A read-only file system, and a rename that would leave its file system: refusals, not
    // faults.
    case EROFS:
    case EXDEV: return FileCause::AccessDenied;
    // A file in use.
    case EBUSY:
    case ETXTBSY: return FileCause::SharingViolation;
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
