#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace platform {

// Why a file operation failed. Each cause has one report text.
enum class FileCause {
    NotFound,
    InvalidPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidHandle,
    RemoveCurrentDirectory,
    DirectoryFull,
    SeekFailed,
    HardwareIo,
    SharingViolation,
    LockingViolation,
    DiskFull,
    PastEnd,
    Unknown,
};

// The report shown for a failed file operation, with the file's name put in; a file without a
// name reads as "an unnamed file".
std::string fileErrorText(FileCause cause, std::string_view fileName);

// A name as reports show it: printable ASCII as it is, a backslash doubled, every other byte as
// \xHH, so that no name read from an image or a folder can move the terminal or hide its own
// bytes.
std::string escapeName(std::string_view name);

// A failed file operation. what() is the report text the user sees.
class FileException : public std::exception {
public:
    FileException(FileCause cause, std::string fileName);

    FileCause cause() const noexcept { return m_cause; }
    const std::string& fileName() const noexcept { return m_fileName; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    FileCause m_cause;
    std::string m_fileName;
    std::string m_text;
};

}  // namespace platform
