// Replacing a file whole: the file layer beneath the image write and extract.

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <climits>
#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "platform/replacement.h"
#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class Replacement : public TempFolderTest {};

TEST_F(Replacement, CommitIfAbsentKeepsAFileThatAppearedMeanwhile)
{
    platform::FileReplacement output("page.htm");
    output.write("new", 3);
    // Another program takes the name while the new contents are being written.
    writeFile("page.htm", fromHex("6F 6C 64"));
    EXPECT_FALSE(output.commitIfAbsent());
    EXPECT_EQ(readFile("page.htm"), fromHex("6F 6C 64"));
}

TEST_F(Replacement, CommitIfAbsentPlacesTheFileWhileTheNameIsFree)
{
    {
        platform::FileReplacement output("page.htm");
        output.write("new", 3);
        EXPECT_TRUE(output.commitIfAbsent());
    }
    EXPECT_EQ(readFile("page.htm"), fromHex("6E 65 77"));
    EXPECT_EQ(listFolder(folder()), std::vector<std::string>{"page.htm"});
}

TEST_F(Replacement, UncommittedContentsLeaveNoTrace)
{
    writeFile("a.bin", fromHex("01 02"));
    {
        platform::FileReplacement output("a.bin");
        output.write("whatever", 8);
    }
    EXPECT_EQ(readFile("a.bin"), fromHex("01 02"));
    EXPECT_EQ(listFolder(folder()), std::vector<std::string>{"a.bin"});
}

TEST_F(Replacement, NameNearTheLengthLimitStillHasRoomForTheTemporaryFile)
{
    const std::string name(250, 'n');
    platform::FileReplacement output(name);
    output.write("x", 1);
    output.commit();
    EXPECT_EQ(readFile(name), fromHex("78"));
}

#ifdef _WIN32
TEST_F(Replacement, ATargetMadeReadOnlyMeanwhileIsNotReplaced)
{
    if (underWine())
        GTEST_SKIP() << "wine moves a file onto a read-only one, which Windows refuses";
    writeFile("a.bin", fromHex("01 02"));
    platform::FileReplacement output("a.bin");
    output.write("new", 3);
    fs::permissions("a.bin", fs::perms::owner_read);
    try {
        output.commit();
        ADD_FAILURE() << "committed over a read-only file";
    } catch (const platform::FileException& error) {
        EXPECT_EQ(std::string(error.what()), "Access to " + absolute("a.bin") + " was denied.");
    }
    EXPECT_EQ(readFile("a.bin"), fromHex("01 02"));
}
#else
// The modes of the files this process holds open in `folder`, named there or not.
std::vector<unsigned> modesOfFilesOpenIn(const fs::path& folder)
{
    std::vector<unsigned> modes;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(fd.path(), error);
        struct stat info {};
        if (!error && target.parent_path() == folder && ::stat(fd.path().c_str(), &info) == 0)
            modes.push_back(info.st_mode & 07777);
    }
    return modes;
}

TEST_F(Replacement, NewContentsAreNoOnesButTheOwnersWhileTheyAreWritten)
{
    writeFile("a.bin", fromHex("01 02"));
    ASSERT_EQ(::chmod("a.bin", 0600), 0);
    const mode_t previous = ::umask(022);
    {
        platform::FileReplacement output("a.bin");
        output.write("secret", 6);
        output.reserve(100000);
        output.write(std::string(100000, 's').data(), 100000);
        // Unnamed, or named but for this user only.
        for (const std::string& name : listFolder(folder())) {
            struct stat info {};
            ASSERT_EQ(::stat(name.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 077, 0u) << name;
        }
        const std::vector<unsigned> open = modesOfFilesOpenIn(folder());
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0] & 077, 0u);
        output.commit();
    }
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat("a.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile("a.bin").size(), 100006u);
}

// A process killed while its new file had a name leaves it at the name that files of this
// machine take in turn; the next replacement in the folder removes it and then looks the
// folder through for named temporaries of processes that no longer run.
TEST_F(Replacement, LeftoversOfProcessesGoneFromThisMachineAreRemovedAndNothingElse)
{
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // A process that has ended and been reaped, and one still running (this one's parent).
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getppid());
    const std::string here = host;

    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".quorvane-" + here + "-" + dead + "-0.tmp", true},
        {".quorvane-" + here + "-" + dead + "-12.tmp", true},
        {".quorvane-" + here + "-" + alive + "-0.tmp", false},
        {".quorvane-elsewhere-" + dead + "-0.tmp", false},
        {".quorvane-" + here + "-" + dead + "-0.tmp.keep", false},
        {".quorvane-" + here + "-" + dead + ".tmp", false},
        {".quorvane-" + dead + "-0.tmp", false},
        {"quorvane-" + here + "-" + dead + "-0.tmp", false},
    };
    // Unlocked: its process is gone.
    writeFile(".quorvane-" + here + ".tmp", fromHex("02"));
    std::vector<std::string> kept{"a.bin"};
    for (const auto& row : cases) {
        writeFile(row.name, fromHex("01"));
        if (!row.removed)
            kept.push_back(row.name);
    }
    // A folder at such a name is never taken for a leftover.
    const std::string folderNamed = ".quorvane-" + here + "-" + dead + "-1.tmp";
    fs::create_directory(folderNamed);
    kept.push_back(folderNamed);
    {
        platform::FileReplacement output("a.bin");
        output.write("x", 1);
        output.commit();
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listFolder(folder()), kept);
}

TEST_F(Replacement, AFileAtTheRenameNameThatIsHeldIsWaitedForThenLeftAlone)
{
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string slot = ".quorvane-" + std::string(host) + ".tmp";
    writeFile(slot, fromHex("02"));
    // Locked as a replacement holds it: a live process in the middle of its rename.
    const int held = ::open(slot.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    {
        platform::FileReplacement output("a.bin");
        output.write("x", 1);
        output.commit();
    }
    ::close(held);
    EXPECT_EQ(readFile("a.bin"), fromHex("78"));
    EXPECT_EQ(readFile(slot), fromHex("02"));
    EXPECT_EQ(listFolder(folder()), (std::vector<std::string>{slot, "a.bin"}));
}
#endif

}  // namespace
