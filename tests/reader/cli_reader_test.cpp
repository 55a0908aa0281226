// quorvane-pack list, verify, extract and check, run as the built binary.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "images.h"

namespace {

using namespace testing_support;
using namespace reader_testing;
namespace fs = std::filesystem;

// The build has to define QUORVANE_PACK as the path of the program. The tests start it as a
// process of its own, so they see just its exit code and its two output streams. Some of them
// change the current folder first, so the path must hold from there too.
const std::string kPack = QUORVANE_PACK;

// The folder "out" as extract's reports join it to a name.
#ifdef _WIN32
const std::string kOut = "out\\";
#else
// Only the reports need this form. The arguments and the paths the tests use themselves are
// written with "/".
const std::string kOut = "out/";
#endif

class PackVerify : public TempFolderTest {};

TEST_F(PackVerify, AcceptsAValidImage)
{
    // The file is a length prefix followed by the image. The 335 in the report is the length of
    // the image alone: 320 bytes before the data, then entries of 10, 5 and 0 bytes.
    writeFile("good.bin", validImage());
    const RunResult run = runProgram(kPack, {"verify", "good.bin"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "good.bin: valid, 3 of 15 entries, image length 335\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(PackVerify, NamesTheFirstBrokenInvariant)
{
    for (const InvariantCase& row : invariantCases()) {
        SCOPED_TRACE(row.breaks);
        // Every row starts from a fresh valid image, so the damage done by one row cannot hide or
        // change what the next one reports.
        Bytes file = validImage();
        // Changes the bytes in place. The message in the same row is what verify must then say.
        row.corrupt(file);
        writeFile("bad.bin", file);
        const RunResult run = runProgram(kPack, {"verify", "bad.bin"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quorvane-pack: bad.bin: " + row.message + "\n");
    }
}

TEST_F(PackVerify, ReportsFilesThatAreNotImageFiles)
{
    fs::create_directory("folder");
    // The rows are kept in a vector of a named type because each platform adds its own rows below.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // Exit code 3 stands for a file that cannot be opened or read, and 2 for a mistake on the
    // command line. No a.bin or b.bin exists in this folder, so the rows with code 2 also show
    // that the arguments are checked before a file is looked for.
    std::vector<Case> cases = {
        {{"verify", "missing.bin"}, 3, "quorvane-pack: missing.bin was not found.\n"},
        {{"verify", "folder"}, 3, "quorvane-pack: Access to folder was denied.\n"},
        {{"verify"}, 2, "quorvane-pack: no image given\n"},
        {{"list", "a.bin", "b.bin"}, 2, "quorvane-pack: only one image may be given\n"},
        {{"list", "-v", "a.bin"}, 2, "quorvane-pack: unknown option -v\n"},
        {{"extract", "a.bin", "-C"}, 2, "quorvane-pack: option -C needs a folder\n"},
        {{"extract", "--force"}, 2, "quorvane-pack: no image given\n"},
        {{"extract", "--force=yes", "a.bin"}, 2, "quorvane-pack: option --force takes no value\n"},
        {{"extract", "-f", "a.bin"}, 2, "quorvane-pack: unknown option -f\n"},
        {{"extract", "a.bin", "b.bin", "-C", "out"},
         2,
         "quorvane-pack: only one image may be given\n"},
        {{"verify", "--", "a.bin", "b.bin"}, 2, "quorvane-pack: only one image may be given\n"},
    };
#ifdef _WIN32
    // The device name is refused in either case of letters, and the report keeps the spelling it
    // was given.
    cases.push_back({{"verify", "NUL"}, 3, "quorvane-pack: Access to NUL was denied.\n"});
    cases.push_back({{"list", "nul"}, 3, "quorvane-pack: Access to nul was denied.\n"});
#else
    // Must not wait for a writer.
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    // Nothing ever opens the other end, so an ordinary blocking open would hang the test instead
    // of failing it.
    cases.push_back({{"verify", "fifo"}, 3, "quorvane-pack: Access to fifo was denied.\n"});
    cases.push_back({{"list", "fifo"}, 3, "quorvane-pack: Access to fifo was denied.\n"});
#endif
    const std::string hint = "Try 'quorvane-pack --help' for more information.\n";
    for (const auto& row : cases) {
        // The last argument is enough to tell most rows apart, and back() is valid because every
        // row has at least the command.
        SCOPED_TRACE(row.args.back());
        const RunResult run = runProgram(kPack, row.args);
        EXPECT_EQ(run.exitCode, row.exitCode);
        // The rows leave out the hint, which follows only a mistake on the command line. Failures
        // of files must end without it.
        EXPECT_EQ(run.err, row.exitCode == 2 ? row.err + hint : row.err);
    }
}

class PackList : public TempFolderTest {};

TEST_F(PackList, ShowsEntriesAndTotals)
{
    Bytes file = validImage();
    // Name bytes a terminal must not interpret: a control byte, UTF-8, a backslash, a space.
    patch(file, nameField(1), "61 01 C3 A9 5C 20 62 00 20 20 20 20");
    writeFile("a.bin", file);
    const RunResult run = runProgram(kPack, {"list", "a.bin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The columns are entry number, offset, length and name. Each offset is the one before plus
    // its length: 320 + 10 = 330 and 330 + 5 = 335. The files use 10 + 5 + 0 = 15 bytes, and
    // 131072 - 335 = 130737 are left. In the name, the control byte and the bytes outside ASCII
    // appear as \x and two digits, the backslash is doubled and the space stays.
    EXPECT_EQ(run.out,
              " 0     320      10  index.htm\n"
              " 1     330       5  a\\x01\\xc3\\xa9\\\\ b\n"
              " 2     335       0  abcdefgh.htm\n"
              "335 bytes in the image, 15 used by files, 130737 left of 131072\n");
}

TEST_F(PackList, RefusesAnInvalidImageWithVerifysMessage)
{
    Bytes file = validImage();
    // The prefix still says 335 while only 334 bytes follow it, which is the mismatch the report
    // gives.
    file.pop_back();
    writeFile("a.bin", file);
    const RunResult run = runProgram(kPack, {"list", "a.bin"});
    EXPECT_EQ(run.exitCode, 1);
    // The image is checked as a whole before the first line is printed, so a refused image gives
    // no partial listing.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "quorvane-pack: a.bin: prefix says 335 bytes but the file holds 334 after it\n");
}

// The example of the README: index.htm of 1000 bytes and logo.gif of 200.
class PackExample : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class has to prepare the temporary folder first, since the two files below are
        // written by relative names.
        TempFolderTest::SetUp();
        writeFile("index.htm", pattern(1000, 1));
        writeFile("logo.gif", pattern(200, 2));
    }
};

// Used for both check and list, so the two commands cannot drift apart. 320 + 1000 = 1320 is where
// the second file starts, 1320 + 200 = 1520 is the end of the image, and 131072 - 1520 = 129552
// bytes are left.
const std::string kExampleLayout =
    " 0     320    1000  index.htm\n"
    " 1    1320     200  logo.gif\n"
    "1520 bytes in the image, 1200 used by files, 129552 left of 131072\n";

TEST_F(PackExample, CheckPrintsTheLayoutAndWritesNothing)
{
    const RunResult run = runProgram(kPack, {"check", "index.htm", "logo.gif"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kExampleLayout);
    EXPECT_EQ(run.err, "");
    // The folder holds just the two input files, so check has left neither an a.bin nor a
    // temporary file.
    EXPECT_EQ(listFolder("."), (std::vector<std::string>{"index.htm", "logo.gif"}));
}

TEST_F(PackExample, ListShowsWhatCheckPromised)
{
    // Without -o the image goes to a.bin in the current folder, which is the file listed next.
    ASSERT_EQ(runProgram(kPack, {"create", "index.htm", "logo.gif"}).exitCode, 0);
    const RunResult run = runProgram(kPack, {"list", "a.bin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kExampleLayout);
}

TEST_F(PackExample, CheckRefusesAndExitsAsCreateDoes)
{
    // After the 320 bytes before the data and the 1000 of index.htm, 129752 bytes are left.
    // big.bin is one byte longer than that, and fits.bin takes exactly that many, so the pair
    // tests both sides of the limit.
    writeFile("big.bin", Bytes(131072 - 320 - 1000 + 1, 1));
    writeFile("fits.bin", Bytes(131072 - 320 - 1000, 1));
    // The name has 13 characters, one more than the 12 bytes of a name field. abcdefgh.htm, used
    // in other tests, has exactly 12 and is accepted.
    writeFile("thirteen.html", pattern(10, 3));
    fs::create_directory("folder");
    // One file more than the 15 entries an image has. Together they are only 3200 bytes and
    // repeated names are allowed, so the count is the only reason to refuse them.
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back("logo.gif");
    const struct {
        std::vector<std::string> files;
        int exitCode;
        std::string err;
    } cases[] = {
        {sixteen, 1, "quorvane-pack: Too many files.\n"},
        {{"index.htm", "big.bin"}, 1, "quorvane-pack: There is too big file.\n"},
        {{"thirteen.html"}, 1, "quorvane-pack: There is too long file name.\n"},
        {{"index.htm", "missing.htm"}, 3, "quorvane-pack: missing.htm was not found.\n"},
        {{"folder"}, 3, "quorvane-pack: Access to folder was denied.\n"},
        {{},
         2,
         "quorvane-pack: no input files\nTry 'quorvane-pack --help' for more information.\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.err);
        std::vector<std::string> check{"check"};
        check.insert(check.end(), row.files.begin(), row.files.end());
        // check runs before create, so the test for a.bin below can only be about check.
        const RunResult checked = runProgram(kPack, check);
        EXPECT_EQ(checked.exitCode, row.exitCode);
        EXPECT_EQ(checked.out, "");
        EXPECT_EQ(checked.err, row.err);
        EXPECT_FALSE(fs::exists("a.bin"));

        std::vector<std::string> create{"create"};
        create.insert(create.end(), row.files.begin(), row.files.end());
        const RunResult created = runProgram(kPack, create);
        // create is compared with what check really gave and not with the row, so the two must
        // agree even where the row itself is wrong.
        EXPECT_EQ(created.exitCode, checked.exitCode);
        EXPECT_EQ(created.err, checked.err);
    }

    // The largest input that still fits: 320 + 1000 + 129752 = 131072, with 0 bytes left. It must
    // be accepted, not refused for reaching the limit.
    const RunResult full = runProgram(kPack, {"check", "index.htm", "fits.bin"});
    EXPECT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(full.out,
              " 0     320    1000  index.htm\n"
              " 1    1320  129752  fits.bin\n"
              "131072 bytes in the image, 130752 used by files, 0 left of 131072\n");
}

class PackExtract : public TempFolderTest {};

TEST_F(PackExtract, GivesBackWhatCreatePacked)
{
    fs::create_directories("site/img");
    writeFile("site/index.htm", pattern(1000, 1));
    writeFile("site/img/logo.gif", pattern(345, 2));
    writeFile("site/empty.css", Bytes{});
    // Fills the image exactly.
    writeFile("site/abcdefgh.htm", pattern(131072 - 320 - 1345, 3));
    // In alphabetical order, not in the order they were packed. Only the last part of each path is
    // stored, so site/img/logo.gif comes back as logo.gif directly in the target folder.
    const std::vector<std::string> names{"abcdefgh.htm", "empty.css", "index.htm", "logo.gif"};
    ASSERT_EQ(runProgram(kPack, {"create", "site/index.htm", "site/img/logo.gif", "site/empty.css",
                                 "site/abcdefgh.htm"})
                  .exitCode,
              0);
    // extract does not make the folder given with -C. A later test has it fail on one that does
    // not exist.
    fs::create_directory("out");

    const RunResult run = runProgram(kPack, {"extract", "a.bin", "-C", "out"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(listFolder("out"), names);
    EXPECT_EQ(readFile("out/index.htm"), pattern(1000, 1));
    EXPECT_EQ(readFile("out/logo.gif"), pattern(345, 2));
    // An entry of length 0 still has to produce a file, not be passed over.
    EXPECT_EQ(readFile("out/empty.css"), Bytes{});
    EXPECT_EQ(readFile("out/abcdefgh.htm"), pattern(131072 - 320 - 1345, 3));

    // The folder joined to -C, the options before "--" and the image.
    fs::create_directory("joined");
    EXPECT_EQ(runProgram(kPack, {"extract", "-Cjoined", "--force", "--", "a.bin"}).exitCode, 0);
    EXPECT_EQ(listFolder("joined"), names);

    // Without -C, into the current folder.
    fs::create_directory("here");
    // From here on relative names count from the new folder, which is why the image is given as
    // ../a.bin and the results are read without a folder in front.
    fs::current_path("here");
    EXPECT_EQ(runProgram(kPack, {"extract", "../a.bin"}).exitCode, 0);
    EXPECT_EQ(listFolder("."), names);
    EXPECT_EQ(readFile("logo.gif"), pattern(345, 2));
}

TEST_F(PackExtract, RefusesUnsafeNamesAndWritesNothingOfThem)
{
    struct Case {
        const char* name;  // as entry 1's name field
        std::string err;
    };
    // Each field is 12 bytes long: the name, a zero, then 0x20 up to the end. In the first rows
    // the image is valid and only the name is refused, so the report starts with the entry. In the
    // last two the field breaks the format, so the report starts with a.bin.
    std::vector<Case> cases = {
        {"2E 00 20 20 20 20 20 20 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \".\": it names a folder\n"},
        {"2E 2E 00 20 20 20 20 20 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"..\": it names a folder\n"},
        {"2E 2E 2F 65 76 69 6C 00 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"../evil\": it contains \"/\"\n"},
        {"2F 74 6D 70 2F 65 76 69 6C 00 20 20",
         "quorvane-pack: entry 1: refused the name \"/tmp/evil\": it contains \"/\"\n"},
        {"69 6D 67 2F 00 20 20 20 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"img/\": it contains \"/\"\n"},
        // Names that the format itself rules out: the image is refused whole.
        {"00 20 20 20 20 20 20 20 20 20 20 20", "quorvane-pack: a.bin: entry 1: empty name\n"},
        {"65 76 00 6C 2E 67 69 66 00 20 20 20",
         "quorvane-pack: a.bin: entry 1: name byte 3 is 0x6c after the terminating zero, not "
         "0x20\n"},
    };
#ifdef _WIN32
    // What Windows reads as a separator, a device or another name than the one stored.
    const std::vector<Case> windows = {
        {"2E 2E 5C 65 76 69 6C 00 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"..\\\\evil\": it contains \"\\\"\n"},
        {"43 3A 65 76 69 6C 00 20 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"C:evil\": it contains \":\"\n"},
        {"6E 75 6C 2E 67 69 66 00 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"nul.gif\": it is a device name\n"},
        {"6C 6F 67 6F 2E 00 20 20 20 20 20 20",
         "quorvane-pack: entry 1: refused the name \"logo.\": it ends in a dot\n"},
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
#endif
    for (const auto& row : cases) {
        SCOPED_TRACE(row.err);
        Bytes file = validImage();
        patch(file, nameField(1), row.name);
        writeFile("a.bin", file);
        // The target lies one level down on purpose. A file written as "../evil" would land in
        // box, where the listing of box below would show it.
        fs::create_directories("box/out");
        const RunResult run = runProgram(kPack, {"extract", "a.bin", "-C", "box/out"});
        // One refused name makes the whole run end with 1, even when the other entries were
        // written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, row.err);
        // The image's name followed by a colon appears only when the image as a whole was refused.
        // "a.bin: entry 1: empty name" gives false here, and no files are then expected.
        const bool imageValid = row.err.find("a.bin:") == std::string::npos;
        // The other entries of a valid image are still written; the unsafe one nowhere.
        const std::vector<std::string> written =
            imageValid ? std::vector<std::string>{"abcdefgh.htm", "index.htm"}
                       : std::vector<std::string>{};
        EXPECT_EQ(listFolder("box/out"), written);
        EXPECT_EQ(listFolder("box"), std::vector<std::string>{"out"});
        EXPECT_EQ(listFolder("."), (std::vector<std::string>{"a.bin", "box"}));
        // Removes the files just written. Otherwise the next row would find them and be refused
        // for existing files, since --force is not given.
        fs::remove_all("box");
    }
}

TEST_F(PackExtract, AUtf8NameComesBackUnderItsOwnNameInAUtf8Folder)
{
    const std::string name = "caf\xC3\xA9.htm";        // "café.htm"
    const std::string folder = "d\xC3\xA9p\xC3\xB4t";  // "dépôt"
    // utf8Path says that the bytes are UTF-8. A plain narrow string would be read on Windows in
    // the system's code page and name another file.
    writeFile(utf8Path(name), pattern(5, 1));
    ASSERT_EQ(runProgram(kPack, {"create", name}).exitCode, 0);
    const Bytes image = readFile("a.bin");
    // These 12 bytes are the name field of entry 0. The name takes 9 bytes, since the accented
    // letter takes two, and is followed by the zero and two bytes of padding.
    EXPECT_EQ(Bytes(image.begin() + 32, image.begin() + 44),
              fromHex("63 61 66 C3 A9 2E 68 74 6D 00 20 20"));
    // The image holds the name as UTF-8, but list still shows its two bytes outside ASCII as
    // escapes. The listing is therefore not the spelling to look for on disk.
    const RunResult listed = runProgram(kPack, {"list", "a.bin"});
    EXPECT_EQ(listed.out,
              " 0     320       5  caf\\xc3\\xa9.htm\n"
              "325 bytes in the image, 5 used by files, 130747 left of 131072\n");

    fs::create_directory(utf8Path(folder));
    const RunResult extracted = runProgram(kPack, {"extract", "a.bin", "-C", folder});
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err;
    // Reading through a path made from UTF-8 proves that both the folder and the file have their
    // real names, and not names made of wrongly converted bytes.
    EXPECT_EQ(readFile(utf8Path(folder + "/" + name)), pattern(5, 1));
    // A second run finds the file by the same name.
    EXPECT_EQ(runProgram(kPack, {"extract", "a.bin", "-C", folder}).exitCode, 1);
}

TEST_F(PackExtract, NeverWritesThroughWhatStandsAtAName)
{
    writeFile("a.bin", validImage());
    // The first link below points at this file. If extract followed the link, the 5 bytes of entry
    // 1 would replace these 7.
    writeFile("outside.gif", pattern(7, 9));
    const std::string link = "quorvane-pack: entry 1: " + kOut +
                             "logo.gif is a symbolic link; it is neither followed "
                             "nor replaced\n";
    struct Case {
        const char* stands;
        std::function<bool()> make;  // false: this system cannot make it
        std::string err;
    };
    // This row comes first and needs no links, so it runs on every system.
    std::vector<Case> cases = {
        {"folder", [] { return fs::create_directory("out/logo.gif"); },
         "quorvane-pack: entry 1: " + kOut + "logo.gif exists and is not a regular file\n"},
    };
    // Making a symbolic link may need a right that the user lacks, so one is tried first. The
    // folder is removed again because every row below makes its own "out".
    const bool linksWork = [] {
        fs::create_directory("out");
        const bool made = makeSymlink("../outside.gif", "out/logo.gif");
        fs::remove_all("out");
        return made;
    }();
    if (linksWork) {
        cases.push_back({"link to a file outside",
                         [] { return makeSymlink("../outside.gif", "out/logo.gif"); }, link});
        cases.push_back(
            {"dangling link", [] { return makeSymlink("../made.gif", "out/logo.gif"); }, link});
    }
    for (const Case& row : cases) {
        SCOPED_TRACE(row.stands);
        fs::create_directory("out");
        // Runs after "out" was made, because the obstacle goes inside it. Going on without the
        // obstacle would test nothing, so a failure here ends the test.
        ASSERT_TRUE(row.make());
        // With --force, a regular file at this name would be replaced. The refusal is therefore
        // about the kind of thing that stands there, not about its existence.
        const RunResult run = runProgram(kPack, {"extract", "a.bin", "-C", "out", "--force"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, row.err);
        // The logo.gif in this list is the obstacle itself, still in its place. The entries before
        // and after it were written as usual.
        EXPECT_EQ(listFolder("out"),
                  (std::vector<std::string>{"abcdefgh.htm", "index.htm", "logo.gif"}));
        EXPECT_EQ(readFile("outside.gif"), pattern(7, 9));
        // Writing through the dangling link would have created its target, so the target must
        // still be missing.
        EXPECT_FALSE(fs::exists("made.gif"));
        // remove_all deletes a link itself and not what it points to, so outside.gif is still
        // there for the next row.
        fs::remove_all("out");
    }
    // The skip comes at the end so that the folder row has been checked by then. It only marks
    // that the link rows did not run.
    if (!linksWork)
        GTEST_SKIP() << kNoSymlinks;
}

TEST_F(PackExtract, OverwritesAnExistingFileOnlyWithForce)
{
    writeFile("a.bin", validImage());
    fs::create_directory("out");
    // Three bytes that differ from the 5 of the entry, so content and length both show whether the
    // file was replaced.
    writeFile("out/logo.gif", fromHex("01 02 03"));

    RunResult run = runProgram(kPack, {"extract", "a.bin", "-C", "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quorvane-pack: entry 1: " + kOut +
                           "logo.gif already exists; use --force to overwrite it\n");
    EXPECT_EQ(readFile("out/logo.gif"), fromHex("01 02 03"));
    // The refusal of entry 1 does not stop the run: the other entry is complete although the exit
    // code is 1.
    EXPECT_EQ(readFile("out/index.htm"), fromHex("3C 68 74 6D 6C 3E 68 69 3C 2F"));

    run = runProgram(kPack, {"extract", "--force", "a.bin", "-C", "out"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile("out/logo.gif"), fromHex("47 49 46 38 39"));
    // The replaced file must leave nothing beside it, neither a backup nor a temporary file.
    EXPECT_EQ(listFolder("out"),
              (std::vector<std::string>{"abcdefgh.htm", "index.htm", "logo.gif"}));

    // A file with no write permission bit is refused even with --force, even for root, and
    // like any refused entry it leaves the entries after it to be written.
    writeFile("out/logo.gif", fromHex("01 02 03"));
    // Entry 2 is empty, so these two bytes must be gone afterwards. That shows that the entry
    // after the refused one was written again and not merely left from the run before.
    writeFile("out/abcdefgh.htm", fromHex("04 05"));
    // Without further options this replaces all permission bits, so just the three read bits
    // remain.
    fs::permissions("out/logo.gif",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    run = runProgram(kPack, {"extract", "--force", "a.bin", "-C", "out"});
    EXPECT_EQ(run.exitCode, 1);
    // This report gives the absolute path, unlike the one for an existing file, which joins the
    // name to the folder as given with -C.
    EXPECT_EQ(run.err,
              "quorvane-pack: entry 1: Access to " + absolute("out/logo.gif") + " was denied.\n");
    EXPECT_EQ(readFile("out/logo.gif"), fromHex("01 02 03"));
    EXPECT_EQ(readFile("out/abcdefgh.htm"), Bytes{});
    EXPECT_EQ(listFolder("out"),
              (std::vector<std::string>{"abcdefgh.htm", "index.htm", "logo.gif"}));
}

TEST_F(PackExtract, ALaterEntryOfTheSameNameNeedsForce)
{
    fs::create_directories("a");
    fs::create_directories("b");
    // Both files are packed as index.htm, since the folders are not stored. Their sizes, 10 and 20
    // bytes, tell which of them ends up on disk.
    writeFile("a/index.htm", pattern(10, 1));
    writeFile("b/index.htm", pattern(20, 2));
    ASSERT_EQ(runProgram(kPack, {"create", "a/index.htm", "b/index.htm"}).exitCode, 0);
    fs::create_directory("out");
    fs::create_directory("forced");

    RunResult run = runProgram(kPack, {"extract", "a.bin", "-C", "out"});
    // The folder was empty at the start. The file in the way is the one that entry 0 of this same
    // run has just written.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quorvane-pack: entry 1: " + kOut +
                           "index.htm already exists; use --force to overwrite it\n");
    EXPECT_EQ(readFile("out/index.htm"), pattern(10, 1));

    run = runProgram(kPack, {"extract", "a.bin", "-C", "forced", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Entries are written in order, so under --force the last one of a name wins.
    EXPECT_EQ(readFile("forced/index.htm"), pattern(20, 2));
    EXPECT_EQ(listFolder("forced"), std::vector<std::string>{"index.htm"});
}

#ifdef _WIN32
TEST_F(PackExtract, UnderForceAnEntryWindowsRefusesIsReportedAndTheRestWritten)
{
    // Names Windows reads as a device, and a file another program holds open, which the
    // move that replaces it cannot take. Each costs its entry only.
    const struct {
        const char* fault;
        std::string name;  // entry 1's name field, in hex
        // True only for the row in which the name itself is fine and another handle keeps the file
        // from being replaced.
        bool holdOpen;
        std::string err;
    } cases[] = {
        {"the console's input", "43 4F 4E 49 4E 24 00 20 20 20 20 20", false,
         "quorvane-pack: entry 1: refused the name \"CONIN$\": it is a device name\n"},
        {"the console's output, in lower case", "63 6F 6E 6F 75 74 24 00 20 20 20 20", false,
         "quorvane-pack: entry 1: refused the name \"conout$\": it is a device name\n"},
        {"a device, spaces before the extension", "43 4F 4E 20 2E 74 78 74 00 20 20 20", false,
         "quorvane-pack: entry 1: refused the name \"CON .txt\": it is a device name\n"},
        {"a device, a space and dots", "6E 75 6C 20 2E 2E 68 74 6D 00 20 20", false,
         "quorvane-pack: entry 1: refused the name \"nul ..htm\": it is a device name\n"},
        {"a port with a superscript digit", "43 4F 4D C2 B9 2E 67 69 66 00 20 20", false,
         "quorvane-pack: entry 1: refused the name \"COM\\xc2\\xb9.gif\": it is a device "
         "name\n"},
        {"a printer port with a superscript digit", "6C 70 74 C2 B3 00 20 20 20 20 20 20", false,
         "quorvane-pack: entry 1: refused the name \"lpt\\xc2\\xb3\": it is a device name\n"},
        {"a file held open", "6C 6F 67 6F 2E 67 69 66 00 20 20 20", true,
         "quorvane-pack: entry 1: A sharing violation occurred while accessing " +
             absolute("out/logo.gif") + ".\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fault);
        Bytes file = validImage();
        patch(file, nameField(1), row.name);
        writeFile("a.bin", file);
        fs::create_directory("out");
        // Stays at this value in the rows that hold nothing, so the check before CloseHandle can
        // tell whether there is a handle to close.
        HANDLE held = INVALID_HANDLE_VALUE;
        if (row.holdOpen) {
            writeFile("out/logo.gif", fromHex("01 02 03"));
            // A share mode of 0 keeps everyone else from opening, renaming or deleting the file
            // until the handle is closed.
            held = ::CreateFileW(L"out\\logo.gif", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        const RunResult run = runProgram(kPack, {"extract", "a.bin", "-C", "out", "--force"});
        // The handle must be closed before the checks. While it is open, neither reading logo.gif
        // nor removing the folder at the end of the row would work.
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, row.err);
        // The entries before and after it are written all the same.
        EXPECT_EQ(readFile("out/abcdefgh.htm").size(), 0u);
        EXPECT_EQ(readFile("out/index.htm"), fromHex("3C 68 74 6D 6C 3E 68 69 3C 2F"));
        const std::vector<std::string> expected =
            row.holdOpen ? std::vector<std::string>{"abcdefgh.htm", "index.htm", "logo.gif"}
                         : std::vector<std::string>{"abcdefgh.htm", "index.htm"};
        // A name refused as a device leaves no file at all. The file held open is still listed
        // because its old version was never replaced.
        EXPECT_EQ(listFolder("out"), expected);
        if (row.holdOpen) {
            EXPECT_EQ(readFile("out/logo.gif"), fromHex("01 02 03"));
        }
        fs::remove_all("out");
    }
}
#endif

#ifndef _WIN32
// Windows takes no control bytes in a file name, and has no exchanging rename.
TEST_F(PackExtract, NamesWithTerminalControlsAreEscapedInFileErrors)
{
    // ESC [2J (clear the screen), ESC ]0;X BEL (retitle the terminal).
    const std::string name = "\x1b[2J\x1b]0;X\x07";
    // The report must show each control byte as \x and two digits, and the printable characters
    // between them as they are, so that printing it has no effect on the terminal.
    const std::string shown = absolute("out/") + "\\x1b[2J\\x1b]0;X\\x07";
    // Entry 1 of small.bin, the one entry of big.bin, of 3000 bytes.
    Bytes small = validImage();
    // The name is 10 bytes long, so the zero and one byte of padding fill the field of 12.
    patch(small, nameField(1), "1B 5B 32 4A 1B 5D 30 3B 58 07 00 20");
    writeFile("small.bin", small);
    writeFile(name, pattern(3000, 1));
    ASSERT_EQ(runProgram(kPack, {"create", "-o", "big.bin", name}).exitCode, 0);
    // The source file is no longer needed once it is packed, and from here on the name is used
    // only inside "out".
    fs::remove(name);

    // The program is part of the arguments because the second row goes through a shell. There "$0"
    // is the packer and "$@" the rest, and exec keeps the limit in force for it. A refused entry
    // ends with 1, while running out of room ends with 3.
    const struct {
        const char* fault;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {"a read-only file under --force",
         {kPack, "extract", "small.bin", "-C", "out", "--force"},
         1,
         "quorvane-pack: entry 1: Access to " + shown + " was denied.\n"},
        // One block, of 512 bytes or a kilobyte: room for the report, not for the entry.
        {"a size limit",
         {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" \"$@\"", kPack, "extract", "big.bin", "-C",
          "out"},
         3,
         "quorvane-pack: Disk full while accessing " + shown + ".\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fault);
        fs::create_directory("out");
        writeFile("out/" + name, fromHex("01"));
        ASSERT_EQ(::chmod(("out/" + name).c_str(), 0444), 0);
        // The row with the size limit needs the name to be free. Otherwise the read-only file
        // would be the obstacle and the limit would never be reached.
        if (row.exitCode == 3)
            fs::remove("out/" + name);
        const RunResult run =
            runProgram(row.args[0], std::vector<std::string>(row.args.begin() + 1, row.args.end()));
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, row.err);
        fs::remove_all("out");
    }
}

// The path given with -C may change its meaning at any moment during a run. The folder has to be
// settled once and kept for all entries, not looked up again by its path for each of them.
TEST_F(PackExtract, AFolderOnTheWaySwappedForALinkNeverSendsEntriesElsewhere)
{
    fs::create_directories("site");
    std::vector<std::string> create{"create", "-o", "image.bin"};
    // Fifteen files fill every entry of the image, which gives the swaps as many chances as
    // possible to fall between two entries.
    for (int i = 0; i < 15; ++i) {
        const std::string name = "site/p" + std::to_string(i) + ".htm";
        writeFile(name, pattern(100, static_cast<unsigned>(i)));
        create.push_back(name);
    }
    ASSERT_EQ(runProgram(kPack, create).exitCode, 0);
    // "dir" and "link" trade places all the time: -C dir/out is either the real folder or,
    // through the link, the decoy's.
    fs::create_directories("dir/out");
    fs::create_directories("decoy/out");
    // The target is relative and counts from the folder the link stands in. Both names are in the
    // same folder, so the link stays valid under either of them.
    fs::create_symlink("decoy", "link");
    // The first exchange also tests whether the file system can do it. The swap is atomic, so
    // there is no moment at which "dir" is missing. After this call "dir" is the link, and the
    // checks below allow for that.
    if (::renameat2(AT_FDCWD, "dir", AT_FDCWD, "link", RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "no exchanging rename on this file system";

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int swapped = 0;
    // Ends after 100 runs or 20 seconds, whichever comes first. The time is looked at only between
    // runs, so a run that has started is always finished.
    for (int run = 0; run < 100 && std::chrono::steady_clock::now() < deadline; ++run) {
        std::atomic<bool> stop{false};
        std::thread swapper([&stop] {
            while (!stop)
                ::renameat2(AT_FDCWD, "dir", AT_FDCWD, "link", RENAME_EXCHANGE);
        });
        const RunResult extracted =
            runProgram(kPack, {"extract", "image.bin", "-C", "dir/out", "--force"});
        // The swapping has to stop, and the thread has to be joined, before the folders are
        // counted. Otherwise the names could change places between two checks.
        stop = true;
        swapper.join();
        // A swap in the middle of a run is no reason to fail: the program must finish normally in
        // whichever folder it opened.
        EXPECT_EQ(extracted.exitCode, 0) << extracted.err;
        // The folder opened gets every entry, whichever it was; the other gets none.
        const std::string real = fs::is_symlink("dir") ? "link" : "dir";
        const std::size_t inReal = listFolder(real + "/out").size();
        const std::size_t inDecoy = listFolder("decoy/out").size();
        // All or nothing. A split such as 7 and 8 would mean that the path was followed again
        // between two entries.
        EXPECT_TRUE((inReal == 15 && inDecoy == 0) || (inReal == 0 && inDecoy == 15))
            << "run " << run << ": " << inReal << " in the folder, " << inDecoy << " in the decoy";
        // Adds 1 when the run went into the decoy, since the comparison gives a bool.
        swapped += inDecoy == 15;
        // Both folders are emptied after each run, so files from an earlier run cannot be counted
        // again.
        for (const std::string& out : {real + "/out", std::string("decoy/out")}) {
            fs::remove_all(out);
            fs::create_directory(out);
        }
    }
    // Recorded for information only. The number depends on timing, and the test passes whether it
    // is 0 or not.
    RecordProperty("runs into the decoy", swapped);
}
#endif  // !_WIN32

TEST_F(PackExtract, RefusesAnInvalidImageOrAMissingFolderBeforeWritingAnything)
{
    Bytes file = validImage();
    // The two bytes are the offset of entry 2, low byte first: 0x014E is 334. Entry 1 starts at
    // 330 and is 5 bytes long, so it ends at 335 and the two would overlap by one byte.
    patch(file, 60, "4E 01");
    writeFile("bad.bin", file);
    writeFile("good.bin", validImage());
    // An ordinary file, used as the -C argument in the last row, where a folder is needed.
    writeFile("plain", Bytes{});
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"extract", "bad.bin"},
         1,
         "quorvane-pack: bad.bin: entry 2: offset 334 but the previous entry ends at 335\n"},
        {{"extract", "good.bin", "-C", "nowhere"}, 3, "quorvane-pack: nowhere was not found.\n"},
        {{"extract", "good.bin", "-C", "plain"}, 3, "quorvane-pack: plain is not a folder\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.err);
        const RunResult run = runProgram(kPack, row.args);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, row.err);
        // The first row has no -C, so its files would appear right here. The list also shows that
        // "nowhere" was not created.
        EXPECT_EQ(listFolder("."), (std::vector<std::string>{"bad.bin", "good.bin", "plain"}));
    }
}

}  // namespace
