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
// every failure, the target keeps its contents byte for byte and its permissions. The new
// contents stay private to this user until they are committed, and their temporary file does
// not outlive this object. After a crash of the process: on POSIX it has no name until the
// commit where the file system allows, and then one name per machine and folder, taken in
// turn, for as long as the rename takes; what a process that died there left goes with the
// next replacement in the folder, which then also looks the folder through for the named
// temporaries (by the pattern of this layer, of processes of this machine no longer running)
// that file systems without unnamed files need, as every replacement on those does. On
// Windows the hidden temporary beside the target stays, and nothing sweeps it. A committed
// file keeps the permissions the target had; a new one gets those of a new file. Errors name
// the target's absolute path.
//
// A target that is a pipe or a character device (a terminal, /dev/null; on Windows NUL or a
// named pipe), and standard output, cannot be replaced: they are written straight through at
// commit(), without a temporary file and without a flush to a device.
class FileReplacement {
public:
    // Standard output, whatever it is, written straight through; errors name "standard output".
    struct StandardOutput {};

    // Refuses, as access denied and before anything is created, a target that exists but is
    // not a regular file or may not be written: no write access for this user, or no write
    // permission bit at all (which holds against root too). A target that is a symbolic link
    // stands for the file it leads to, which is replaced in its own folder; a link that leads
    // nowhere or round in a loop is refused with its cause. `target` is opened as given,
    // relative to the current folder, so it may lie deeper than an absolute path can reach.
    explicit FileReplacement(const std::string& target);
    explicit FileReplacement(StandardOutput);
    // The same for the file `name` directly inside `folder`, except that a link at `name` is
    // refused as access denied, never followed. Errors name folder.pathOf(name). `folder` must
    // stay open while this object lives.
    FileReplacement(const Folder& folder, const std::string& name);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Makes room for `size` bytes of new contents before the first is written, so that a full
    // disk or a file size limit fails here rather than partway. Where the system cannot
    // reserve room ahead, it does nothing.
    void reserve(std::uint64_t size);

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

    // Flushes the new contents to the device and renames them over the target (a target
    // written straight through gets them now).
    void commit();

    // As commit(), but puts the new file in place only while nothing stands at the target's
    // name, checked and done in one step. Returns false, keeping whatever is there, otherwise.
    [[nodiscard]] bool commitIfAbsent();

private:
    void prepare(bool followLink);
    void openStraight();
    void nameForRename();
    void createTemporary();
    void writeSlow(const void* data, std::size_t count);
    void flushToDevice();

    static constexpr std::intptr_t kNoHandle = -1;

    std::string m_target;                // as reports name it
    std::intptr_t m_folder = kNoHandle;  // the folder the target is replaced in
    bool m_folderBorrowed = false;       // m_folder is the current folder's or a Folder's
    std::string m_name;                  // the target's name in m_folder
    std::string m_temporary;             // the temporary file's name in m_folder, while it has one
    std::uint32_t m_permissions = 0;     // what the new file gets, as the platform keeps them
    bool m_keepPermissions = false;
    bool m_straight = false;  // no temporary and no rename: written straight through
    std::uint64_t m_reserved = 0;
    std::uint64_t m_written = 0;
    File m_file;
    std::array<unsigned char, 65536> m_buffer;  // only the first m_buffered bytes are set
    std::size_t m_buffered = 0;
};

}  // namespace platform
