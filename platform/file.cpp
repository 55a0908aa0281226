/*
 * Reads and writes files through POSIX descriptors. An open stores the report name, then either
 * the descriptor in m_fd or the cause of failure in m_openError; read, write and length throw that
 * stored cause when there is no descriptor. System errors after the open go through fail, which
 * turns errno into a FileException. Written files should be ended with close(), because the
 * destructor drops a close error.
 */
#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

File::~File()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool File::openRead(const std::string& path)
{
    m_name = path;
    // O_NONBLOCK so that a FIFO without a writer cannot hang the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_openError = causeFromErrno(errno);
        return false;
    }
    struct stat info {};
    // Checked on the descriptor, not the path, so the file tested is the very one that gets read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_openError = FileCause::AccessDenied;
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    return true;
}

bool File::createNew(const std::string& path, std::string reportName)
{
    m_name = std::move(reportName);
    // O_EXCL makes the test for an existing name and the creation a single step. The umask trims
    // 0666, so 022 gives 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        m_openError = causeFromErrno(errno);
        return false;
    }
    m_fd = fd;
    return true;
}

void File::fail(int error) const
{
    throw FileException(causeFromErrno(error), m_name);
}

std::uint64_t File::length()
{
    if (m_fd < 0)
        throw FileException(m_openError, m_name);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        fail(errno);
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t File::read(void* buffer, std::size_t count)
{
    if (m_fd < 0)
        throw FileException(m_openError, m_name);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_fd, out + done, count - done);
        if (got < 0) {
            // A signal arrived before any byte moved, so `done` still holds and the same request
            // is repeated.
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void File::write(const void* data, std::size_t count)
{
    if (m_fd < 0)
        throw FileException(m_openError, m_name);
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(m_fd, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (put == 0)
            throw FileException(FileCause::DiskFull, m_name);
        done += static_cast<std::size_t>(put);
    }
}

void File::setPermissions(unsigned mode)
{
    // The mask drops file type bits, so 0100644 becomes 0644. Unlike the mode given at creation,
    // this one is not trimmed by the umask.
    if (::fchmod(m_fd, static_cast<mode_t>(mode & 07777)) != 0)
        fail(errno);
}

void File::sync()
{
    if (::fsync(m_fd) != 0)
        fail(errno);
}

void File::close()
{
    if (m_fd < 0)
        return;
    // Cleared before the close, so that a throw from here leaves nothing for the destructor to
    // close again.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

}  // namespace platform
