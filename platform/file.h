#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "file_error.h"

namespace platform {

// A file handle. The opens report failure by their result and keep the cause; everything else
// throws FileException naming the file. The handle is closed on destruction, silently, so an
// early return or an exception never leaks it.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Opens an existing regular file for reading. Anything else (a folder, a FIFO, a device) is
    // refused as access denied without blocking. Errors name the file `path`.
    [[nodiscard]] bool openRead(const std::string& path);

    // Creates `path`, which must not exist yet, for writing, with the default permissions for
    // a new file. Errors name the file `reportName`.
    [[nodiscard]] bool createNew(const std::string& path, std::string reportName);

    // Throws the FileException of the last failed open, naming the file.
    [[noreturn]] void throwOpenError() const;

    // Whether the last open failed only because something already stands at the name.
    bool openFailedBecauseExists() const noexcept { return m_openFoundExisting; }

    bool isOpen() const noexcept { return m_handle != kNoHandle; }
    const std::string& name() const noexcept { return m_name; }

    // The length of a file opened for reading is the one it had at the open.
    std::uint64_t length();

    // Reads up to `count` bytes; fewer only at the end of the file.
    std::size_t read(void* buffer, std::size_t count);

    // Writes all `count` bytes; a write that stores fewer is reported as a full disk.
    void write(const void* data, std::size_t count);

    // Flushes the file's data to the device.
    void sync();

    void close();

private:
    // The replacement gives its new file the old one's permissions through the handle.
    friend class FileReplacement;

    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t m_handle = kNoHandle;  // the system's handle or descriptor
    std::string m_name;
    std::optional<std::uint64_t> m_length;  // known from the open, where the system tells it
    FileCause m_openError = FileCause::InvalidHandle;
    bool m_openFoundExisting = false;
};

// Flushes what the program wrote to its standard output. Throws FileException naming
// "standard output" when it did not all get there (a full disk, a closed pipe).
void flushStandardOutput();

}  // namespace platform
