#pragma once

#include <cstdint>
#include <string>

#include "file_error.h"

namespace platform {

// What stands at a name in a folder, the name itself looked at: a link is not followed.
enum class EntryKind { Missing, RegularFile, Link, Other };

// An open folder, held for as long as files are placed in it. Its path is the absolute,
// resolved path of the folder it was opened as, so names joined to it mean the folder the
// user meant even if the current directory changes.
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

    // The folder's absolute path; empty until it is open.
    const std::string& path() const noexcept { return m_path; }

    // What stands at `name` directly inside the folder. Throws FileException naming the
    // entry's absolute path when that cannot be told.
    EntryKind entryKind(const std::string& name) const;

    // The absolute path of `name` directly inside the folder.
    std::string pathOf(const std::string& name) const;

private:
    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t m_handle = kNoHandle;  // the system's handle or descriptor
    std::string m_path;
};

}  // namespace platform
