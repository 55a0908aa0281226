// Make Image as both windows run it: list rows in, a.bin in the output folder and the message
// to show out.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "support.h"
#include "window/make_image.h"

namespace {

using namespace testing_support;

// Runs window::makeImage on small files in a temporary folder and checks the bytes of a.bin, the
// message returned and the progress reported. Calls go through the fixture's make(), which lends
// the buffer and a callback that records positions, then hands back the message. Three tests pack
// these two contents as index.htm and logo.gif, so one expected image, twoFilesImage(), serves
// them whatever folders the files came from.
const Bytes kPage = fromHex("3c 70 3e 68 69 3c 2f 70 3e");  // <p>hi</p>
const Bytes kLogo = fromHex("47 49 46 38 39 61");           // GIF89a

class MakeImage : public TempFolderTest {
protected:
    std::string_view make(const std::vector<window::ListedFile>& files,
                          const std::string& outputFolder = {})
    {
        // Each call starts a fresh record, so the loop over refused lists can expect it empty
        // after every case.
        m_positions.clear();
        return window::makeImage(files, outputFolder, m_buffer,
                                 [&](int position) { m_positions.push_back(position); });
    }

    std::vector<int> m_positions;

private:
    std::array<std::uint8_t, image::kImageCapacity> m_buffer;
};

TEST_F(MakeImage, PacksTheListFromTheCurrentDirectoryIntoABin)
{
    EXPECT_EQ(window::kImageFileName, "a.bin");
    writeFile("index.htm", kPage);
    writeFile("logo.gif", kLogo);
    EXPECT_EQ(make({{"", "index.htm"}, {"", "logo.gif"}}), "Complete");
    EXPECT_EQ(readFile("a.bin"), twoFilesImage());
    // An ASSERT, because back() on an empty vector is undefined; a completed run ends on position
    // 100.
    ASSERT_EQ(m_positions.size(), 336u);
    EXPECT_EQ(m_positions.back(), 100);
}

TEST_F(MakeImage, AFileWithAFolderIsReadFromThereAndStoredUnderItsBareName)
{
    std::filesystem::create_directory("sub");
    writeFile("sub/index.htm", kPage);
    // The same name in the current directory must not be the one packed.
    writeFile("index.htm", fromHex("64 65 63 6f 79 21 21 21 21"));
    writeFile("logo.gif", kLogo);
    EXPECT_EQ(make({{absolute("sub"), "index.htm"}, {"", "logo.gif"}}), "Complete");
    EXPECT_EQ(readFile("a.bin"), twoFilesImage());
    // The row's folder says only where to read: with no output folder given, the image lands in
    // the current directory.
    EXPECT_FALSE(std::filesystem::exists("sub/a.bin"));
}

TEST_F(MakeImage, TheImageGoesToTheOutputFolderAndItsFilesComeFromTheirOwn)
{
    std::filesystem::create_directories("pages/out");
    writeFile("pages/index.htm", kPage);
    writeFile("pages/logo.gif", kLogo);
    EXPECT_EQ(make({{absolute("pages"), "index.htm"}, {absolute("pages"), "logo.gif"}},
                   absolute("pages/out")),
              "Complete");
    EXPECT_EQ(readFile("pages/out/a.bin"), twoFilesImage());
    EXPECT_FALSE(std::filesystem::exists("a.bin"));
}

TEST_F(MakeImage, TheEntryNameIsTheListTextWithEverySlashRemoved)
{
    // A name the list shows as "/sub/index.htm" is packed as "subindex.htm", from that name.
    writeFile("subindex.htm", kPage);
    EXPECT_EQ(make({{"", "sub/index.htm"}}), "Complete");
    const Bytes image = readFile("a.bin");
    // Guards the iterator arithmetic below, which reads the 12 characters of "subindex.htm" from
    // bytes 32 to 43.
    ASSERT_GT(image.size(), 44u);
    EXPECT_EQ(std::string(image.begin() + 32, image.begin() + 44), "subindex.htm");
}

TEST_F(MakeImage, AMissingFileInItsFolderIsReportedByItsPath)
{
    std::filesystem::create_directory("sub");
    // The same name exists in the current directory, so falling back to it would succeed and reach
    // ADD_FAILURE.
    writeFile("gone.htm", kPage);
    try {
        make({{absolute("sub"), "gone.htm"}});
        ADD_FAILURE() << "no exception";
    } catch (const platform::FileException& error) {
        EXPECT_STREQ(error.what(), (absolute("sub/gone.htm") + " was not found.").c_str());
    }
    EXPECT_FALSE(std::filesystem::exists("a.bin"));
}

TEST_F(MakeImage, ARefusedListWritesNothingAndSaysWhy)
{
    struct Case {
        std::vector<window::ListedFile> files;
        std::string_view message;
    };
    // All 16 rows name a file that exists, as does the 13-character name below, so a missing file
    // cannot be what stops either list.
    std::vector<window::ListedFile> sixteen(16, {"", "index.htm"});
    const Case cases[] = {
        {sixteen, "Too many files."},
        {{{"", "abcdefghijklm"}}, "There is too long file name."},
    };
    writeFile("index.htm", kPage);
    writeFile("abcdefghijklm", kPage);
    for (const Case& c : cases) {
        EXPECT_EQ(make(c.files), c.message);
        EXPECT_FALSE(std::filesystem::exists("a.bin")) << c.message;
        EXPECT_TRUE(m_positions.empty()) << c.message;
    }
}

}  // namespace
