#include "folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "errno_cause.h"

namespace platform {

Folder::~Folder()
{
    if (m_handle != kNoHandle)
        ::close(static_cast<int>(m_handle));
}

bool Folder::open(const std::string& path)
{
    // O_PATH: a folder the user may enter and write but not list is still a folder to fill.
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        throw FileException(causeFromErrno(errno), path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileException(causeFromErrno(error), path);
    }
    if (!S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::error_code error;
    // Resolved once, so that every name is joined to the folder the user meant.
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) {
        ::close(fd);
        throw FileException(causeFromErrno(error.value()), path);
    }
    if (m_handle != kNoHandle)
        ::close(static_cast<int>(m_handle));
    m_handle = fd;
    m_path = resolved.string();
    return true;
}

EntryKind Folder::entryKind(const std::string& name) const
{
    struct stat info {};
    if (::fstatat(static_cast<int>(m_handle), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return EntryKind::Missing;
        throw FileException(causeFromErrno(errno), pathOf(name));
    }
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    return S_ISREG(info.st_mode) ? EntryKind::RegularFile : EntryKind::Other;
}

std::string Folder::pathOf(const std::string& name) const
{
    return (std::filesystem::path(m_path) / name).string();
}

}  // namespace platform
