#include <windows.h>

#include "file_status.h"
#include "win32.h"

namespace platform {

FileStatus fileStatus(const std::string& path)
{
    // A path that is not UTF-8 names no file on Windows.
    std::wstring wide;
    if (!win32::widen(path, wide))
        return {FileKind::Missing, 0};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                             error == ERROR_INVALID_NAME;
        return {missing ? FileKind::Missing : FileKind::Other, 0};
    }
    // A device such as NUL reports neither attribute; only what is a file on a disk counts.
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return {FileKind::Other, 0};
    return {FileKind::RegularFile,
            std::uint64_t{data.nFileSizeHigh} << 32 | std::uint64_t{data.nFileSizeLow}};
}

}  // namespace platform
