#include "replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "errno_cause.h"

namespace platform {

namespace {

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Not normalised: dropping ".." after a symbolic link could name another file.
    return error ? path : absolute.string();
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target) : m_target(absolutePath(target))
{
    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0) {
        const bool writable = (info.st_mode & 0222) != 0 && ::access(m_target.c_str(), W_OK) == 0;
        if (!S_ISREG(info.st_mode) || !writable)
            throw FileException(FileCause::AccessDenied, m_target);
        m_permissions = info.st_mode & 07777;
        m_keepPermissions = true;
    } else if (errno != ENOENT) {
        throw FileException(causeFromErrno(errno), m_target);
    }

    // A short hidden name beside the target, so the rename stays within one file system and
    // a target name near the length limit still leaves room; exclusive creation and the pid
    // keep two packers apart.
    const std::string stem =
        (std::filesystem::path(m_target).parent_path() / ".quorvane-").string() +
        std::to_string(::getpid());
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = stem + "-" + std::to_string(attempt) + ".tmp";
        if (m_file.createNew(m_temporary, m_target))
            break;
        if (!m_file.openFailedBecauseExists() || attempt == 99)
            m_file.throwOpenError();
    }
}

FileReplacement::FileReplacement(const Folder& folder, const std::string& name)
    : FileReplacement(folder.pathOf(name))
{
}

FileReplacement::~FileReplacement()
{
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void FileReplacement::writeSlow(const void* data, std::size_t count)
{
    const auto* in = static_cast<const unsigned char*>(data);
    while (count > 0) {
        if (m_buffered == m_buffer.size()) {
            m_file.write(m_buffer.data(), m_buffered);
            m_buffered = 0;
        }
        const std::size_t part = std::min(count, m_buffer.size() - m_buffered);
        std::memcpy(m_buffer.data() + m_buffered, in, part);
        m_buffered += part;
        in += part;
        count -= part;
    }
}

void FileReplacement::flushToDevice()
{
    m_file.write(m_buffer.data(), m_buffered);
    m_buffered = 0;
    if (m_keepPermissions &&
        ::fchmod(static_cast<int>(m_file.m_handle), static_cast<mode_t>(m_permissions)) != 0)
        throw FileException(causeFromErrno(errno), m_file.name());
    m_file.sync();
    m_file.close();
}

void FileReplacement::commit()
{
    flushToDevice();
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw FileException(causeFromErrno(errno), m_target);
    m_temporary.clear();
}

bool FileReplacement::commitIfAbsent()
{
    flushToDevice();
    int result =
        ::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // A file system without the no-replace rename: check, then rename, as well as it goes.
        struct stat info {};
        if (::lstat(m_target.c_str(), &info) == 0)
            return false;
        result = ::rename(m_temporary.c_str(), m_target.c_str());
    }
    if (result != 0) {
        if (errno == EEXIST)
            return false;
        throw FileException(causeFromErrno(errno), m_target);
    }
    m_temporary.clear();
    return true;
}

}  // namespace platform
