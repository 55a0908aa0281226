// Replacing a file whole: the file layer beneath the image write and extract.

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
#endif

}  // namespace
