// The progress positions reported while the image file goes out.

#include <algorithm>
#include <array>
#include <vector>

#include "image/build.h"
#include "support.h"

namespace {

using namespace testing_support;

class Progress : public TempFolderTest {
protected:
    // Packs one file of `size` bytes and returns every position reported.
    std::vector<int> positionsFor(std::size_t size)
    {
        writeFile("page.htm", pattern(size, 3));
        static std::array<std::uint8_t, image::kImageCapacity> buffer;
        std::vector<int> positions;
        const image::ImageSource source{"page.htm", "page.htm"};
        EXPECT_EQ(image::packImage({&source, 1}, buffer, "a.bin",
                                   [&](int position) { positions.push_back(position); }),
                  image::BuildCheck::Fits);
        return positions;
    }
};

TEST_F(Progress, A350ByteImageReportsEveryByteThenOneHundredAgain)
{
    const std::vector<int> positions = positionsFor(30);
    ASSERT_EQ(positions.size(), 351u);
    EXPECT_EQ(positions[0], 0);
    // 203 / 350 rounds below 0.58 as a double, so the truncated position is 57, not 58.
    EXPECT_EQ(positions[202], 57);
    EXPECT_EQ(positions[349], 100);
    EXPECT_EQ(positions[350], 100);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST_F(Progress, AFullImageClimbsToOneHundred)
{
    const std::vector<int> positions = positionsFor(image::kImageCapacity - image::kDataStart);
    ASSERT_EQ(positions.size(), image::kImageCapacity + 1);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.front(), 0);
    // After byte k stands position k - 1; byte 65536 of 131072 is exactly one half.
    EXPECT_EQ(positions[65534], 49);
    EXPECT_EQ(positions[65535], 50);
    EXPECT_EQ(positions.back(), 100);
}

TEST_F(Progress, AfterEveryByteStandsThePositionOfTheBytesWrittenSoFar)
{
    // Image lengths of 321 to 131072 bytes, 350 among them for its rounding below 58.
    for (const std::size_t size : {1u, 30u, 680u, 4321u, 65216u, 130752u}) {
        const std::vector<int> positions = positionsFor(size);
        const auto length = static_cast<std::uint32_t>(image::kDataStart + size);
        ASSERT_EQ(positions.size(), length + 1u) << length;
        for (std::uint32_t k = 1; k <= length; ++k)
            ASSERT_EQ(positions[k - 1], image::progressPosition(k, length)) << k << "/" << length;
        EXPECT_EQ(positions.back(), 100);
    }
}

TEST(ProgressPosition, IsTheDoubleQuotientScaledAndTruncated)
{
    const struct {
        std::uint32_t k, n;
        int position;
    } cases[] = {
        {1, 350, 0},    {203, 350, 57},        {350, 350, 100},
        {7, 100, 7},    {29, 100, 28},  // 0.29 * 100.0 is 28.999999999999996
        {1, 131072, 0}, {131072, 131072, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image::progressPosition(c.k, c.n), c.position) << c.k << "/" << c.n;
}

}  // namespace
