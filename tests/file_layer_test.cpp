// The file layer's own promises: the report texts, what real faults are reported as, the entry
// names it lets be written, and the folder handle extract places files through.

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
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

// The free function and the exception have to agree: each row is checked once through
// fileErrorText and once through a FileException built from the same cause and name, whose what()
// must be the same text and whose cause() and fileName() must hand back what was passed in.
TEST(FileErrorText, EachCauseHasItsReportNamingTheFile)
{
    // The texts are compared whole, punctuation included. SeekFailed is the one report here
    // without a closing full stop, so adding one to match the others would fail this table.
    const std::pair<FileCause, std::string> cases[] = {
        {FileCause::NotFound, "page.htm was not found."},
        {FileCause::InvalidPath, "page.htm contains an invalid path."},
        {FileCause::TooManyOpenFiles,
         "page.htm could not be opened because there are too many open files."},
        {FileCause::AccessDenied, "Access to page.htm was denied."},
        {FileCause::InvalidHandle, "An invalid file handle was associated with page.htm."},
        {FileCause::RemoveCurrentDirectory,
         "page.htm could not be removed because it is the current directory."},
        {FileCause::DirectoryFull, "page.htm could not be created because the directory is full."},
        {FileCause::SeekFailed, "Seek failed on page.htm"},
        {FileCause::HardwareIo, "A hardware I/O error was reported while accessing page.htm."},
        {FileCause::SharingViolation, "A sharing violation occurred while accessing page.htm."},
        {FileCause::LockingViolation, "A locking violation occurred while accessing page.htm."},
        {FileCause::DiskFull, "Disk full while accessing page.htm."},
        {FileCause::PastEnd, "An attempt was made to access page.htm past its end."},
        {FileCause::Unknown, "An unknown error occurred while accessing page.htm."},
    };
    for (const auto& [cause, text] : cases) {
        EXPECT_EQ(platform::fileErrorText(cause, "page.htm"), text);
        const platform::FileException error(cause, "page.htm");
        EXPECT_EQ(error.cause(), cause);
        EXPECT_EQ(error.fileName(), "page.htm");
        EXPECT_EQ(std::string(error.what()), text);
    }
}

// An empty name is replaced by "an unnamed file" inside the sentence. The words stay in lower case
// even where they open the report, as NotFound shows, and the exception's what() follows the same
// rule as fileErrorText.
TEST(FileErrorText, AFileWithoutANameIsAnUnnamedFileWhereverTheNameStands)
{
    EXPECT_EQ(platform::fileErrorText(FileCause::NotFound, ""), "an unnamed file was not found.");
    EXPECT_EQ(platform::fileErrorText(FileCause::SeekFailed, ""), "Seek failed on an unnamed file");
    EXPECT_EQ(std::string(platform::FileException(FileCause::DiskFull, "").what()),
              "Disk full while accessing an unnamed file.");
}

// An empty reason means the name is accepted; other text says why it is refused. Several rows
// would fit more than one rule and so pin which one is told: "../etc" is reported for its slash
// and not as a folder, and on Windows "..." is reported for its last dot.
TEST(UnsafeNameReason, RefusesEveryNameThatIsNotAPlainFileInTheFolder)
{
    // The row with the NUL byte passes its length, 3, because a string built from the bare literal
    // would stop at the NUL and test the name "a" instead. In the Windows rows a device name is
    // matched without regard to case, and with an extension or with spaces and dots before it:
    // "CON", "con.htm" and "aux. .gif" are refused, while "COM10" and "CONSOLE.htm" pass because
    // the stem has to match as a whole.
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

// Adds no files to the temporary folder, so each test writes what it needs and names it by a
// relative path.
class FileLayer : public TempFolderTest {};

// A failed open returns false rather than throwing. The File keeps the cause and the name until
// throwOpenError turns them into an exception, so a caller can first ask whether the file already
// existed and choose not to throw.
TEST_F(FileLayer, FailedOpensKeepTheirCauseAndThrowItNamingTheFile)
{
    writeFile("page.htm", fromHex("01"));
    const struct {
        const char* what;
        // Holding the call as a function lets openRead and createNew share the checks below.
        // createNew gets two names, the path it creates and the one its report uses, which is why
        // those rows expect "shown.bin" and not "page.htm".
        std::function<bool(platform::File&)> open;
        std::string report;
        // True only where createNew meets a file that is already there. The report for that row is
        // just the unknown error, so openFailedBecauseExists is what tells this case from the
        // others.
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
        // Stops the test if the open succeeds, since throwOpenError below relies on a failed open
        // having left its cause.
        ASSERT_FALSE(row.open(file));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.openFailedBecauseExists(), row.exists);
        try {
            // Without the failure on the next line, a throwOpenError that simply returned would
            // let the row pass unnoticed.
            file.throwOpenError();
            ADD_FAILURE() << "nothing thrown";
        } catch (const platform::FileException& error) {
            EXPECT_EQ(std::string(error.what()), row.report);
        }
    }
    // The refused createNew must not have emptied or replaced the file that stood in its way.
    EXPECT_EQ(readFile("page.htm"), fromHex("01"));
}

