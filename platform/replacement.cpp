/*
 * Writes new contents to a temporary file beside the target and renames it over the target on
 * commit. The constructor checks the target and creates the temporary, write collects bytes in a
 * buffer that flush empties into the file, and commit finishes the swap. An object destroyed
 * before that removes its temporary, and the target stays as it was.
 */
#include "replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target) : m_target(absolutePath(target))
{
    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0) {
        // Root passes access even on a 0444 file, so the write bits are tested too.
        const bool writable = (info.st_mode & 0222) != 0 && ::access(m_target.c_str(), W_OK) == 0;
        if (!S_ISREG(info.st_mode) || !writable)
            throw FileException(FileCause::AccessDenied, m_target);
        m_mode = info.st_mode & 07777;
        m_keepMode = true;
    } else if (errno != ENOENT) {
        throw FileException(causeFromErrno(errno), m_target);
    }

    const std::filesystem::path targetPath(m_target);
    // In the target's own folder, since rename cannot cross file systems. For "/out/a.bin" and pid
    // 42 the first name is "/out/.a.bin.42-0.tmp".
    const std::string stem =
        (targetPath.parent_path() / ("." + targetPath.filename().string() + ".")).string();
    // Exclusive creation under a name of our own; the pid keeps two packers apart.
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = stem + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        if (m_file.createNew(m_temporary, m_target))
            break;
        // Only a name already taken is worth another try, up to 100 names in all.
        if (errno != EEXIST || attempt == 99)
            throw FileException(m_file.openError(), m_target);
    }
}

FileReplacement::~FileReplacement()
{
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void FileReplacement::write(const void* data, std::size_t count)
{
    const auto* in = static_cast<const unsigned char*>(data);
    if (count == 1 && m_buffered < m_buffer.size()) {
        m_buffer[m_buffered++] = *in;
        return;
    }
    while (count > 0) {
        // A full buffer is flushed only when more bytes come. With room for 10, a write of 25
        // copies 10, flushes, then copies 15.
        if (m_buffered == m_buffer.size())
            flush();
        const std::size_t part = std::min(count, m_buffer.size() - m_buffered);
        std::memcpy(m_buffer.data() + m_buffered, in, part);
        m_buffered += part;
        in += part;
        count -= part;
    }
}

void FileReplacement::flush()
{
    m_file.write(m_buffer.data(), m_buffered);
    m_buffered = 0;
}

void FileReplacement::commit()
{
    flush();
    if (m_keepMode)
        m_file.setPermissions(m_mode);
    // Contents reach the device before the rename, or a crash could leave the target's name on
    // incomplete data.
    m_file.sync();
    m_file.close();
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw FileException(causeFromErrno(errno), m_target);
    // The temporary's name is gone now, and an empty one tells the destructor to remove nothing.
    m_temporary.clear();

    // Make the rename itself durable; the new contents are in place whatever this says.
    const std::string folder = std::filesystem::path(m_target).parent_path().string();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace platform
