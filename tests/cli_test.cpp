// quorvane-pack create, run as the built binary.

#ifdef _WIN32
#include <windows.h>
#endif

#include <array>
#include <cstring>
#include <filesystem>

#include "golden.h"
#include "image/build.h"
#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const std::string kPack = QUORVANE_PACK;

class PackCreate : public TempFolderTest {};

class PackCreateGolden : public TempFolderTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(PackCreateGolden, WritesTheKnownBytes)
{
    const GoldenCase& golden = GetParam();
    if (golden.files.empty())
        GTEST_SKIP() << "create needs at least one FILE";
    const Bytes data = writeGoldenInputs(golden);
    std::vector<std::string> args{"create"};
    for (const InputFile& input : golden.files)
        args.push_back(input.name);
    const RunResult run = runProgram(kPack, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectGoldenFile(golden, readFile("a.bin"), data);
}

INSTANTIATE_TEST_SUITE_P(Format, PackCreateGolden, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PackCreate, WritesTheSameBytesAsTheCoreSilently)
{
    fs::create_directories("site/img");
    writeFile("site/index.htm", pattern(1000, 1));
    writeFile("site/img/logo.gif", pattern(345, 2));
    writeFile("site/img/style.css", Bytes{});

    const RunResult run =
        runProgram(kPack, {"create", "site/index.htm", "site/img/logo.gif", "site/img/style.css"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    const Bytes file = readFile("a.bin");
    ASSERT_EQ(file.size(), 4u + 320 + 1345);
    // Stored under their base names, in the order given.
    const Bytes header = fromHex(
        "00 00 06 81 | 03 00 00 00 | 81 06 00 00 | 20 20 20 20 20 20 20 20 20 20 20 20"
        "| 40 01 00 00 E8 03 00 00 69 6E 64 65 78 2E 68 74 6D 00 20 20"
        "| 28 05 00 00 59 01 00 00 6C 6F 67 6F 2E 67 69 66 00 20 20 20"
        "| 81 06 00 00 00 00 00 00 73 74 79 6C 65 2E 63 73 73 00 20 20");
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(header.size())), header);

    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    const std::vector<image::ImageSource> sources{{"index.htm", "site/index.htm"},
                                                  {"logo.gif", "site/img/logo.gif"},
                                                  {"style.css", "site/img/style.css"}};
    ASSERT_EQ(image::packImage(sources, buffer, "core.bin", {}), image::BuildCheck::Fits);
    EXPECT_EQ(file, readFile("core.bin"));
}

#ifdef _WIN32
TEST_F(PackCreate, BackslashesAndDrivesSeparateTheBaseName)
{
    fs::create_directories("site/img");
    writeFile("site/img/logo.gif", pattern(5, 1));
    const RunResult run =
        runProgram(kPack, {"create", "site\\img\\logo.gif", absolute("site/img/logo.gif")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes file = readFile("a.bin");
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 44),
              fromHex("6C 6F 67 6F 2E 67 69 66 00 20 20 20"));
    EXPECT_EQ(Bytes(file.begin() + 52, file.begin() + 64),
              fromHex("6C 6F 67 6F 2E 67 69 66 00 20 20 20"));
}
#endif

TEST_F(PackCreate, OutputOptionNamesTheImageFile)
{
    writeFile("index.htm", pattern(10, 1));
    fs::create_directory("out");
    const RunResult run = runProgram(kPack, {"create", "-o", "out/web.bin", "index.htm"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile("out/web.bin").size(), 334u);
    EXPECT_FALSE(fs::exists("a.bin"));
}

TEST_F(PackCreate, OutputOptionTakesItsValueInEveryForm)
{
    writeFile("index.htm", pattern(10, 1));
    writeFile("-x.htm", pattern(3, 2));
    const struct {
        std::vector<std::string> args;
        std::string image;
        std::size_t size;
    } cases[] = {
        {{"create", "-o", "web.bin", "index.htm"}, "web.bin", 334},
        {{"create", "-oweb.bin", "index.htm"}, "web.bin", 334},
        {{"create", "--output", "web.bin", "index.htm"}, "web.bin", 334},
        {{"create", "--output=web.bin", "index.htm"}, "web.bin", 334},
        {{"create", "index.htm", "-o", "web.bin"}, "web.bin", 334},
        {{"create", "-o", "first.bin", "index.htm", "--output=web.bin"}, "web.bin", 334},
        // The value of -o is the next argument whatever it looks like.
        {{"create", "-o", "--", "index.htm"}, "--", 334},
        {{"create", "-o", "-web.bin", "index.htm"}, "-web.bin", 334},
        // After "--" every argument is a FILE.
        {{"create", "-o", "web.bin", "--", "-x.htm", "index.htm"}, "web.bin", 4 + 320 + 3 + 10},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.args[1] + " " + row.args[2]);
        const RunResult run = runProgram(kPack, row.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(row.image).size(), row.size);
        fs::remove(row.image);
        EXPECT_EQ(listFolder("."), (std::vector<std::string>{"-x.htm", "index.htm"}));
    }
}

TEST_F(PackCreate, ExitCodesAndReports)
{
    writeFile("index.htm", pattern(10, 1));
    writeFile("huge.bin", Bytes(131072, 1));
    writeFile("much-too-long.htm", pattern(10, 2));
    std::vector<std::string> sixteen{"create"};
    for (int i = 0; i < 16; ++i)
        sixteen.push_back("index.htm");
    const std::string usageHint = "Try 'quorvane-pack --help' for more information.\n";

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    std::vector<Case> cases = {
        {sixteen, 1, "quorvane-pack: Too many files.\n"},
        {{"create", "index.htm", "huge.bin"}, 1, "quorvane-pack: There is too big file.\n"},
        {{"create", "much-too-long.htm"}, 1, "quorvane-pack: There is too long file name.\n"},
        {{"create", "index.htm", "missing.htm"}, 3, "quorvane-pack: missing.htm was not found.\n"},
        {{"create", "-o", "ro.bin", "index.htm"},
         3,
         "quorvane-pack: Access to " + absolute("ro.bin") + " was denied.\n"},
        {{"create", "-o", "index.htm/x.bin", "index.htm"},
         3,
         "quorvane-pack: " + absolute("index.htm/x.bin") + " contains an invalid path.\n"},
        {{}, 2, "quorvane-pack: no command given\n" + usageHint},
        {{"pack", "index.htm"}, 2, "quorvane-pack: unknown command 'pack'\n" + usageHint},
        {{"create"}, 2, "quorvane-pack: no input files\n" + usageHint},
        {{"create", "index.htm", "-o"},
         2,
         "quorvane-pack: option -o needs a file name\n" + usageHint},
        {{"create", "-x", "index.htm"}, 2, "quorvane-pack: unknown option -x\n" + usageHint},
        {{"create", "index.htm", "--output"},
         2,
         "quorvane-pack: option -o needs a file name\n" + usageHint},
        {{"create", "--out=x.bin", "index.htm"},
         2,
         "quorvane-pack: unknown option --out=x.bin\n" + usageHint},
        {{"create", "--outputs", "x.bin", "index.htm"},
         2,
         "quorvane-pack: unknown option --outputs\n" + usageHint},
        {{"check", "-o", "x.bin", "index.htm"},
         2,
         "quorvane-pack: unknown option -o\n" + usageHint},
        {{"create", "-o", "x.bin"}, 2, "quorvane-pack: no input files\n" + usageHint},
    };
#ifdef _WIN32
    // A device is no image file either; Windows names it in its own namespace.
    cases.push_back({{"create", "-o", "NUL", "index.htm"},
                     3,
                     "quorvane-pack: Access to \\\\.\\NUL was denied.\n"});
#endif
    writeFile("ro.bin", fromHex("00 00 00 00"));
    fs::permissions("ro.bin", fs::perms::owner_read);
    for (const auto& c : cases) {
        const RunResult run = runProgram(kPack, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists("a.bin")) << c.err;
    }
    EXPECT_EQ(readFile("ro.bin"), fromHex("00 00 00 00"));
}

TEST_F(PackCreate, DoubleDashEndsTheOptions)
{
    writeFile("-o", pattern(3, 1));
    const RunResult run = runProgram(kPack, {"create", "--", "-o"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile("a.bin")[4 + 28], '-');
}

TEST(PackOutput, AListingThatCannotBeWrittenIsAFileError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no device that is always full (/dev/full); Windows has none";
    const RunResult run = runProgram(kPack, {"--help"}, "/dev/full");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "quorvane-pack: Disk full while accessing standard output.\n");
}

TEST(PackInfo, HelpAndVersion)
{
    const RunResult version = runProgram(kPack, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quorvane-pack 1.0.0.1\n");

    const RunResult help = runProgram(kPack, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Lines end in "\n" alone on every platform, for the scripts that read them.
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    EXPECT_NE(help.out.find("create [-o OUTPUT] FILE..."), std::string::npos);
    EXPECT_EQ(help.err, "");
}

#ifdef _WIN32
TEST(PackInfo, ExeCarriesItsVersionAndTheUtf8Manifest)
{
    const std::wstring exe = std::filesystem::path(kPack).wstring();
    const HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);

    // Both resources are number 1; RT_VERSION and RT_MANIFEST spelt for the wide API.
    const HRSRC version = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    ASSERT_NE(version, nullptr);
    const auto* block =
        static_cast<const unsigned char*>(::LockResource(::LoadResource(module, version)));
    // VS_FIXEDFILEINFO follows the block's key, L"VS_VERSION_INFO", at offset 40.
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, block + 40, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000001u);

    const HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const std::string text(
        static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
        ::SizeofResource(module, manifest));
    EXPECT_NE(text.find(">UTF-8</activeCodePage>"), std::string::npos) << text;
    ::FreeLibrary(module);
}
#endif

}  // namespace