// What the user is told for faults the system really reports, beside those the build's own
// tests make (a file held open elsewhere, one not to be read, a full disk).
TEST_F(FileLayer, RealFaultsAreReportedWithTheirText)
{
    writeFile("page.htm", fromHex("01"));
    fs::create_directory("folder");
    // Common file systems hold at most 255 bytes or characters in one name, so 300 is past the
    // limit whatever the folder contains.
    const std::string tooLong(300, 'a');
    struct Case {
        const char* what;
        std::string path;
        std::string report;
    };
    std::vector<Case> cases = {{"a folder", "folder", "Access to folder was denied."}};
    const Case longName{"a name longer than a folder holds", tooLong,
                        tooLong + " contains an invalid path."};
#ifdef _WIN32
    cases.push_back({"a name Windows cannot hold", "a<b.htm", "a<b.htm contains an invalid path."});
    // Wine reports the file not found, where Windows refuses the name.
    if (!underWine())
        cases.push_back(longName);
#else
    cases.push_back(longName);
    // Following this link leads back to the link itself, so the lookup can never end at a file and
    // the system gives up with an error. The row is added only if the link could be made.
    if (makeSymlink("loop", "loop"))
        cases.push_back({"a link to itself", "loop", "loop contains an invalid path."});
#endif
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        platform::File file;
        ASSERT_FALSE(file.openRead(row.path));
        try {
            file.throwOpenError();
            ADD_FAILURE() << "nothing thrown";
        } catch (const platform::FileException& error) {
            EXPECT_EQ(std::string(error.what()), row.report);
        }
    }
}

#ifndef _WIN32
// The limit applies to a whole process, so it is lowered inside runInChild, where it cannot starve
// the tests that follow.
TEST_F(FileLayer, NoDescriptorLeftIsTooManyOpenFiles)
{
    // The file has to exist, so that the open cannot fail merely because nothing is there.
    writeFile("page.htm", fromHex("01"));
    const std::string report = runInChild(false, [] {
        // The limit is one above the highest descriptor number allowed: with 3, only 0, 1 and 2
        // are valid, and the next open would need number 3.
        const rlimit limit{3, 3};  // standard input, output and error, and nothing more
        ::setrlimit(RLIMIT_NOFILE, &limit);
        platform::File file;
        // Each outcome comes back as its own text, so the comparison outside the lambda shows
        // which one happened.
        if (file.openRead("page.htm"))
            return std::string("opened");
        try {
            file.throwOpenError();
        } catch (const platform::FileException& error) {
            return std::string(error.what());
        }
        return std::string("nothing thrown");
    });
    EXPECT_EQ(report, "page.htm could not be opened because there are too many open files.");
}
#endif

TEST_F(FileLayer, FolderTellsWhatStandsAtANameWithoutFollowingLinks)
{
    fs::create_directory("out");
    writeFile("out/page.htm", fromHex("01"));
    writeFile("outside.htm", fromHex("02"));
    fs::create_directory("out/sub");
    // Link targets are relative to the folder holding the link, so "../outside.htm" means the file
    // beside "out", and "../nowhere.htm" is never created. One link that cannot be made turns the
    // whole flag false and leaves out all three link rows.
    const bool links = makeSymlink("../outside.htm", "out/link.htm") &&
                       makeSymlink("../nowhere.htm", "out/dangling.htm") &&
                       makeSymlink("sub", "out/folder-link", true);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo("out/fifo", 0666), 0);
#endif

    platform::Folder folder;
    ASSERT_TRUE(folder.open("out"));
    // The folder was opened by a relative name but gives absolute paths, which stay right after
    // the current directory changes further down.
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
    // If links were followed, link.htm would come back as a regular file, dangling.htm as missing
    // and folder-link as Other. All three must be told as links instead.
    if (links) {
        cases.push_back({"link.htm", platform::EntryKind::Link});
        cases.push_back({"dangling.htm", platform::EntryKind::Link});
        cases.push_back({"folder-link", platform::EntryKind::Link});
    }
    // Names are looked up in the folder that was opened, wherever the current directory goes.
    fs::current_path("out/sub");
    // The current directory is now the empty "out/sub", so a lookup that went by it would find
    // page.htm missing.
    for (const auto& row : cases)
        EXPECT_EQ(folder.entryKind(row.name), row.kind) << row.name;
    // Skipping leaves the test at once, so it comes last, after the rows that need no links have
    // been checked.
    if (!links)
        GTEST_SKIP() << kNoSymlinks;
}

// Open fails in two ways that a caller must both handle: it returns false when something other
// than a folder stands at the path, and throws when the path cannot be reached. So "plain" gives
// false, while "plain/x", which runs through that file, throws.
TEST_F(FileLayer, FolderOpenRefusesWhatIsNotAFolderAndReportsWhatCannotBeReached)
{
    writeFile("plain", fromHex("01"));
    platform::Folder folder;
    EXPECT_FALSE(folder.open("plain"));
    // A refused open leaves no path behind, and the same object is then used for the opens below.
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
            // Reaching this line is a failure whichever value open returned, because false is kept
            // for things that exist but are not folders.
            ADD_FAILURE() << row.path << ": nothing thrown";
        } catch (const platform::FileException& error) {
            EXPECT_EQ(std::string(error.what()), row.report);
        }
    }
}

}  // namespace
