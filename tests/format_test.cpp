// The bytes of the image file, case by case, against bytes written out by hand.

#include <array>
#include <string>
#include <vector>

#include "image/build.h"
#include "platform/file_error.h"
#include "support.h"

namespace {

using namespace testing_support;
using image::BuildCheck;

struct InputFile {
    std::string name;
    std::size_t size;
};

// Bytes that must stand at a file offset of a.bin.
struct Expected {
    std::size_t at;
    std::string hex;
};

struct GoldenCase {
    const char* label;
    std::vector<InputFile> files;
    std::size_t fileSize;
    std::vector<Expected> bytes;
};

std::string spaces(std::size_t count)
{
    std::string hex;
    for (std::size_t i = 0; i < count; ++i)
        hex += "20 ";
    return hex;
}

const std::string kReserved = spaces(12);

std::vector<InputFile> fifteenFiles()
{
    std::vector<InputFile> files;
    for (int i = 1; i <= 15; ++i)
        files.push_back({std::string("f").append(std::to_string(i)), 2});
    return files;
}

const GoldenCase kGoldenCases[] = {
    {"OneFile",
     {{"index.htm", 1000}},
     1324,
     {{0, "00 00 05 28 | 01 00 00 00 | 28 05 00 00 |" + kReserved +
              "| 40 01 00 00 | E8 03 00 00 | 69 6E 64 65 78 2E 68 74 6D 00 20 20"}}},
    {"TwelveByteNameHasNoZero",
     {{"abcdefgh.htm", 5}},
     329,
     {{4, "01 00 00 00 | 45 01 00 00 |" + kReserved +
              "| 40 01 00 00 | 05 00 00 00 | 61 62 63 64 65 66 67 68 2E 68 74 6D | 20"}}},
    {"TwelveByteNameBeforeAnotherEntry",
     {{"abcdefgh.htm", 5}, {"b", 1}},
     330,
     {{24,
       "40 01 00 00 05 00 00 00 61 62 63 64 65 66 67 68 2E 68 74 6D"
       "| 45 01 00 00 01 00 00 00 62 00 20 20 20 20 20 20 20 20 20 20"}}},
    {"EmptyFileTakesNoBytes",
     {{"empty", 0}, {"ten", 10}},
     334,
     {{0, "00 00 01 4A | 02 00 00 00 | 4A 01 00 00 |" + kReserved +
              "| 40 01 00 00 00 00 00 00 65 6D 70 74 79 00 20 20 20 20 20 20"
              "| 40 01 00 00 0A 00 00 00 74 65 6E 00 20 20 20 20 20 20 20 20"}}},
    {"ThreeFilesBackToBack",
     {{"a.htm", 100}, {"b.gif", 200}, {"c.css", 300}},
     924,
     {{0, "00 00 03 98 | 03 00 00 00 | 98 03 00 00"},
      {24,
       "40 01 00 00 64 00 00 00 61 2E 68 74 6D 00 20 20 20 20 20 20"
       "| A4 01 00 00 C8 00 00 00 62 2E 67 69 66 00 20 20 20 20 20 20"
       "| 6C 02 00 00 2C 01 00 00 63 2E 63 73 73 00 20 20 20 20 20 20"}}},
    {"ExactlyFull",
     {{"big.bin", 131072 - 320}},
     131076,
     {{0, "00 02 00 00 | 01 00 00 00 | 00 00 02 00"},
      {24, "40 01 00 00 C0 FE 01 00 62 69 67 2E 62 69 6E 00 20 20 20 20"}}},
    {"FifteenFilesFillTheDirectory",
     fifteenFiles(),
     354,
     {{0, "00 00 01 5E | 0F 00 00 00 | 5E 01 00 00"},
      {24, "40 01 00 00 02 00 00 00 66 31 00 20 20 20 20 20 20 20 20 20"},
      {304, "5C 01 00 00 02 00 00 00 66 31 35 00 20 20 20 20 20 20 20 20"}}},
    {"SameFileTwice",
     {{"page.htm", 3}, {"page.htm", 3}},
     330,
     {{24,
       "40 01 00 00 03 00 00 00 70 61 67 65 2E 68 74 6D 00 20 20 20"
       "| 43 01 00 00 03 00 00 00 70 61 67 65 2E 68 74 6D 00 20 20 20"}}},
    {"EmptyListIsHeaderOnly",
     {},
     324,
     {{0, "00 00 01 40 | 00 00 00 00 | 40 01 00 00 |" + kReserved}}},
    {"MultibyteNameStoredAsItsBytes",
     {{"\xC3\xA9t\xC3\xA9.htm", 4}},  // "été.htm": 7 characters, 9 bytes
     328,
     {{24, "40 01 00 00 04 00 00 00 C3 A9 74 C3 A9 2E 68 74 6D 00 20 20"}}},
};

class GoldenImage : public TempFolderTest, public ::testing::WithParamInterface<GoldenCase> {};

// Builds from the window's list texts, "/" and the name, as the window does.
std::vector<image::ImageSource> listSources(const std::vector<InputFile>& files)
{
    std::vector<image::ImageSource> sources;
    for (const InputFile& file : files)
        sources.push_back(image::sourceFromListText("/" + file.name));
    return sources;
}

TEST_P(GoldenImage, WritesTheExpectedBytes)
{
    const GoldenCase& c = GetParam();
    Bytes data;  // what the data area must hold, in directory order
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const Bytes contents = pattern(c.files[i].size, static_cast<unsigned>(i));
        if (!std::filesystem::exists(c.files[i].name))
            writeFile(c.files[i].name, contents);
        const Bytes stored = readFile(c.files[i].name);
        data.insert(data.end(), stored.begin(), stored.end());
    }

    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    ASSERT_EQ(image::packImage(listSources(c.files), buffer, "a.bin", {}), BuildCheck::Fits);

