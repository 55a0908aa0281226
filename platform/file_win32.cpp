/*
 * Implements File and the flush of standard output on Win32 handles. Paths are widened to UTF-16
 * before an open, and one that cannot be widened fails as InvalidPath without reaching the system.
 * An open leaves either a handle in m_handle or a cause in m_openError, which length, read and
 * write throw when nothing is open. Later failures are thrown by failLast from the system's last
 * error.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "file.h"
#include "win32.h"

namespace platform {

namespace {

// File keeps its handle as an integer so that the class needs no Windows header; this and the
// casts in the opens convert between the two.
HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxTransfer = 1u << 30;

// Takes no error code, so call it directly after the failed call, before another system call can
// replace the last error.
[[noreturn]] void failLast(const std::string& name)
{
    throw FileException(win32::lastCause(), name);
}

}  // namespace

File::~File()
{
    if (isOpen())
        ::CloseHandle(handleOf(m_handle));
}

bool File::openRead(const std::string& path)
{
    m_name = path;
    m_openFoundExisting = false;
    std::wstring wide;
    if (!win32::widen(path, wide)) {
        m_openError = FileCause::InvalidPath;
        return false;
    }
    // Share mode 0: no other program may write, or even read, the file while it is packed.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Taken before any other call can change the last error.
        m_openError = win32::lastCause();
        return false;
    }
    // Only a file on a disk: a device (CON, NUL, COM1) or a pipe is refused, as a folder is
    // (CreateFileW refuses those by itself).
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        m_openError = FileCause::AccessDenied;
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool File::createNew(const std::string& path, std::string reportName)
{
    m_name = std::move(reportName);
    m_openFoundExisting = false;
    std::wstring wide;
    if (!win32::widen(path, wide)) {
        m_openError = FileCause::InvalidPath;
        return false;
    }
    // CREATE_NEW fails if the name is taken, so an existing file is never overwritten. Share mode
    // 0 keeps other programs from opening the new file until it is closed.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Saved once, because both the cause and the exists flag depend on it.
        const DWORD error = ::GetLastError();
        m_openError = win32::causeFromError(error);
        m_openFoundExisting = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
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
    // Asked afresh on each call. For a file opened for reading the answer stays that of the open,
    // since share mode 0 shuts out other writers.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(m_handle), &size))
        failLast(m_name);
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::read(void* buffer, std::size_t count)
{
    if (!isOpen())
        throwOpenError();
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        // At most 1 GiB per call, so the cast to DWORD cannot cut the count: 2.5 GiB goes as 1, 1
        // and 0.5 GiB.
        const auto part = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        if (!::ReadFile(handleOf(m_handle), out + done, part, &got, nullptr))
            failLast(m_name);
        // Success with no bytes is how ReadFile reports the end of a disk file.
        if (got == 0)
            break;
        done += got;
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
        DWORD put = 0;
        const auto part = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        if (!::WriteFile(handleOf(m_handle), in + done, part, &put, nullptr))
            failLast(m_name);
        if (put == 0)
            throw FileException(FileCause::DiskFull, m_name);
        done += put;
    }
}

void File::sync()
{
    // FlushFileBuffers needs write access, so this suits a file from createNew, not one from
    // openRead.
    if (!::FlushFileBuffers(handleOf(m_handle)))
        failLast(m_name);
}

void File::close()
{
    if (!isOpen())
        return;
    // The member is emptied first, so a throw below cannot lead the destructor to close the handle
    // twice.
    const HANDLE handle = handleOf(std::exchange(m_handle, kNoHandle));
    if (!::CloseHandle(handle))
        failLast(m_name);
}

void flushStandardOutput()
{
    // The C runtime keeps the system's error of its last failed call.
    _doserrno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Zero means the stream's error flag was set by an earlier call whose code is gone; that
        // is reported as Unknown.
        const unsigned long error = _doserrno;
        throw FileException(error ? win32::causeFromError(error) : FileCause::Unknown,
                            "standard output");
    }
}

}  // namespace platform
