// The file layer's own promises: the report texts, the causes the system's errors map to, the
// entry names it lets be written, and the folder handle extract places files through.

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32.h"
#else
#include <sys/stat.h>

#include <cerrno>

#include "platform/errno_cause.h"
#endif

#include "platform/entry_name.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/folder.h"
#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using platform::FileCause;

TEST(FileErrorText, EachCauseHasItsReportWithTheNameOrAnUnnamedFile)
{
    const struct {
        FileCause cause;
        std::string named;    // for the file "page.htm"
        std::string unnamed;  // for a file without a name
    } cases[] = {
        {FileCause::NotFound, "page.htm was not found.", "an unnamed file was not found."},
        {FileCause::InvalidPath, "page.htm contains an invalid path.",
         "an unnamed file contains an invalid path."},
        {FileCause::TooManyOpenFiles,
         "page.htm could not be opened because there are too many open files.",
         "an unnamed file could not be opened because there are too many open files."},
        {FileCause::AccessDenied, "Access to page.htm was denied.",
         "Access to an unnamed file was denied."},
        {FileCause::InvalidHandle, "An invalid file handle was associated with page.htm.",
         "An invalid file handle was associated with an unnamed file."},
        {FileCause::RemoveCurrentDirectory,
         "page.htm could not be removed because it is the current directory.",
         "an unnamed file could not be removed because it is the current directory."},
        {FileCause::DirectoryFull, "page.htm could not be created because the directory is full.",
         "an unnamed file could not be created because the directory is full."},
        {FileCause::SeekFailed, "Seek failed on page.htm", "Seek failed on an unnamed file"},
        {FileCause::HardwareIo, "A hardware I/O error was reported while accessing page.htm.",
         "A hardware I/O error was reported while accessing an unnamed file."},
        {FileCause::SharingViolation, "A sharing violation occurred while accessing page.htm.",
         "A sharing violation occurred while accessing an unnamed file."},
        {FileCause::LockingViolation, "A locking violation occurred while accessing page.htm.",
         "A locking violation occurred while accessing an unnamed file."},
        {FileCause::DiskFull, "Disk full while accessing page.htm.",
         "Disk full while accessing an unnamed file."},
        {FileCause::PastEnd, "An attempt was made to access page.htm past its end.",
         "An attempt was made to access an unnamed file past its end."},
        {FileCause::Unknown, "An unknown error occurred while accessing page.htm.",
         "An unknown error occurred while accessing an unnamed file."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.named);
        EXPECT_EQ(platform::fileErrorText(row.cause, "page.htm"), row.named);
        EXPECT_EQ(platform::fileErrorText(row.cause, ""), row.unnamed);
        const platform::FileException named(row.cause, "page.htm");
        EXPECT_EQ(named.cause(), row.cause);
        EXPECT_EQ(named.fileName(), "page.htm");
        EXPECT_EQ(std::string(named.what()), row.named);
        EXPECT_EQ(std::string(platform::FileException(row.cause, "").what()), row.unnamed);
    }
}

#ifndef _WIN32
TEST(CauseFromErrno, MapsEachErrorOntoTheCauseTheUserIsTold)
{
    const struct {
        int error;
        const char* name;
        FileCause cause;
    } cases[] = {
        {ENOENT, "ENOENT", FileCause::NotFound},
        {EACCES, "EACCES", FileCause::AccessDenied},
        {EPERM, "EPERM", FileCause::AccessDenied},
        {EISDIR, "EISDIR", FileCause::AccessDenied},
        {EROFS, "EROFS", FileCause::AccessDenied},
        {EXDEV, "EXDEV", FileCause::AccessDenied},
        {EBUSY, "EBUSY", FileCause::SharingViolation},
        {ETXTBSY, "ETXTBSY", FileCause::SharingViolation},
        {ENOSPC, "ENOSPC", FileCause::DiskFull},
        {EDQUOT, "EDQUOT", FileCause::DiskFull},
        {EFBIG, "EFBIG", FileCause::DiskFull},
        {EMFILE, "EMFILE", FileCause::TooManyOpenFiles},
        {ENFILE, "ENFILE", FileCause::TooManyOpenFiles},
        {EIO, "EIO", FileCause::HardwareIo},
        {ENOTDIR, "ENOTDIR", FileCause::InvalidPath},
        {ENAMETOOLONG, "ENAMETOOLONG", FileCause::InvalidPath},
        {EINVAL, "EINVAL", FileCause::InvalidPath},
        {ELOOP, "ELOOP", FileCause::InvalidPath},
        {EEXIST, "EEXIST", FileCause::Unknown},
        {0, "0", FileCause::Unknown},
    };
    for (const auto& row : cases)
        EXPECT_EQ(platform::causeFromErrno(row.error), row.cause) << row.name;
}
#endif

