/*
 * Translates between the program's UTF-8 strings and error causes and the system's UTF-16 and
 * error codes. Each conversion calls the system twice, first for the length and then to fill a
 * string of that size. widen refuses malformed input, so a bad path is reported instead of naming
 * another file, while widenText and narrow convert what they can.
 */
#include "win32.h"

#include <windows.h>

namespace platform::win32 {

bool widen(std::string_view utf8, std::wstring& wide)
{
    wide.clear();
    if (utf8.empty())
        return true;
    // Callers pass the result on as a C string, which a NUL would cut short: "a", NUL, "b" would
    // name the file "a".
    if (utf8.find('\0') != std::string_view::npos)
        return false;
    const int size = static_cast<int>(utf8.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    // Empty input has already returned, so zero can only mean failure, such as malformed UTF-8.
    if (length <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(length));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(),
                                 length) == length;
}

std::wstring widenText(std::string_view utf8)
{
    const int size = static_cast<int>(utf8.size());
    // Without MB_ERR_INVALID_CHARS malformed bytes do not fail the call. Empty text gives length 0
    // and so an empty string.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // The explicit size keeps a terminator out of the count: the single unit U+00E9 gives length
    // 2.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

FileCause causeFromError(unsigned long error) noexcept
{
    switch (error) {
    // Only a missing last component counts as not found; a missing folder on the way is
    // ERROR_PATH_NOT_FOUND, an invalid path below.
    case ERROR_FILE_NOT_FOUND: return FileCause::NotFound;
    // The names Windows cannot hold, as ENAMETOOLONG and EINVAL are on POSIX.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY: return FileCause::InvalidPath;
    case ERROR_TOO_MANY_OPEN_FILES: return FileCause::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FileCause::AccessDenied;
    case ERROR_INVALID_HANDLE: return FileCause::InvalidHandle;
    case ERROR_CURRENT_DIRECTORY: return FileCause::RemoveCurrentDirectory;
    case ERROR_CANNOT_MAKE: return FileCause::DirectoryFull;
    case ERROR_NEGATIVE_SEEK: return FileCause::SeekFailed;
    case ERROR_SHARING_VIOLATION: return FileCause::SharingViolation;
    case ERROR_LOCK_VIOLATION: return FileCause::LockingViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileCause::DiskFull;
    case ERROR_HANDLE_EOF: return FileCause::PastEnd;
    case ERROR_CRC:
    case ERROR_IO_DEVICE: return FileCause::HardwareIo;
    default: return FileCause::Unknown;
    }
}

FileCause lastCause() noexcept
{
    // Call this directly after the failed call, since another system call may overwrite the
    // thread's last error.
    return causeFromError(::GetLastError());
}

}  // namespace platform::win32
