/*
 * Implements File and the flush of standard output on POSIX descriptors. An open leaves either a
 * descriptor in m_handle or a cause in m_openError, which length, read and write throw through
 * throwOpenError when nothing is open. Later system errors reach the caller through the local
 * fail, which maps errno to a cause. A file opened for reading also keeps the length seen at its
 * open until close() forgets it.
 */
#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "errno_cause.h"

namespace platform {

namespace {

int descriptor(std::intptr_t handle) noexcept
{
    return static_cast<int>(handle);
}

[[noreturn]] void fail(int error, const std::string& name)
{
    throw FileException(causeFromErrno(error), name);
}

}  // namespace

File::~File()
{
    if (isOpen())
        ::close(descriptor(m_handle));
}

bool File::openRead(const std::string& path)
{
    m_name = path;
    // Results of an earlier open are dropped first, so a failure below cannot leave a stale length
    // or flag behind.
    m_openFoundExisting = false;
    m_length.reset();
    // O_NONBLOCK so that a FIFO without a writer cannot hang the open; it is refused below,
    // and a regular file reads as it would without.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_openError = causeFromErrno(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_openError = FileCause::AccessDenied;
        ::close(fd);
        return false;
    }
    m_handle = fd;
    m_length = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool File::createNew(const std::string& path, std::string reportName)
{
    m_name = std::move(reportName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        // Copied once, so that the cause and the exists flag are judged from the same value
        // whatever the calls between do to errno.
        const int error = errno;
        m_openError = causeFromErrno(error);
        m_openFoundExisting = error == EEXIST;
        return false;
    }
    m_openFoundExisting = false;
    m_handle = fd;
    return true;
}

void File::throwOpenError() const
{
    throw FileException(m_openError, m_name);
}

std::uint64_t File::length()
{
    if (!isOpen())
        throwOpenError();
    // Set by openRead alone. A file from createNew is asked for its current size instead, which
    // grows as it is written.
    if (m_length)
        return *m_length;
    struct stat info {};
    if (::fstat(descriptor(m_handle), &info) != 0)
        fail(errno, m_name);
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t File::read(void* buffer, std::size_t count)
{
    if (!isOpen())
        throwOpenError();
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptor(m_handle), out + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, m_name);
        }
        // End of file: asking a 4-byte file for 10 bytes returns 4, and the next call returns 0.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void File::write(const void* data, std::size_t count)
{
    if (!isOpen())
        throwOpenError();
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(descriptor(m_handle), in + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, m_name);
        }
        // Without this, a write that stores nothing would repeat for ever.
        if (put == 0)
            throw FileException(FileCause::DiskFull, m_name);
        done += static_cast<std::size_t>(put);
    }
}

void File::sync()
{
    // There is no isOpen check here: with nothing open, fsync fails with EBADF, which is reported
    // as Unknown.
    if (::fsync(descriptor(m_handle)) != 0)
        fail(errno, m_name);
}

void File::close()
{
    if (!isOpen())
        return;
    m_length.reset();
    const int fd = descriptor(std::exchange(m_handle, kNoHandle));
    // An interrupted close is not repeated: on Linux the descriptor is already released, and its
    // number may by then belong to another file.
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno, m_name);
}

void flushStandardOutput()
{
    // The stream's error flag may stem from an earlier write while this flush succeeds. Clearing
    // errno first makes that case Unknown instead of blaming an unrelated old error.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        throw FileException(error ? causeFromErrno(error) : FileCause::Unknown, "standard output");
    }
}

}  // namespace platform