#ifdef _WIN32
TEST(CauseFromError, MapsEachWin32ErrorOntoTheCauseTheUserIsTold)
{
    const struct {
        DWORD error;
        const char* name;
        FileCause cause;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND", FileCause::NotFound},
        {ERROR_PATH_NOT_FOUND, "ERROR_PATH_NOT_FOUND", FileCause::InvalidPath},
        {ERROR_INVALID_NAME, "ERROR_INVALID_NAME", FileCause::InvalidPath},
        {ERROR_BAD_PATHNAME, "ERROR_BAD_PATHNAME", FileCause::InvalidPath},
        {ERROR_FILENAME_EXCED_RANGE, "ERROR_FILENAME_EXCED_RANGE", FileCause::InvalidPath},
        {ERROR_INVALID_DRIVE, "ERROR_INVALID_DRIVE", FileCause::InvalidPath},
        {ERROR_DIRECTORY, "ERROR_DIRECTORY", FileCause::InvalidPath},
        {ERROR_TOO_MANY_OPEN_FILES, "ERROR_TOO_MANY_OPEN_FILES", FileCause::TooManyOpenFiles},
        {ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED", FileCause::AccessDenied},
        {ERROR_WRITE_PROTECT, "ERROR_WRITE_PROTECT", FileCause::AccessDenied},
        {ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE", FileCause::InvalidHandle},
        {ERROR_CURRENT_DIRECTORY, "ERROR_CURRENT_DIRECTORY", FileCause::RemoveCurrentDirectory},
        {ERROR_CANNOT_MAKE, "ERROR_CANNOT_MAKE", FileCause::DirectoryFull},
        {ERROR_NEGATIVE_SEEK, "ERROR_NEGATIVE_SEEK", FileCause::SeekFailed},
        {ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION", FileCause::SharingViolation},
        {ERROR_LOCK_VIOLATION, "ERROR_LOCK_VIOLATION", FileCause::LockingViolation},
        {ERROR_DISK_FULL, "ERROR_DISK_FULL", FileCause::DiskFull},
        {ERROR_HANDLE_DISK_FULL, "ERROR_HANDLE_DISK_FULL", FileCause::DiskFull},
        {ERROR_HANDLE_EOF, "ERROR_HANDLE_EOF", FileCause::PastEnd},
        {ERROR_CRC, "ERROR_CRC", FileCause::HardwareIo},
        {ERROR_IO_DEVICE, "ERROR_IO_DEVICE", FileCause::HardwareIo},
        {ERROR_FILE_EXISTS, "ERROR_FILE_EXISTS", FileCause::Unknown},
        {ERROR_NOT_ENOUGH_MEMORY, "ERROR_NOT_ENOUGH_MEMORY", FileCause::Unknown},
        {0, "0", FileCause::Unknown},
    };
    for (const auto& row : cases)
        EXPECT_EQ(platform::win32::causeFromError(row.error), row.cause) << row.name;
}
#endif

TEST(UnsafeNameReason, RefusesEveryNameThatIsNotAPlainFileInTheFolder)
{
    const struct {
        std::string name;
        std::string_view reason;
    } cases[] = {
        // Everywhere.
        {"index.htm", ""},
        {"..hidden", ""},
        {".htaccess", ""},
        {"", "it is empty"},
        {".", "it names a folder"},
        {"..", "it names a folder"},
        {"../etc", "it contains \"/\""},
        {"/etc", "it contains \"/\""},
        {"img/", "it contains \"/\""},
        {std::string("a\0b", 3), "it contains a NUL byte"},
#ifdef _WIN32
        // What Windows reads as another file, or as no file at all.
        {"..\\evil", "it contains \"\\\""},
        {"a b\\c", "it contains \"\\\""},
        {"a<b", "it contains \"<\""},
        {"a>b", "it contains \">\""},
        {"C:evil", "it contains \":\""},
        {"page.htm:stream", "it contains \":\""},
        {"say\"hi\"", "it contains '\"'"},
        {"a|b", "it contains \"|\""},
        {"what?", "it contains \"?\""},
        {"*.htm", "it contains \"*\""},
        {"tab\there", "it contains a control byte"},
        {"\x1b[2J", "it contains a control byte"},
        {"logo.", "it ends in a dot"},
        {"...", "it ends in a dot"},
        {"logo ", "it ends in a space"},
        {"CON", "it is a device name"},
        {"con.htm", "it is a device name"},
        {"Nul.tar.gz", "it is a device name"},
        {"prn", "it is a device name"},
        {"AUX.txt", "it is a device name"},
        {"COM1", "it is a device name"},
        {"lpt9.gif", "it is a device name"},
        {"CONIN$", "it is a device name"},
        {"conout$", "it is a device name"},
        {"CONOUT$.htm", "it is a device name"},
        {"CON .txt", "it is a device name"},
        {"nul .htm", "it is a device name"},
        {"aux. .gif", "it is a device name"},
        {"PRN  ..htm", "it is a device name"},
        {"COM\xC2\xB9", "it is a device name"},
        {"com\xC2\xB2.htm", "it is a device name"},
        {"LPT\xC2\xB3", "it is a device name"},
        {"lpt\xC2\xB9.gif", "it is a device name"},
        {"COM\xC2\xB4", ""},
        {"COM\xC2\xB9\xC2\xB9", ""},
        {"CONIN", ""},
        {"CON_.txt", ""},
        {"x CON.txt", ""},
        {"\xC3\xA9t\xC3\xA9.htm", ""},
        {"\xC3(", "it is not UTF-8"},
        {"COM0", ""},
        {"COM10", ""},
        {"CONSOLE.htm", ""},
        {"LPT", ""},
        {" lead", ""},
#else
        // A backslash is an ordinary byte of a name here.
        {"a b\\c", ""},
        {"..\\evil", ""},
#endif
    };
    for (const auto& row : cases)
        EXPECT_EQ(platform::unsafeNameReason(row.name), row.reason) << row.name;
}

class FileLayer : public TempFolderTest {};

TEST_F(FileLayer, FailedOpensKeepTheirCauseAndThrowItNamingTheFile)
{
    writeFile("page.htm", fromHex("01"));
    const struct {
        const char* what;
        std::function<bool(platform::File&)> open;
        std::string report;
        bool exists;
    } cases[] = {
        {"missing", [](platform::File& f) { return f.openRead("missing.htm"); },
         "missing.htm was not found.", false},
        {"through a file", [](platform::File& f) { return f.openRead("page.htm/x"); },
         "page.htm/x contains an invalid path.", false},
        {"create through a file",
         [](platform::File& f) { return f.createNew("page.htm/x", "shown.bin"); },
         "shown.bin contains an invalid path.", false},
        {"create over a file",
         [](platform::File& f) { return f.createNew("page.htm", "shown.bin"); },
         "An unknown error occurred while accessing shown.bin.", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        platform::File file;
        ASSERT_FALSE(row.open(file));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.openFailedBecauseExists(), row.exists);
        try {
            file.throwOpenError();
            ADD_FAILURE() << "nothing thrown";
        } catch (const platform::FileException& error) {
            EXPECT_EQ(std::string(error.what()), row.report);
        }
    }
    EXPECT_EQ(readFile("page.htm"), fromHex("01"));
}

TEST_F(FileLayer, FolderTellsWhatStandsAtANameWithoutFollowingLinks)
{
    fs::create_directory("out");
    writeFile("out/page.htm", fromHex("01"));
    writeFile("outside.htm", fromHex("02"));
    fs::create_directory("out/sub");
    const bool links = makeSymlink("../outside.htm", "out/link.htm") &&
                       makeSymlink("../nowhere.htm", "out/dangling.htm") &&
                       makeSymlink("sub", "out/folder-link", true);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo("out/fifo", 0666), 0);
#endif

    platform::Folder folder;
    ASSERT_TRUE(folder.open("out"));
    EXPECT_EQ(folder.path(), absolute("out"));
    EXPECT_EQ(folder.pathOf("page.htm"), absolute("out/page.htm"));
    struct Case {
        const char* name;
        platform::EntryKind kind;
    };
    std::vector<Case> cases = {
        {"page.htm", platform::EntryKind::RegularFile},
        {"missing.htm", platform::EntryKind::Missing},
        {"sub", platform::EntryKind::Other},
#ifndef _WIN32
        {"fifo", platform::EntryKind::Other},
#endif
    };
    if (links) {
        cases.push_back({"link.htm", platform::EntryKind::Link});
        cases.push_back({"dangling.htm", platform::EntryKind::Link});
        cases.push_back({"folder-link", platform::EntryKind::Link});
    }
    // Names are looked up in the folder that was opened, wherever the current directory goes.
    fs::current_path("out/sub");
    for (const auto& row : cases)
        EXPECT_EQ(folder.entryKind(row.name), row.kind) << row.name;
    if (!links)
        GTEST_SKIP() << kNoSymlinks;
}

TEST_F(FileLayer, FolderOpenRefusesWhatIsNotAFolderAndReportsWhatCannotBeReached)
{
    writeFile("plain", fromHex("01"));
    platform::Folder folder;
    EXPECT_FALSE(folder.open("plain"));
    EXPECT_EQ(folder.path(), "");

    const struct {
        const char* path;
        std::string report;
    } cases[] = {
        {"nowhere", "nowhere was not found."},
        {"plain/x", "plain/x contains an invalid path."},
    };
    for (const auto& row : cases) {
        try {
            (void)folder.open(row.path);
            ADD_FAILURE() << row.path << ": nothing thrown";
        } catch (const platform::FileException& error) {
            EXPECT_EQ(std::string(error.what()), row.report);
        }
    }
}

}  // namespace
