#include "replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "absolute_path.h"
#include "errno_cause.h"
#include "temporary_guard.h"

namespace platform {

namespace {

constexpr std::string_view kTemporaryPrefix = ".quorvane-";
constexpr std::string_view kTemporarySuffix = ".tmp";

int descriptor(std::intptr_t handle) noexcept
{
    return static_cast<int>(handle);
}

[[noreturn]] void fail(int error, const std::string& name)
{
    throw FileException(causeFromErrno(error), name);
}

// Splits `path` into the folder it names a file in and the file's name: "a.bin" is in ".",
// "/a.bin" in "/". A path that ends in "/" leaves an empty name.
std::pair<std::string, std::string> splitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {".", std::string(path)};
    return {std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash)),
            std::string(path.substr(slash + 1))};
}

// Where a symbolic link at `name` in `folder` leads, as its folder (opened; `folder` is left
// open) and the name in it. Throws when the link cannot be read or its folder reached.
int followLinkOnce(int folder, std::string& name, const std::string& target)
{
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0)
            fail(errno, target);
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            break;
        }
        text.resize(text.size() * 2);
    }
    auto [linkFolder, linkName] = splitPath(text);
    // Relative to the link's own folder, as the system reads it.
    const int fd = ::openat(folder, linkFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(errno, target);
    name = std::move(linkName);
    return fd;
}

// This machine's name as temporary names carry it, so that a folder shared over the network
// never has another machine's temporary taken for a leftover here.
const std::string& hostTag()
{
    static const std::string tag = [] {
        char host[HOST_NAME_MAX + 1] = {};
        if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
            return std::string("localhost");
        std::string name(host);
        std::replace(name.begin(), name.end(), '/', '_');
        return name.substr(0, 64);
    }();
    return tag;
}

// ".quorvane-<host>-<pid>-<n>.tmp"
std::string temporaryName(unsigned attempt)
{
    return std::string(kTemporaryPrefix) + hostTag() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(attempt) + std::string(kTemporarySuffix);
}

