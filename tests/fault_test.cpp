// File faults with real files: each gives its report and leaves an existing a.bin as it was,
// with no temporary file behind.

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <filesystem>
#include <fstream>

#include "image/build.h"
#include "platform/file_error.h"
#include "platform/signals.h"
#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const Bytes kOldImage = fromHex("00 00 00 02 AB CD");

// Packs `sources`; returns the report, or "" when the image was written.
std::string pack(const std::vector<image::ImageSource>& sources, int* progressCalls = nullptr)
{
    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    try {
        image::packImage(sources, buffer, "a.bin", [&](int) {
            if (progressCalls)
                ++*progressCalls;
        });
    } catch (const platform::FileException& error) {
        return error.what();
    }
    return "";
}

std::vector<image::ImageSource> named(std::initializer_list<std::string> names)
{
    std::vector<image::ImageSource> sources;
    for (const std::string& name : names)
        sources.push_back({name, name});
    return sources;
}

class FileFault : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        writeFile("index.htm", pattern(1000, 1));
        writeFile("a.bin", kOldImage);
    }

    // An existing a.bin keeps its bytes and the folder holds exactly `names`.
    void expectOldImageAnd(std::vector<std::string> names)
    {
        EXPECT_EQ(readFile("a.bin"), kOldImage);
        names.push_back("a.bin");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(listFolder(folder()), names);
    }
};

TEST_F(FileFault, UnopenableInputsAreReportedByCauseAndName)
{
    fs::create_directory("folder");

    struct Case {
        std::string name;
        std::string report;
    };
    std::vector<Case> cases = {
        {"missing.htm", "missing.htm was not found."},
        {"folder", "Access to folder was denied."},
        // A path that runs through a regular file.
        {"index.htm/x", "index.htm/x contains an invalid path."},
    };
#ifdef _WIN32
    // A device is no file to pack; a missing folder on the way is Windows' "path not found".
    cases.push_back({"NUL", "Access to NUL was denied."});
    cases.push_back({"nowhere\\index.htm", "nowhere\\index.htm contains an invalid path."});
    std::vector<std::string> made{"index.htm", "folder"};
#else
    // A FIFO without a writer must neither block the build nor be packed.
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    cases.push_back({"fifo", "Access to fifo was denied."});
    std::vector<std::string> made{"index.htm", "folder", "fifo"};
#endif
    int progressCalls = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(pack(named({"index.htm", c.name}), &progressCalls), c.report);
        expectOldImageAnd(made);
    }
    EXPECT_EQ(progressCalls, 0);
}

TEST_F(FileFault, NameLongerThanAnyFileSystemAllowsIsAnInvalidPath)
{
#ifdef _WIN32
    if (underWine())
        GTEST_SKIP() << "wine looks a 300-character name up and reports it not found";
#endif
    const std::string tooLong(300, 'x');
    EXPECT_EQ(pack(named({"index.htm", tooLong})), tooLong + " contains an invalid path.");
    expectOldImageAnd({"index.htm"});
}

#ifdef _WIN32
TEST_F(FileFault, InputHeldOpenByAnotherProgramIsASharingViolation)
{
    // Any other open handle refuses the packer's unshared open, a reader's too.
    std::ifstream held("index.htm", std::ios::binary);
    ASSERT_TRUE(held.is_open());
    EXPECT_EQ(pack(named({"index.htm"})),
              "A sharing violation occurred while accessing index.htm.");
    expectOldImageAnd({"index.htm"});
}

TEST_F(FileFault, ImageHeldOpenByAnotherProgramIsASharingViolation)
{
    // The final move is tried again for about a second, then reported.
    const HANDLE held =
        ::CreateFileW(L"a.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(pack(named({"index.htm"})),
              "A sharing violation occurred while accessing " + absolute("a.bin") + ".");
    ::CloseHandle(held);
    expectOldImageAnd({"index.htm"});
}
#endif

TEST_F(FileFault, UnreadableInputIsAccessDenied)
{
#ifdef _WIN32
    GTEST_SKIP() << "an ACL that denies reading needs Windows security, which wine does not have";
#else
    fs::permissions("index.htm", fs::perms::none);
    // Root reads anything, so the build runs as an ordinary user.
    EXPECT_EQ(runInChild(true, [] { return pack(named({"index.htm"})); }),
              "Access to index.htm was denied.");
    expectOldImageAnd({"index.htm"});
#endif
}

