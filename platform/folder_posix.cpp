#include "folder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "absolute_path.h"
#include "errno_cause.h"
#include "path.h"

namespace platform {

namespace {

// The path the system gives the open folder: the one that was opened, not what its path names
// by now; without /proc (or past PATH_MAX), the path resolved, or else made absolute.
std::string openedPath(int fd, const std::string& path)
{
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char resolved[PATH_MAX];
    const ssize_t length = ::readlink(link, resolved, sizeof resolved);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof resolved && resolved[0] == '/')
        return std::string(resolved, static_cast<std::size_t>(length));
    if (char* canonical = ::realpath(path.c_str(), nullptr)) {
        std::string result(canonical);
        std::free(canonical);
        return result;
    }
    return absolutePath(path);
}

}  // namespace

std::string absolutePath(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    // Any length: past PATH_MAX the C library finds the current folder by walking up.
    char* current = ::getcwd(nullptr, 0);
    if (!current)
        return path;
    std::string absolute(current);
    std::free(current);
    if (absolute.back() != '/')
        absolute += '/';
    return absolute += path;
}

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
    if (m_handle != kNoHandle)
        ::close(static_cast<int>(m_handle));
    m_handle = fd;
    m_path = openedPath(fd, path);
    return true;
}

EntryKind Folder::entryKind(const std::string& name) const
{
    const int fd = static_cast<int>(m_handle);
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return EntryKind::Missing;
        throw FileException(causeFromErrno(errno), pathOf(name));
    }
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    if (!S_ISREG(info.st_mode))
        return EntryKind::Other;
    // Not a link, so following it in the access check looks at this very file.
    const bool writable = (info.st_mode & 0222) != 0 && ::faccessat(fd, name.c_str(), W_OK, 0) == 0;
    return writable ? EntryKind::RegularFile : EntryKind::ReadOnlyFile;
}

std::string Folder::pathOf(const std::string& name) const
{
    return joinPath(m_path, escapeName(name));
}

}  // namespace platform
