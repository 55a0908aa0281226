/*
 * Holds the table of known images and the two helpers that put a case to use. A test first calls
 * writeGoldenInputs, which creates the inputs and returns their joined contents, then builds the
 * image and hands both to expectGoldenFile. The expected bytes are hex text that fromHex decodes,
 * with lengths and offsets worked out by hand instead of through the image code's constants. An
 * error in those constants therefore cannot hide by appearing on both sides.
 */
#include "golden.h"

#include <filesystem>

namespace testing_support {

namespace {

// Gives hex text, not blanks: spaces(2) is "20 20 ", which fromHex reads as two fill bytes.
std::string spaces(std::size_t count)
{
    std::string hex;
    for (std::size_t i = 0; i < count; ++i)
        hex += "20 ";
    return hex;
}

// The 12 fill bytes between the image length and the first directory entry, at file offsets 12 to
// 23.
const std::string kReserved = spaces(12);

// Two bytes each, so f15 starts at 320 + 14 * 2 = 348, or 0x15C, and the image ends at 350, or
// 0x15E.
std::vector<InputFile> fifteenFiles()
{
    std::vector<InputFile> files;
    for (int i = 1; i <= 15; ++i)
        files.push_back({std::string("f").append(std::to_string(i)), 2});
    return files;
}

}  // namespace

const std::vector<GoldenCase>& goldenCases()
{
    // File offsets include the 4-byte big-endian prefix, while offsets stored in entries do not.
    // Entries take 20 bytes from file offset 24: offset and length, both little-endian, then 12
    // bytes of name. In OneFile, 320 + 1000 = 1320 is 0x528, written 00 00 05 28 in front and 28
    // 05 00 00 in the header. Built on the first call, which must come after kReserved is
    // initialised.
    static const std::vector<GoldenCase> cases = {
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
    return cases;
}

Bytes writeGoldenInputs(const GoldenCase& golden)
{
    Bytes data;
    for (std::size_t i = 0; i < golden.files.size(); ++i) {
        const InputFile& input = golden.files[i];
        // A repeated name keeps its first contents; rewriting it at i = 1 could leave the earlier
        // copy in data out of step with the disk. A file already there is kept as well, so the
        // folder must start without these names.
        if (!std::filesystem::exists(utf8Path(input.name)))
            writeFile(utf8Path(input.name), pattern(input.size, static_cast<unsigned>(i)));
        const Bytes stored = readFile(utf8Path(input.name));
        data.insert(data.end(), stored.begin(), stored.end());
    }
    return data;
}

void expectGoldenFile(const GoldenCase& golden, const Bytes& file, const Bytes& data)
{
    // Comes first because the iterators below rely on the length. A failed ASSERT leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(file.size(), golden.fileSize);
    for (const Expected& expected : golden.bytes) {
        const Bytes want = fromHex(expected.hex);
        ASSERT_LE(expected.at + want.size(), file.size());
        EXPECT_EQ(Bytes(file.begin() + static_cast<long>(expected.at),
                        file.begin() + static_cast<long>(expected.at + want.size())),
                  want)
            << "at file offset " << expected.at;
    }
    // Prefix, header and used entries: 44 for one file, leaving 280 fill bytes, and 324 for
    // fifteen, leaving none. A case with more files would make the subtraction below wrap around.
    const std::size_t directoryEnd = 4 + 20 + 20 * golden.files.size();
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(directoryEnd), file.begin() + 324),
              Bytes(324 - directoryEnd, 0x20));
    // The data area starts at 4 + 320 and must match to the file's end, so padding between or
    // after files would fail here.
    EXPECT_EQ(Bytes(file.begin() + 324, file.end()), data);
}

}  // namespace testing_support
