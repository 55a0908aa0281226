// The image reader on its own: bounded reads, files that change under it, and unsafe names.

#include <filesystem>
#include <string>

#include "image/reader.h"
#include "images.h"

namespace {

using namespace testing_support;
using namespace reader_testing;

class ReadImageFile : public TempFolderTest {};

TEST_F(ReadImageFile, ReadsNoMoreThanAFullImageFileOfAHugeFile)
{
    // Sparse, so the test costs no disk: a gigabyte that claims an image of 0x00020000 bytes.
    writeFile("huge.bin", fromHex("00 02 00 00"));
    std::filesystem::resize_file("huge.bin", std::uintmax_t{1} << 30);

    const image::ImageFile file = image::readImageFile("huge.bin");
    EXPECT_EQ(file.size, std::uint64_t{1} << 30);
    EXPECT_EQ(file.bytes.size(), 131076u);
    EXPECT_EQ(image::parseImage(file).problem,
              "prefix says 131072 bytes but the file holds 1073741820 after it");
}

TEST_F(ReadImageFile, ReadsAValidImageWhole)
{
    writeFile("a.bin", validImage());
    const image::ImageFile file = image::readImageFile("a.bin");
    EXPECT_EQ(file.size, 339u);
    EXPECT_EQ(file.bytes, validImage());

    const image::ParsedImage parsed = image::parseImage(file);
    ASSERT_TRUE(parsed.valid()) << parsed.problem;
    ASSERT_EQ(parsed.image.entries.size(), 3u);
    const image::ImageEntry& logo = parsed.image.entries[1];
    EXPECT_EQ(logo.offset, 330u);
    EXPECT_EQ(logo.length, 5u);
    EXPECT_EQ(logo.name, "logo.gif");
    EXPECT_EQ(parsed.image.entries[2].name, "abcdefgh.htm");
    const auto contents = parsed.image.contents(logo);
    EXPECT_EQ(Bytes(contents.begin(), contents.end()), fromHex("47 49 46 38 39"));
}

TEST(ParseImage, JudgesAFileThatShrankByTheBytesItDelivered)
{
    const Bytes file = validImage();
    EXPECT_EQ(image::parseImage(std::span(file).first(100), file.size()).problem,
              "prefix says 335 bytes but the file holds 96 after it");
}

// The same table the command-line test runs verify on, here in-process.
TEST(ParseImage, NamesTheFirstBrokenInvariant)
{
    const std::vector<InvariantCase> cases = invariantCases();
    for (const InvariantCase& row : cases) {
        SCOPED_TRACE(row.breaks);
        Bytes file = validImage();
        row.corrupt(file);
        const image::ParsedImage parsed = image::parseImage(file);
        EXPECT_FALSE(parsed.valid());
        EXPECT_EQ(parsed.problem, row.message);
    }
}

}  // namespace
