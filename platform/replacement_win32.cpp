#include <windows.h>

#include <algorithm>
#include <cstring>

#include "path.h"
#include "replacement.h"
#include "win32.h"

namespace platform {

namespace {

std::wstring wideOrThrow(const std::string& path)
{
    std::wstring wide;
    if (!win32::widen(path, wide))
        throw FileException(FileCause::InvalidPath, path);
    return wide;
}

// The absolute path the reports show, in Windows' own form (drive, backslashes).
std::string absolutePath(const std::string& path)
{
    const std::wstring wide = wideOrThrow(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return path;
        if (length < full.size()) {
            full.resize(length);
            return win32::narrow(full);
        }
        full.resize(length);
    }
}

// The path the system takes for the absolute `path`, with room for a temporary's name beside
// it: past MAX_PATH only in the "\\?\" form, which takes an absolute path as it stands.
std::string systemPath(const std::string& path)
{
    if (path.size() + 32 < MAX_PATH || path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\"))
        return path;
    if (path.starts_with("\\\\"))
        return "\\\\?\\UNC\\" + path.substr(2);
    return "\\\\?\\" + path;
}

// A move onto a file that another program holds open fails as access denied; an open that
// asks for no more than the right to delete tells that apart as the sharing violation it is.
DWORD heldOpenOrDenied(const std::wstring& target)
{
    const HANDLE probe = ::CreateFileW(target.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return ERROR_ACCESS_DENIED;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION
                                                       : ERROR_ACCESS_DENIED;
}

// Virus scanners and indexers open a new file for a moment after it is closed; a move that
// meets them is tried again for about a second before the refusal is reported. Returns the
// error of the last try, or ERROR_SUCCESS.
DWORD moveFile(const std::wstring& from, const std::wstring& to, DWORD flags)
{
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH))
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            return error;
        if (attempt == 20)
            return error == ERROR_ACCESS_DENIED ? heldOpenOrDenied(to) : error;
        ::Sleep(50);
    }
}

// The attributes a replaced file keeps; read-only never gets this far.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

FileReplacement::FileReplacement(const std::string& target) : m_target(absolutePath(target))
{
    m_name = systemPath(m_target);
    createTemporary();
}

FileReplacement::FileReplacement(StandardOutput) : m_target("standard output")
{
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, ::GetStdHandle(STD_OUTPUT_HANDLE), process, &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        throw FileException(win32::lastCause(), m_target);
    m_file.m_name = m_target;
    m_file.m_handle = reinterpret_cast<std::intptr_t>(copy);
    m_straight = true;
}

// Reports name the file as the folder shows it (an image's names escaped); the file itself
// is the raw name in the folder.
FileReplacement::FileReplacement(const Folder& folder, const std::string& name)
    : m_target(folder.pathOf(name)), m_name(systemPath(joinPath(folder.m_path, name)))
{
    createTemporary();
}

// With no folder handle of its own, m_name is the target's whole path.
void FileReplacement::createTemporary()
{
    const std::wstring wideTarget = wideOrThrow(m_name);
    // \\.\ is the device namespace (CON, NUL, COM1, a named pipe as an output): not a file to
    // replace, but one that takes the contents as they come.
    if (wideTarget.rfind(L"\\\\.\\", 0) == 0) {
        const HANDLE device =
            ::CreateFileW(wideTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE)
            throw FileException(win32::lastCause(), m_target);
        m_file.m_name = m_target;
        m_file.m_handle = reinterpret_cast<std::intptr_t>(device);
        const DWORD type = ::GetFileType(device);
        if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE)
            throw FileException(FileCause::AccessDenied, m_target);
        m_straight = true;
        return;
    }
    const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            throw FileException(FileCause::AccessDenied, m_target);
        m_permissions = attributes & kKeptAttributes;
        m_keepPermissions = true;
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        throw FileException(win32::lastCause(), m_target);
    }

    const std::size_t slash = m_name.find_last_of('\\');
    const std::string stem =
        m_name.substr(0, slash + 1) + ".quorvane-" + std::to_string(::GetCurrentProcessId());
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = stem + "-" + std::to_string(attempt) + ".tmp";
        if (m_file.createNew(m_temporary, m_target))
            break;
        if (!m_file.openFailedBecauseExists() || attempt == 99) {
            m_temporary.clear();
            m_file.throwOpenError();
        }
    }
    // Attributes are not share-checked, so this works while the file is held without sharing.
    ::SetFileAttributesW(wideOrThrow(m_temporary).c_str(), FILE_ATTRIBUTE_HIDDEN);
}

FileReplacement::~FileReplacement()
{
    if (m_temporary.empty())
        return;
    // Held without sharing, the file can only be deleted once it is closed.
    try {
        m_file.close();
    } catch (const FileException&) {
    }
    std::wstring wide;
    if (win32::widen(m_temporary, wide))
        ::DeleteFileW(wide.c_str());
}

void FileReplacement::reserve(std::uint64_t size)
{
    if (m_straight)
        return;
    // Room allocated, the size unchanged: the file still reads as what was written.
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(reinterpret_cast<HANDLE>(m_file.m_handle), FileAllocationInfo,
                                     &info, sizeof info))
        return;
    // A file system that cannot reserve ahead still takes the bytes as they come.
    const DWORD error = ::GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        throw FileException(FileCause::DiskFull, m_target);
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
    m_file.sync();
    m_file.close();
    // The new file takes the old one's attributes, and drops the temporary's hidden one.
    const DWORD attributes =
        m_keepPermissions && m_permissions != 0 ? m_permissions : FILE_ATTRIBUTE_NORMAL;
    ::SetFileAttributesW(wideOrThrow(m_temporary).c_str(), attributes);
}

void FileReplacement::commit()
{
    if (m_straight) {
        m_file.write(m_buffer.data(), m_buffered);
        m_buffered = 0;
        m_file.close();
        return;
    }
    flushToDevice();
    const DWORD error =
        moveFile(wideOrThrow(m_temporary), wideOrThrow(m_name), MOVEFILE_REPLACE_EXISTING);
    if (error != ERROR_SUCCESS)
        throw FileException(win32::causeFromError(error), m_target);
    m_temporary.clear();
}

bool FileReplacement::commitIfAbsent()
{
    flushToDevice();
    // Without MOVEFILE_REPLACE_EXISTING the move checks and takes the name in one step.
    const DWORD error = moveFile(wideOrThrow(m_temporary), wideOrThrow(m_name), 0);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    if (error != ERROR_SUCCESS)
        throw FileException(win32::causeFromError(error), m_target);
    m_temporary.clear();
    return true;
}

}  // namespace platform
