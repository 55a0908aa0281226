#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "file_error.h"

namespace platform {

// A file handle over POSIX. The opens report failure by their result and keep the cause;
// everything else throws FileException naming the file. The handle is closed on destruction,
// silently, so an early return or an exception never leaks it.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Opens an existing regular file for reading. Anything else (a folder, a FIFO, a device) is
    // refused as access denied without blocking. Errors name the file `path`.
    [[nodiscard]] bool openRead(const std::string& path);

    // Creates `path`, which must not exist yet, for writing, with mode 0666 less the umask.
    // Errors name the file `reportName`.
    [[nodiscard]] bool createNew(const std::string& path, std::string reportName);

    // Why the last open failed.
    FileCause openError() const noexcept { return m_openError; }

    bool isOpen() const noexcept { return m_fd >= 0; }
    const std::string& name() const noexcept { return m_name; }

    std::uint64_t length();

    // Reads up to `count` bytes; fewer only at the end of the file.
    std::size_t read(void* buffer, std::size_t count);

    // Writes all `count` bytes; a write that stores fewer is reported as a full disk.
    void write(const void* data, std::size_t count);

    // Gives the file the permission bits `mode` (the low 12 bits of st_mode).
    void setPermissions(unsigned mode);

    // Flushes the file's data to the device.
    void sync();

    void close();

private:
    [[noreturn]] void fail(int error) const;

    std::intptr_t m_fd = -1;  // a POSIX descriptor or a Win32 HANDLE; -1 when closed
    std::string m_name;
    FileCause m_openError = FileCause::InvalidHandle;
};

}  // namespace platform
