#pragma once

#include <cstdint>
#include <string>

#include "file_error.h"

namespace platform {

// What stands at a name in a folder, the name itself looked at: a link is not followed.
// ReadOnlyFile is a regular file that a replacement refuses: no write permission bit at all
// (which holds against root too), or no write access for this user.
enum class EntryKind { Missing, RegularFile, ReadOnlyFile, Link, Other };

// An open folder, held for as long as files are placed in it. A folder on the way to it that is
// moved or swapped for a link meanwhile changes nothing, by each platform's means: on POSIX
// every name is looked up in the folder that was opened, never again by its path; on Windows
// names are looked up by the folder's resolved path, and the open handle keeps that folder and
// every folder above it from being renamed or removed until it is closed.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Opens the folder at `path`, following links. False, with nothing open, when `path`
    // names something that is not a folder; throws FileException naming `path` when it
    // cannot be reached at all.
    [[nodiscard]] bool open(const std::string& path);

    // The folder's absolute path as it was opened, for reports; empty until it is open.
    const std::string& path() const noexcept { return m_path; }

    // What stands at `name` directly inside the folder. Throws FileException naming
    // pathOf(name) when that cannot be told.
    EntryKind entryKind(const std::string& name) const;

    // The absolute path of `name` directly inside the folder as reports show it: the name
    // through escapeName, since names placed in a folder come from images.
    std::string pathOf(const std::string& name) const;

private:
    // A replacement in the folder works through the handle.
    friend class FileReplacement;

    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t m_handle = kNoHandle;  // the system's handle or descriptor
    std::string m_path;
};

}  // namespace platform