    const Bytes file = readFile("a.bin");
    ASSERT_EQ(file.size(), c.fileSize);
    for (const Expected& expected : c.bytes) {
        const Bytes want = fromHex(expected.hex);
        ASSERT_LE(expected.at + want.size(), file.size());
        EXPECT_EQ(Bytes(file.begin() + expected.at, file.begin() + expected.at + want.size()), want)
            << "at file offset " << expected.at;
    }
    // Free directory slots stay fill bytes, and the data area is the files back to back.
    const std::size_t directoryEnd = 4 + 20 + 20 * c.files.size();
    EXPECT_EQ(Bytes(file.begin() + directoryEnd, file.begin() + 324),
              Bytes(324 - directoryEnd, 0x20));
    EXPECT_EQ(Bytes(file.begin() + 324, file.end()), data);
}

INSTANTIATE_TEST_SUITE_P(Format, GoldenImage, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct RefusedCase {
    const char* label;
    std::vector<InputFile> files;
    BuildCheck check;
    std::string_view message;
};

std::vector<InputFile> manyFiles(int count)
{
    std::vector<InputFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back({std::string("f").append(std::to_string(i)), 1});
    return files;
}

const RefusedCase kRefusedCases[] = {
    {"SixteenFiles", manyFiles(16), BuildCheck::TooManyFiles, "Too many files."},
    {"SeventeenFiles", manyFiles(17), BuildCheck::TooManyFiles, "Too many files."},
    {"OneByteOverFull",
     {{"a.htm", 100000}, {"b.htm", 131072 - 320 - 100000 + 1}},
     BuildCheck::TooBigFile,
     "There is too big file."},
    {"ThirteenByteName",
     {{"abcdefghi.htm", 10}},
     BuildCheck::TooLongName,
     "There is too long file name."},
    {"TooBigAndTooLongNamedIsTooBig",
     {{"much-too-long-name.bin", 131072}},
     BuildCheck::TooBigFile,
     "There is too big file."},
    {"MultibyteNameOfThirteenBytes",
     {{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", 1}},  // 7 characters, 13 bytes
     BuildCheck::TooLongName,
     "There is too long file name."},
};

class RefusedImage : public TempFolderTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImage, GivesItsMessageAndLeavesTheOldImage)
{
    const RefusedCase& c = GetParam();
    for (std::size_t i = 0; i < c.files.size(); ++i)
        writeFile(c.files[i].name, pattern(c.files[i].size, static_cast<unsigned>(i)));
    const Bytes old = fromHex("00 00 00 01 AA");
    writeFile("a.bin", old);

    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    int progressCalls = 0;
    const BuildCheck check =
        image::packImage(listSources(c.files), buffer, "a.bin", [&](int) { ++progressCalls; });

    EXPECT_EQ(check, c.check);
    EXPECT_EQ(image::checkMessage(check), c.message);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(readFile("a.bin"), old);
}

INSTANTIATE_TEST_SUITE_P(Format, RefusedImage, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.label); });

class ImageBuild : public TempFolderTest {};

TEST_F(ImageBuild, TooManyFilesIsRefusedBeforeAnyFileIsOpenedOrTheBufferTouched)
{
    std::vector<image::ImageSource> missing(16, {"missing", "missing"});
    std::array<std::uint8_t, image::kImageCapacity> buffer{};
    EXPECT_EQ(image::buildImage(missing, buffer), BuildCheck::TooManyFiles);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, image::kImageCapacity>{}));
}

TEST_F(ImageBuild, EveryBuildStartsFromFillBytes)
{
    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    writeFile("big", Bytes(5000, 0xAB));
    writeFile("small", Bytes(10, 0xCD));
    ASSERT_EQ(image::buildImage(listSources({{"big", 5000}}), buffer), BuildCheck::Fits);
    ASSERT_EQ(image::packImage(listSources({{"small", 10}}), buffer, "a.bin", {}),
              BuildCheck::Fits);
    const Bytes file = readFile("a.bin");
    ASSERT_EQ(file.size(), 334u);
    // Nothing of the first build survives past the second one's end.
    EXPECT_TRUE(std::all_of(buffer.begin() + 330, buffer.end(), [](auto b) { return b == 0x20; }));
}

TEST_F(ImageBuild, TwoBuildsOfOneListGiveIdenticalFiles)
{
    writeFile("index.htm", pattern(777, 1));
    writeFile("logo.gif", pattern(333, 2));
    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    const auto sources = listSources({{"index.htm", 0}, {"logo.gif", 0}});
    ASSERT_EQ(image::packImage(sources, buffer, "a.bin", {}), BuildCheck::Fits);
    const Bytes first = readFile("a.bin");
    ASSERT_EQ(image::packImage(sources, buffer, "a.bin", {}), BuildCheck::Fits);
    EXPECT_EQ(readFile("a.bin"), first);
}

TEST(ListText, EverySlashIsRemoved)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.htm", "index.htm"},
        {"index.htm", "index.htm"},
        {"//a/b/", "ab"},
        {"/\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [text, name] : cases) {
        const image::ImageSource source = image::sourceFromListText(text);
        EXPECT_EQ(source.name, name) << text;
        EXPECT_EQ(source.path, name) << text;
    }
}

}  // namespace