bool allDigits(std::string_view text)
{
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made a temporary file of this layer on this machine; 0 for any other name.
pid_t leftoverOwner(std::string_view name)
{
    if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix)
        return 0;
    name = name.substr(kTemporaryPrefix.size(),
                       name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    const std::size_t attemptDash = name.rfind('-');
    if (attemptDash == std::string_view::npos || attemptDash == 0 ||
        !allDigits(name.substr(attemptDash + 1)))
        return 0;
    const std::size_t pidDash = name.rfind('-', attemptDash - 1);
    if (pidDash == std::string_view::npos)
        return 0;
    const std::string_view pid = name.substr(pidDash + 1, attemptDash - pidDash - 1);
    if (name.substr(0, pidDash) != hostTag() || !allDigits(pid))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// The umask, read without changing it, which other threads could see; "Umask:\t0022" in the
// process's status. -1 when the system does not tell it there.
int umaskFromStatus()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[4096];
    std::size_t size = 0;
    while (size < sizeof text - 1) {
        const ssize_t got = ::read(fd, text + size, sizeof text - 1 - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text[size] = '\0';
    const char* field = std::strstr(text, "\nUmask:");
    if (!field)
        return -1;
    char* end = nullptr;
    const long mask = std::strtol(field + 7, &end, 8);
    return end == field + 7 ? -1 : static_cast<int>(mask & 0777);
}

// What a new file gets: 0666 less the umask. Read once: nothing in this program changes it.
std::uint32_t newFilePermissions()
{
    static const std::uint32_t permissions = [] {
        int mask = umaskFromStatus();
        if (mask < 0) {
            mask = static_cast<int>(::umask(0));
            ::umask(static_cast<mode_t>(mask));
        }
        return 0666 & ~static_cast<std::uint32_t>(mask);
    }();
    return permissions;
}

// The name an unnamed file is reached by to give it one.
std::string procLink(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether an unnamed file can be given a name here: through /proc, which may not be mounted.
bool unnamedFilesCanBeNamed(int fd)
{
    static const bool mounted = ::access(procLink(fd).c_str(), F_OK) == 0;
    return mounted;
}

// A descriptor closed when it goes out of scope; -1 holds nothing.
struct HeldOpen {
    explicit HeldOpen(int handle) : fd(handle) {}
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen()
    {
        if (fd >= 0)
            ::close(fd);
    }

    int fd;
};

// The first free name of this layer's pattern in `folder` for the file that `make` puts at it
// (true when it did, errno set when not), guarded so that a killing signal removes it.
template <typename Make>
std::string takeTemporaryName(int folder, const std::string& target, Make make)
{
    for (unsigned attempt = 0;; ++attempt) {
        std::string name = temporaryName(attempt);
        // Guarded before it exists: a signal between the two finds nothing of ours to remove.
        guardTemporary(folder, name.c_str());
        if (make(name.c_str()))
            return name;
        const int error = errno;
        releaseTemporary();
        if (error != EEXIST || attempt == 99)
            fail(error, target);
    }
}

// ".quorvane-<host>.tmp": the one name that unnamed files of this machine take in a folder for
// as long as their rename takes, one after another. Its holder keeps its file locked, so a
// file found there unlocked is what a process that died left.
std::string slotName()
{
    return std::string(kTemporaryPrefix) + hostTag() + std::string(kTemporarySuffix);
}

enum class Slot { Free, LeftoverRemoved, Held, Other };

// What stands at the slot `name` in `folder` now that linking to it failed: nothing any more,
// a leftover (which is removed), a live process's file, or something not of this layer.
Slot clearSlot(int folder, const char* name)
{
    int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Slot::Free : Slot::Other;
    const HeldOpen file{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return Slot::Other;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Slot::Held : Slot::Other;
    // Removed only while the name still holds the file found unlocked.
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlinkat(folder, name, 0);
    return Slot::LeftoverRemoved;
}

void writeAll(int fd, iovec* parts, int count, const std::string& name)
{
    for (;;) {
        while (count > 0 && parts->iov_len == 0) {
            ++parts;
            --count;
        }
        if (count == 0)
            return;
        ssize_t put = ::writev(fd, parts, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, name);
        }
        if (put == 0)
            throw FileException(FileCause::DiskFull, name);
        for (; count > 0 && put > 0; ++parts, --count) {
            const std::size_t taken = std::min(static_cast<std::size_t>(put), parts->iov_len);
            parts->iov_base = static_cast<char*>(parts->iov_base) + taken;
            parts->iov_len -= taken;
            put -= static_cast<ssize_t>(taken);
            if (parts->iov_len > 0)
                break;
        }
    }
}

}  // namespace

void removeLeftovers(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const pid_t owner = leftoverOwner(entry->d_name);
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

FileReplacement::FileReplacement(const std::string& target) : m_target(absolutePath(target))
{
    auto [folder, name] = splitPath(target);
    m_name = std::move(name);
    if (folder == ".") {
        // Nothing in this program changes the current folder while a file is replaced.
        m_folder = AT_FDCWD;
        m_folderBorrowed = true;
    } else {
        const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            fail(errno, m_target);
        m_folder = fd;
    }
    prepare(true);
    if (!m_straight)
        createTemporary();
}

FileReplacement::FileReplacement(StandardOutput) : m_target("standard output")
{
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        fail(errno, m_target);
    m_file.m_name = m_target;
    m_file.m_handle = fd;
    m_straight = true;
}

FileReplacement::FileReplacement(const Folder& folder, const std::string& name)
    : m_target(folder.pathOf(name)), m_folder(folder.m_handle), m_folderBorrowed(true), m_name(name)
{
    prepare(false);
    createTemporary();
}

FileReplacement::~FileReplacement()
{
    if (!m_temporary.empty()) {
        ::unlinkat(descriptor(m_folder), m_temporary.c_str(), 0);
        releaseTemporary();
    }
    if (m_folder != kNoHandle && !m_folderBorrowed)
        ::close(descriptor(m_folder));
}

// Settles which file is replaced and what permissions the new one gets; refuses what may not be
// replaced.
void FileReplacement::prepare(bool followLink)
{
    // A name that means the folder itself ("dir/", "dir/.") is a folder, not a file.
    if (m_name.empty() || m_name == "." || m_name == "..")
        throw FileException(FileCause::AccessDenied, m_target);
    struct stat info {};
    // The file a link leads to is the one replaced, in its own folder; followed link by link
    // from the folder held, so that no path grows past what the system takes.
    for (int links = 0;; ++links) {
        if (::fstatat(descriptor(m_folder), m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || links > 0)
                fail(errno, m_target);
            m_permissions = newFilePermissions();
            return;
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (!followLink)
            throw FileException(FileCause::AccessDenied, m_target);
        // A pipe or a device behind a link is opened through it: /dev/stdout leads to a name
        // such as "pipe:[4026]" that only the system itself can follow.
        struct stat led {};
        if (::fstatat(descriptor(m_folder), m_name.c_str(), &led, 0) == 0 &&
            (S_ISFIFO(led.st_mode) || S_ISCHR(led.st_mode))) {
            openStraight();
            return;
        }
        // As many as the system itself follows before it gives up.
        if (links == 40)
            fail(ELOOP, m_target);
        const int next = followLinkOnce(descriptor(m_folder), m_name, m_target);
        if (!m_folderBorrowed)
            ::close(descriptor(m_folder));
        m_folder = next;
        m_folderBorrowed = false;
        if (m_name.empty() || m_name == "." || m_name == "..")
            throw FileException(FileCause::AccessDenied, m_target);
    }
    if (followLink && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
        openStraight();
        return;
    }
    const bool writable = S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 &&
                          ::faccessat(descriptor(m_folder), m_name.c_str(), W_OK, 0) == 0;
    if (!writable)
        throw FileException(FileCause::AccessDenied, m_target);
    m_permissions = info.st_mode & 07777;
    m_keepPermissions = true;
}

// A pipe or a device takes the contents as they come; a FIFO's open waits for its reader.
void FileReplacement::openStraight()
{
    const int fd = ::openat(descriptor(m_folder), m_name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail(errno, m_target);
    m_file.m_name = m_target;
    m_file.m_handle = fd;
    struct stat info {};
    // Swapped for a file since it was looked at: that one would be overwritten in place.
    if (::fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))
        throw FileException(FileCause::AccessDenied, m_target);
    m_straight = true;
}

// The new contents go into a file only this user can read: an unnamed one where the file
// system has them, named only at the commit; else a named one that a killing signal removes.
void FileReplacement::createTemporary()
{
    const int folder = descriptor(m_folder);
    m_file.m_name = m_target;
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 && !unnamedFilesCanBeNamed(fd)) {
        // Without /proc it could never be given a name.
        ::close(fd);
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd >= 0) {
        m_file.m_handle = fd;
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail(errno, m_target);
    // Named for as long as it is written, a temporary may outlive a process killed meanwhile:
    // the folder is looked through for those first.
    removeLeftovers(folder);
    m_temporary = takeTemporaryName(folder, m_target, [&](const char* name) {
        fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                      0600);
        return fd >= 0;
    });
    m_file.m_handle = fd;
}

void FileReplacement::reserve(std::uint64_t size)
{
    if (m_straight)
        return;
    const int error = ::posix_fallocate(descriptor(m_file.m_handle), 0, static_cast<off_t>(size));
    // A file system that cannot reserve ahead still takes the bytes as they come.
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL && error != ENOSYS)
        fail(error, m_target);
    if (error == 0)
        m_reserved = std::max(m_reserved, size);
}

void FileReplacement::writeSlow(const void* data, std::size_t count)
{
    if (m_buffered + count <= m_buffer.size()) {
        std::memcpy(m_buffer.data() + m_buffered, data, count);
        m_buffered += count;
        return;
    }
    // What is buffered and all of `data` in one call: a whole image goes out at once.
    iovec parts[2] = {{m_buffer.data(), m_buffered}, {const_cast<void*>(data), count}};
    writeAll(descriptor(m_file.m_handle), parts, 2, m_target);
    m_written += m_buffered + count;
    m_buffered = 0;
}

void FileReplacement::flushToDevice()
{
    const int fd = descriptor(m_file.m_handle);
    iovec part{m_buffer.data(), m_buffered};
    writeAll(fd, &part, 1, m_target);
    m_written += m_buffered;
    m_buffered = 0;
    // Room reserved and not used would read as zeros at the end.
    if (m_written < m_reserved && ::ftruncate(fd, static_cast<off_t>(m_written)) != 0)
        fail(errno, m_target);
    if (::fchmod(fd, static_cast<mode_t>(m_permissions)) != 0)
        fail(errno, m_target);
    m_file.sync();
}

void FileReplacement::commit()
{
    if (m_straight) {
        iovec part{m_buffer.data(), m_buffered};
        writeAll(descriptor(m_file.m_handle), &part, 1, m_target);
        m_buffered = 0;
        m_file.close();
        return;
    }
    flushToDevice();
    const int folder = descriptor(m_folder);
    // Held open across the rename, the old file is freed only at its close, once the temporary
    // name is gone: the rename itself then only swaps names.
    const HeldOpen old{::openat(folder, m_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
    if (m_temporary.empty())
        nameForRename();
    if (::renameat(folder, m_temporary.c_str(), folder, m_name.c_str()) != 0)
        fail(errno, m_target);
    releaseTemporary();
    m_temporary.clear();
    m_file.close();
}

// The unnamed file gets a private name for as long as the rename takes: the slot, waited for
// while another process holds it; a leftover there is removed, and its folder looked through
// for more. One held for longer than a rename can take (a process stopped there) is left
// to it, and a name of the process's own taken instead.
void FileReplacement::nameForRename()
{
    const int folder = descriptor(m_folder);
    const std::string link = procLink(descriptor(m_file.m_handle));
    const auto make = [&](const char* name) {
        return ::linkat(AT_FDCWD, link.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0;
    };
    // Held until the file is closed: the mark of a live process at the slot. Where the file
    // system has no locks, the slot is not used at all.
    const bool locked = ::flock(descriptor(m_file.m_handle), LOCK_EX) == 0;
    const std::string slot = slotName();
    bool swept = false;
    for (int wait = 0; locked && wait < 5000; ++wait) {
        // Guarded before it exists: a signal between the two finds nothing of ours to remove.
        guardTemporary(folder, slot.c_str());
        if (make(slot.c_str())) {
            m_temporary = slot;
            return;
        }
        const int error = errno;
        releaseTemporary();
        if (error != EEXIST)
            fail(error, m_target);
        const Slot found = clearSlot(folder, slot.c_str());
        if (found == Slot::Other)
            break;
        // A process died here: there may be more of its kind.
        if (found == Slot::LeftoverRemoved && !std::exchange(swept, true))
            removeLeftovers(folder);
        if (found == Slot::Held)
            ::usleep(200);
    }
    if (!swept)
        removeLeftovers(folder);
    m_temporary = takeTemporaryName(folder, m_target, make);
}

bool FileReplacement::commitIfAbsent()
{
    flushToDevice();
    const int folder = descriptor(m_folder);
    if (m_temporary.empty()) {
        // Giving the unnamed file the target's name fails while anything stands there.
        const std::string link = procLink(descriptor(m_file.m_handle));
        if (::linkat(AT_FDCWD, link.c_str(), folder, m_name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                return false;
            fail(errno, m_target);
        }
        m_file.close();
        return true;
    }
    int result = ::renameat2(folder, m_temporary.c_str(), folder, m_name.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // A file system without the no-replace rename: check, then rename, as well as it goes.
        struct stat info {};
        if (::fstatat(folder, m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            return false;
        result = ::renameat(folder, m_temporary.c_str(), folder, m_name.c_str());
    }
    if (result != 0) {
        if (errno == EEXIST)
            return false;
        fail(errno, m_target);
    }
    releaseTemporary();
    m_temporary.clear();
    m_file.close();
    return true;
}

}  // namespace platform
