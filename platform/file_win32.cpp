#include <windows.h>

#include <algorithm>
#include <utility>

#include "file.h"
#include "win32.h"

namespace platform {

namespace {

HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxTransfer = 1u << 30;

}  // namespace

File::~File()
{
    if (m_fd != -1)
        ::CloseHandle(handleOf(m_fd));
}

bool File::openRead(const std::string& path)
{
    m_name = path;
    std::wstring wide;
    if (!win32::widen(path, wide)) {
        m_openError = FileCause::InvalidPath;
        return false;
    }
    // Share mode 0: no other program may write, or even read, the file while it is packed.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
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
    m_fd = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool File::createNew(const std::string& path, std::string reportName)
{
    m_name = std::move(reportName);
    std::wstring wide;
    if (!win32::widen(path, wide)) {
        m_openError = FileCause::InvalidPath;
        return false;
    }
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_openError = win32::lastCause();
        return false;
    }
    m_fd = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

void File::fail(int error) const
{
    throw FileException(win32::causeFromError(static_cast<DWORD>(error)), m_name);
}

std::uint64_t File::length()
{
    if (m_fd == -1)
        throw FileException(m_openError, m_name);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(m_fd), &size))
        fail(static_cast<int>(::GetLastError()));
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::read(void* buffer, std::size_t count)
{
    if (m_fd == -1)
        throw FileException(m_openError, m_name);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const auto part = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        if (!::ReadFile(handleOf(m_fd), out + done, part, &got, nullptr))
            fail(static_cast<int>(::GetLastError()));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void File::write(const void* data, std::size_t count)
{
    if (m_fd == -1)
        throw FileException(m_openError, m_name);
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        DWORD put = 0;
        const auto part = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        if (!::WriteFile(handleOf(m_fd), in + done, part, &put, nullptr))
            fail(static_cast<int>(::GetLastError()));
        if (put == 0)
            throw FileException(FileCause::DiskFull, m_name);
        done += put;
    }
}

void File::setPermissions(unsigned)
{
    // Windows has no permission bits; the replacement keeps the old file's attributes.
}

void File::sync()
{
    if (!::FlushFileBuffers(handleOf(m_fd)))
        fail(static_cast<int>(::GetLastError()));
}

void File::close()
{
    if (m_fd == -1)
        return;
    const HANDLE handle = handleOf(std::exchange(m_fd, -1));
    if (!::CloseHandle(handle))
        fail(static_cast<int>(::GetLastError()));
}

}  // namespace platform
