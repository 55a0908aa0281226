// The bytes of the image file, case by case, against bytes written out by hand.

#include <array>
#include <string>
#include <vector>

#include "golden.h"
#include "image/build.h"
#include "platform/file_error.h"
#include "support.h"

namespace {

using namespace testing_support;
using image::BuildCheck;

// Runs once per golden case, each time in the temporary folder its base class provides, so input
// names can repeat between cases.
class GoldenImage : public TempFolderTest, public ::testing::WithParamInterface<GoldenCase> {};

// Each file stored under its name and read by that name from the current directory.
std::vector<image::ImageSource> listSources(const std::vector<InputFile>& files)
{
    std::vector<image::ImageSource> sources;
    for (const InputFile& file : files)
        sources.push_back({file.name, file.name});
    return sources;
}

TEST_P(GoldenImage, WritesTheExpectedBytes)
{
    const GoldenCase& golden = GetParam();
    const Bytes data = writeGoldenInputs(golden);
    // Static keeps a whole image off the stack. All cases share it, so each build starts with the
    // bytes the last one left.
    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    ASSERT_EQ(image::packImage(listSources(golden.files), buffer, "a.bin", {}), BuildCheck::Fits);
    expectGoldenFile(golden, readFile("a.bin"), data);
}

// The label becomes part of the test's name, so GoogleTest needs it unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Format, GoldenImage, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) { return std::string(info.param.label); });

struct RefusedCase {
    const char* label;
    std::vector<InputFile> files;
    BuildCheck check;
    std::string_view message;
};

// Names differ and each file is one byte, so nothing but the count can cause a refusal.
std::vector<InputFile> manyFiles(int count)
{
    std::vector<InputFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back({std::string("f").append(std::to_string(i)), 1});
    return files;
}

// Cases sit just past a limit where they can: 16 files against the 15 a directory holds, and 320 +
// 100000 + 30753 = 131073 bytes against 131072. The file that breaks both the size and the name
// rule fixes which refusal is reported. Name length counts UTF-8 bytes, not characters.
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

// A refusal must come before any output: the old a.bin stays as it was and the progress callback
// is not called once.
TEST_P(RefusedImage, GivesItsMessageAndLeavesTheOldImage)
{
    const RefusedCase& c = GetParam();
    // Real files of the stated sizes are needed, as the sources carry only a name and a path, not
    // a size.
    for (std::size_t i = 0; i < c.files.size(); ++i)
        writeFile(utf8Path(c.files[i].name), pattern(c.files[i].size, static_cast<unsigned>(i)));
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
    // No file called "missing" exists, so an attempt to open one would have to fail and could not
    // pass unnoticed as a count error.
    std::vector<image::ImageSource> missing(16, {"missing", "missing"});
    // Zeros rather than the fill byte 0x20, so that even clearing the buffer to fill bytes would
    // show.
    std::array<std::uint8_t, image::kImageCapacity> buffer{};
    EXPECT_EQ(image::buildImage(missing, buffer), BuildCheck::TooManyFiles);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, image::kImageCapacity>{}));
}

// The first build leaves 0xAB up to 320 + 5000 = 5320 and the second ends at 320 + 10 = 330. The
// buffer has no length prefix, so the file is 4 bytes longer: 334.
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
    // The sizes are placeholders that listSources drops; the lengths come from the files on disk.
    const auto sources = listSources({{"index.htm", 0}, {"logo.gif", 0}});
    ASSERT_EQ(image::packImage(sources, buffer, "a.bin", {}), BuildCheck::Fits);
    const Bytes first = readFile("a.bin");
    // Reuses the filled buffer and replaces an existing a.bin, so leftovers of either would show
    // as a difference.
    ASSERT_EQ(image::packImage(sources, buffer, "a.bin", {}), BuildCheck::Fits);
    EXPECT_EQ(readFile("a.bin"), first);
}

}  // namespace
