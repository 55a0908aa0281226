// quorvane-pack check: the references between the packed files, run as the built binary.

#include <filesystem>

#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const std::string kPack = QUORVANE_PACK;

class CheckReferences : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        fs::create_directory("web");
        writeFile("web/index.htm", asBytes("<html>\n<img src=\"Logo.gif\">\n"
                                           "<a href=\"docs/a.htm\">docs</a>\n</html>\n"));
        writeFile("web/logo.gif", asBytes("GIF89a"));
        // Three references that must raise nothing: an exact packed name, a fragment, and a full
        // URL, whose slashes do not count as a folder.
        writeFile("web/good.htm",
                  asBytes("<img src=\"logo.gif\"><a href=\"#top\"><a href=\"http://x/y/z\">"));
    }

    static Bytes asBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
};

// Offsets start after the 320 bytes ahead of the first file: 320 + 66 = 386, and 386 + 6 = 392 in
// all. Used counts contents alone, 66 + 6 = 72; left is 131072 - 392 = 130680.
const std::string kLayout =
    " 0     320      66  index.htm\n"
    " 1     386       6  logo.gif\n"
    "392 bytes in the image, 72 used by files, 130680 left of 131072\n";
const std::string kFindings =
    "quorvane-pack: web/index.htm:2: \"Logo.gif\": no entry of that name (\"logo.gif\" differs "
    "only in case)\n"
    "quorvane-pack: web/index.htm:3: \"docs/a.htm\": holds a folder, which an image cannot have\n";

TEST_F(CheckReferences, NamesEachAfterTheLayoutAndStrictFails)
{
    const RunResult plain = runProgram(kPack, {"check", "web/index.htm", "web/logo.gif"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, kLayout);
    EXPECT_EQ(plain.err, kFindings);

    // Strictness changes the exit code alone, from 0 to 1; layout and findings must stay the same.
    const RunResult strict =
        runProgram(kPack, {"check", "web/index.htm", "web/logo.gif", "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.out, kLayout);
    EXPECT_EQ(strict.err, kFindings);
    // The name create writes by default: check must leave no image there.
    EXPECT_FALSE(fs::exists("a.bin"));
}

TEST_F(CheckReferences, StrictPassesPagesThatOnlyNamePackedFiles)
{
    const RunResult run = runProgram(kPack, {"check", "--strict", "web/good.htm", "web/logo.gif"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(CheckReferences, StrictTakesNoValue)
{
    const RunResult run = runProgram(kPack, {"check", "--strict=yes", "web/logo.gif"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "quorvane-pack: option --strict takes no value\n"
              "Try 'quorvane-pack --help' for more information.\n");
}

}  // namespace
