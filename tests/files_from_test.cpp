// quorvane-pack create and check given list files (-T LIST), run as the built binary.

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The tests run the built program as a separate process, so they see only its exit code, its two
// output streams and the files it leaves.
const std::string kPack = QUORVANE_PACK;
const std::string kUsageHint = "Try 'quorvane-pack --help' for more information.\n";

// Copies by the view's length, so a NUL inside a std::string reaches the file, whereas a bare
// literal would end at its first NUL.
void writeText(const fs::path& path, std::string_view text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

class PackFilesFrom : public TempFolderTest {
protected:
    void SetUp() override
    {
        // Must run first: the paths below are relative, and the tests count on the current folder
        // holding nothing but these files.
        TempFolderTest::SetUp();
        fs::create_directories("site/img");
        writeFile("site/index.htm", pattern(1000, 1));
        writeFile("site/img/logo.gif", pattern(200, 2));
        writeFile("style.css", pattern(30, 3));
        // Relative lines are taken from the list's folder.
        writeText("site/web.txt", "# the pages\r\nindex.htm\r\n\r\nimg/logo.gif\r\n");
        // From standard input they are taken from the current folder.
        writeText("stdin.txt", "site/index.htm\nsite/img/logo.gif\n");
        // Stands in the top folder, so its lines resolve from there. It leaves out index.htm,
        // which one row names ahead of -T to show that arguments and list lines keep their order.
        writeText("rest.txt", "site/img/logo.gif\nstyle.css\n");
    }
};

TEST_F(PackFilesFrom, ListsGiveTheSameBytesAsTheFiles)
{
    // The reference image comes from plain file arguments and goes to files.bin, apart from a.bin,
    // where the rows below write for want of an -o.
    const RunResult files = runProgram(
        kPack, {"create", "-o", "files.bin", "site/index.htm", "site/img/logo.gif", "style.css"});
    ASSERT_EQ(files.exitCode, 0) << files.err;
    const Bytes expected = readFile("files.bin");
    // Checks the reference itself before anything is compared with it: 4 bytes of length prefix,
    // 320 of header and directory, then 1000 + 200 + 30 = 1230 of contents.
    ASSERT_EQ(expected.size(), 4u + 320 + 1230);

    const struct {
        // Each row needs at least two arguments, because the trace reads args[1] and args[2] after
        // the command at index 0.
        std::vector<std::string> args;
        std::string stdinPath;
    } cases[] = {
        {{"-T", "site/web.txt", "style.css"}, ""},
        {{"--files-from", "site/web.txt", "style.css"}, ""},
        {{"--files-from=site/web.txt", "style.css"}, ""},
        {{"-Tsite/web.txt", "style.css"}, ""},
        {{"-T", absolute("site/web.txt"), "style.css"}, ""},
        {{"-T", "-", "style.css"}, "stdin.txt"},
        {{"site/index.htm", "-T", "rest.txt"}, ""},
        {{"-T", "site/web.txt", "--", "style.css"}, ""},
    };
    for (const auto& row : cases) {
        std::vector<std::string> args{"create"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        SCOPED_TRACE(args[1] + " " + args[2]);
        const RunResult run = runProgram(kPack, args, {}, row.stdinPath);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile("a.bin"), expected);
        // Without this, a run that wrote nothing would pass on the image left by the row before.
        fs::remove("a.bin");
    }

    const RunResult checkFiles =
        runProgram(kPack, {"check", "site/index.htm", "site/img/logo.gif", "style.css"});
    const RunResult checkList = runProgram(kPack, {"check", "-T", "site/web.txt", "style.css"});
    EXPECT_EQ(checkList.exitCode, 0) << checkList.err;
    EXPECT_EQ(checkList.out, checkFiles.out);
    // The columns are index, offset, length and name without its folder. Each offset is the one
    // before plus its length: 320 + 1000 = 1320, then 1320 + 200 = 1520, and 1520 + 30 = 1550 is
    // the total, leaving 131072 - 1550 = 129522.
    EXPECT_EQ(checkList.out,
              " 0     320    1000  index.htm\n"
              " 1    1320     200  logo.gif\n"
              " 2    1520      30  style.css\n"
              "1550 bytes in the image, 1230 used by files, 129522 left of 131072\n");
}

TEST_F(PackFilesFrom, ABadListIsRefusedAndNothingIsWritten)
{
    // The explicit length 20 keeps the text after the NUL; built from the literal alone, the
    // string would stop at "lo".
    writeText("zero.txt", std::string("index.htm\nlo\0go.gif\n", 20));
    // Standard input of its own: on Windows a file open there cannot be opened again.
    writeText("zero-in.txt", std::string("index.htm\nlo\0go.gif\n", 20));
    writeText("latin1.txt", "# pages\n\ncaf\xE9.htm\n");
    writeText("missing-file.txt", "site/index.htm\nsite/gone.htm\n");
    writeText("empty.txt", "# nothing yet\n");
    fs::create_directory("folder.txt");
    // A stand-alone marker: four bytes that no row may change, whichever command runs.
    writeFile("a.bin", fromHex("00 00 00 00"));

    const struct {
        std::vector<std::string> args;
        // 2 goes with a list whose content or use is wrong, 3 with a file that cannot be found or
        // opened. Only the two usage errors also print the hint.
        int exitCode;
        std::string err;
    } cases[] = {
        {{"-T", "zero.txt"}, 2, "quorvane-pack: zero.txt: line 2 holds a NUL byte\n"},
        {{"site/index.htm", "-T", "latin1.txt"},
         2,
         "quorvane-pack: latin1.txt: line 3 is not UTF-8\n"},
        {{"-T", "-"}, 2, "quorvane-pack: standard input: line 2 holds a NUL byte\n"},
        {{"-T", "missing.txt"}, 3, "quorvane-pack: missing.txt was not found.\n"},
        {{"-T", "folder.txt"}, 3, "quorvane-pack: Access to folder.txt was denied.\n"},
#ifdef _WIN32
        {{"-T", "missing-file.txt"}, 3, "quorvane-pack: site\\gone.htm was not found.\n"},
#else
        {{"-T", "missing-file.txt"}, 3, "quorvane-pack: site/gone.htm was not found.\n"},
#endif
        {{"-T", "empty.txt"}, 2, "quorvane-pack: no input files\n" + kUsageHint},
        {{"site/index.htm", "-T"}, 2, "quorvane-pack: option -T needs a list file\n" + kUsageHint},
    };
    for (const std::string command : {"create", "check"}) {
        for (const auto& row : cases) {
            std::vector<std::string> args{command};
            args.insert(args.end(), row.args.begin(), row.args.end());
            SCOPED_TRACE(command + " " + row.args.back());
            // Every row gets this standard input, though only the "-T -" row asks for it.
            const RunResult run = runProgram(kPack, args, {}, "zero-in.txt");
            EXPECT_EQ(run.exitCode, row.exitCode);
            EXPECT_EQ(run.err, row.err);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(readFile("a.bin"), fromHex("00 00 00 00"));
        }
    }
    // The full listing also catches a leftover under another name, such as a partly written
    // output, which the check of a.bin would miss.
    EXPECT_EQ(listFolder("."),
              (std::vector<std::string>{"a.bin", "empty.txt", "folder.txt", "latin1.txt",
                                        "missing-file.txt", "rest.txt", "site", "stdin.txt",
                                        "style.css", "zero-in.txt", "zero.txt"}));
}

TEST_F(PackFilesFrom, CheckWarnsOfEntriesOfTheSameNameAndStillSucceeds)
{
    writeFile("index.htm", pattern(10, 4));
    // Names are compared without their folders, so three of the four lines clash as index.htm. The
    // repeated path is stored again in full: entry 3 has its own 1000 bytes at 1530.
    writeText("twice.txt", "site/index.htm\nindex.htm\nsite/img/logo.gif\nsite/index.htm\n");
    const RunResult run = runProgram(kPack, {"check", "-T", "twice.txt", "style.css"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              " 0     320    1000  index.htm\n"
              " 1    1320      10  index.htm\n"
              " 2    1330     200  logo.gif\n"
              " 3    1530    1000  index.htm\n"
              " 4    2530      30  style.css\n"
              "2560 bytes in the image, 2240 used by files, 128512 left of 131072\n");
    // Later entries are each paired with the first of that name, so there is no warning about 1
    // and 3.
    EXPECT_EQ(run.err,
              "quorvane-pack: warning: entries 0 and 1 are both named index.htm; the device "
              "finds only entry 0\n"
              "quorvane-pack: warning: entries 0 and 3 are both named index.htm; the device "
              "finds only entry 0\n");

    // The counterpart: with distinct names, nothing may appear on the error stream.
    const RunResult distinct = runProgram(kPack, {"check", "-T", "site/web.txt"});
    EXPECT_EQ(distinct.exitCode, 0);
    EXPECT_EQ(distinct.err, "");
}

}  // namespace