TEST_F(FileFault, InputShorterThanItsLengthIsNeverPackedWithFill)
{
    // sysfs reports a length of a page and delivers only a few bytes: a file that shrank
    // between being measured and being read.
    const std::string shrinking = "/sys/devices/system/cpu/online";
    std::error_code error;
    if (fs::file_size(shrinking, error) <= 64 || error)
        GTEST_SKIP() << "no sysfs file whose length exceeds its contents";
    EXPECT_EQ(pack({{"online", shrinking}}),
              "An attempt was made to access " + shrinking + " past its end.");
    expectOldImageAnd({"index.htm"});
}

TEST_F(FileFault, ReadOnlyImageIsRefusedBeforeTheProgressMoves)
{
    const std::string report = "Access to " + absolute("a.bin") + " was denied.";

    // No write bit at all holds against root too.
    fs::permissions("a.bin", fs::perms::owner_read | fs::perms::group_read);
    int progressCalls = 0;
    EXPECT_EQ(pack(named({"index.htm"}), &progressCalls), report);
    EXPECT_EQ(progressCalls, 0);
    expectOldImageAnd({"index.htm"});

#ifndef _WIN32
    // Writable by its owner only, and the build runs as somebody else.
    fs::permissions("a.bin", fs::perms::owner_read | fs::perms::owner_write);
    if (::geteuid() == 0) {
        EXPECT_EQ(runInChild(true, [] { return pack(named({"index.htm"})); }), report);
        expectOldImageAnd({"index.htm"});
    }
#endif
}

TEST_F(FileFault, ImageThatIsAFolderIsAccessDenied)
{
    fs::remove("a.bin");
    fs::create_directory("a.bin");
    EXPECT_EQ(pack(named({"index.htm"})), "Access to " + absolute("a.bin") + " was denied.");
    EXPECT_TRUE(fs::is_directory("a.bin"));
    EXPECT_EQ(listFolder(folder()), (std::vector<std::string>{"a.bin", "index.htm"}));
}

TEST_F(FileFault, FolderThatMayNotBeWrittenIsAccessDenied)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder that may not be written needs an ACL, which wine does not have";
#else
    fs::create_directory("locked");
    writeFile("locked/index.htm", pattern(10, 2));
    fs::permissions("locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0 && ::access("locked", W_OK) == 0)
        GTEST_SKIP() << "cannot make a folder this user may not write";
    const std::string report = "Access to " + absolute("locked/a.bin") + " was denied.";
    EXPECT_EQ(runInChild(true,
                         [] {
                             fs::current_path("locked");
                             return pack(named({"index.htm"}));
                         }),
              report);
    EXPECT_EQ(listFolder(folder() / "locked"), std::vector<std::string>{"index.htm"});
#endif
}

TEST_F(FileFault, FullDeviceDuringTheWriteIsToldBeforeTheProgressMovesAndKeepsTheOldImage)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit, and wine no small volume to fill";
#else
    writeFile("photo.jpg", pattern(60000, 2));
    // The file size limit stands in for a full device, with the signal handling both programs
    // start with and nothing else.
    const std::string report = runInChild(false, [] {
        platform::installSignalHandling();
        const rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int progressCalls = 0;
        const std::string text = pack(named({"index.htm", "photo.jpg"}), &progressCalls);
        return text + " after " + std::to_string(progressCalls) + " progress calls";
    });
    EXPECT_EQ(report,
              "Disk full while accessing " + absolute("a.bin") + ". after 0 progress calls");
    expectOldImageAnd({"index.htm", "photo.jpg"});
#endif
}

#ifdef _WIN32
TEST_F(FileFault, ReplacedImageKeepsItsAttributesAndNeverTheTemporarysHiddenOne)
{
    ASSERT_TRUE(::SetFileAttributesW(L"a.bin", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_EQ(pack(named({"index.htm"})), "");
    EXPECT_EQ(readFile("a.bin").size(), 1324u);
    EXPECT_EQ(::GetFileAttributesW(L"a.bin"),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});

    fs::remove("a.bin");
    ASSERT_EQ(pack(named({"index.htm"})), "");
    EXPECT_EQ(::GetFileAttributesW(L"a.bin") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              0u);
}
#else
TEST_F(FileFault, ReplacedImageKeepsItsPermissionBits)
{
    fs::permissions("a.bin",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(pack(named({"index.htm"})), "");
    EXPECT_EQ(readFile("a.bin").size(), 1324u);
    EXPECT_EQ(fs::status("a.bin").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::remove("a.bin");
    const mode_t previous = ::umask(022);
    ASSERT_EQ(pack(named({"index.htm"})), "");
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat("a.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}
#endif

}  // namespace
