/*
 * Turns a failure cause and a file name into the sentence shown to the user. FileException builds
 * that text once, in its constructor, through fileErrorText, which puts the name into a template
 * from textTemplate. Names go in as given; escaping them with escapeName is a separate step left
 * to the caller.
 */
#include "file_error.h"

#include <cstdio>

namespace platform {

namespace {

// Each template must hold %1, since fileErrorText cuts there without checking that it was found.
std::string_view textTemplate(FileCause cause) noexcept
{
    switch (cause) {
    case FileCause::NotFound: return "%1 was not found.";
    case FileCause::InvalidPath: return "%1 contains an invalid path.";
    case FileCause::TooManyOpenFiles:
        return "%1 could not be opened because there are too many open files.";
    case FileCause::AccessDenied: return "Access to %1 was denied.";
    case FileCause::InvalidHandle: return "An invalid file handle was associated with %1.";
    case FileCause::RemoveCurrentDirectory:
        return "%1 could not be removed because it is the current directory.";
    case FileCause::DirectoryFull: return "%1 could not be created because the directory is full.";
    case FileCause::SeekFailed: return "Seek failed on %1";
    case FileCause::HardwareIo: return "A hardware I/O error was reported while accessing %1.";
    case FileCause::SharingViolation: return "A sharing violation occurred while accessing %1.";
    case FileCause::LockingViolation: return "A locking violation occurred while accessing %1.";
    case FileCause::DiskFull: return "Disk full while accessing %1.";
    case FileCause::PastEnd: return "An attempt was made to access %1 past its end.";
    case FileCause::Unknown: break;
    }
    return "An unknown error occurred while accessing %1.";
}

}  // namespace

std::string fileErrorText(FileCause cause, std::string_view fileName)
{
    const std::string_view text = textTemplate(cause);
    // For DiskFull the marker is at 26, so the name lands between the first 26 characters and the
    // full stop. A %1 inside the name itself is left alone.
    const std::size_t field = text.find("%1");
    std::string result(text.substr(0, field));
    result += fileName.empty() ? std::string_view("an unnamed file") : fileName;
    result += text.substr(field + 2);
    return result;
}

std::string escapeName(std::string_view name)
{
    std::string shown;
    for (const char c : name) {
        // Unsigned, or a negative char would widen and print as more than two hex digits; byte
        // 0xc3 has to give \xc3.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

// The text is made from the members, because the parameter has been moved from by then; m_text
// must stay declared after them.
FileException::FileException(FileCause cause, std::string fileName)
    : m_cause(cause), m_fileName(std::move(fileName)), m_text(fileErrorText(m_cause, m_fileName))
{
}

}  // namespace platform
