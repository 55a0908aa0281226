#include <windows.h>

#include "folder.h"
#include "path.h"
#include "win32.h"

namespace platform {

namespace {

// GetFinalPathNameByHandleW's answer without its "\\?\" prefix, as the user writes paths.
std::string withoutLongPrefix(std::wstring path)
{
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path.replace(0, 8, L"\\\\");
    else if (path.starts_with(L"\\\\?\\"))
        path.erase(0, 4);
    return win32::narrow(path);
}

}  // namespace

Folder::~Folder()
{
    if (m_handle != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool Folder::open(const std::string& path)
{
    std::wstring wide;
    if (!win32::widen(path, wide))
        throw FileException(FileCause::InvalidPath, path);
    // Held without FILE_SHARE_DELETE: while it is open, nobody renames or removes the folder
    // or a folder above it, so the path keeps naming the folder the user meant.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw FileException(win32::lastCause(), path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        const FileCause cause = win32::lastCause();
        ::CloseHandle(handle);
        throw FileException(cause, path);
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(handle);
        return false;
    }
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle, resolved.data(), static_cast<DWORD>(resolved.size()), VOLUME_NAME_DOS);
        if (length == 0) {
            const FileCause cause = win32::lastCause();
            ::CloseHandle(handle);
            throw FileException(cause, path);
        }
        const bool fits = length < resolved.size();
        resolved.resize(length);
        if (fits)
            break;
    }
    if (m_handle != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    m_path = withoutLongPrefix(std::move(resolved));
    return true;
}

EntryKind Folder::entryKind(const std::string& name) const
{
    std::wstring wide;
    if (!win32::widen(joinPath(m_path, name), wide))
        throw FileException(FileCause::InvalidPath, pathOf(name));
    // The attributes of the name itself: a reparse point (a symbolic link, a junction) is not
    // followed.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return EntryKind::Missing;
        throw FileException(win32::lastCause(), pathOf(name));
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return EntryKind::Other;
    return attributes & FILE_ATTRIBUTE_READONLY ? EntryKind::ReadOnlyFile : EntryKind::RegularFile;
}

std::string Folder::pathOf(const std::string& name) const
{
    return joinPath(m_path, escapeName(name));
}

}  // namespace platform
