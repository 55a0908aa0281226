#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "file.h"
#include "folder.h"

namespace platform {

// Writes a new version of a file beside it and swaps it in with one rename, so that the file
// always holds either its old contents or the whole new ones. Until commit() succeeds, and on
// every failure, the target keeps its contents byte for byte and its permissions; the
// temporary file never outlives this object. A committed file keeps the permissions the
// target had. Errors name the target's absolute path.
class FileReplacement {
public:
    // Refuses, as access denied and before anything is created, a target that exists but is
    // not a regular file or may not be written: no write access for this user, or no write
    // permission bit at all (which holds against root too).
    explicit FileReplacement(const std::string& target);
    // The same for the file `name` directly inside `folder`.
    FileReplacement(const Folder& folder, const std::string& name);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Buffered: nothing is visible before commit(), so small writes cost no system call.
    void write(const void* data, std::size_t count)
    {
        // The image goes out a byte per call; keep that path to a store.
        if (count == 1 && m_buffered < m_buffer.size()) {
            m_buffer[m_buffered++] = *static_cast<const unsigned char*>(data);
            return;
        }
        writeSlow(data, count);
    }

    // Flushes the new contents to the device and renames them over the target.
    void commit();

    // As commit(), but puts the new file in place only while nothing stands at the target's
    // name, checked and done in one step. Returns false, keeping whatever is there, otherwise.
    [[nodiscard]] bool commitIfAbsent();

private:
    void writeSlow(const void* data, std::size_t count);
    void flushToDevice();

    std::string m_target;
    std::string m_temporary;
    std::uint32_t m_permissions = 0;  // the target's, as the platform keeps them
    bool m_keepPermissions = false;
    File m_file;
    std::array<unsigned char, 65536> m_buffer;  // only the first m_buffered bytes are set
    std::size_t m_buffered = 0;
};

}  // namespace platform
