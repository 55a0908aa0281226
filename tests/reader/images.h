#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support.h"

namespace reader_testing {

using testing_support::Bytes;

// A valid image file of three entries, every byte written out: index.htm (10 bytes at 320),
// logo.gif (5 bytes at 330) and abcdefgh.htm (a 12-byte name, no zero, 0 bytes at 335).
// N = 335, so the file is 339 bytes long.
inline Bytes validImage()
{
    Bytes file = testing_support::fromHex(
        "00 00 01 4F"
        "| 03 00 00 00 | 4F 01 00 00 | 20 20 20 20 20 20 20 20 20 20 20 20"
        "| 40 01 00 00 0A 00 00 00 69 6E 64 65 78 2E 68 74 6D 00 20 20"
        "| 4A 01 00 00 05 00 00 00 6C 6F 67 6F 2E 67 69 66 00 20 20 20"
        "| 4F 01 00 00 00 00 00 00 61 62 63 64 65 66 67 68 2E 68 74 6D");
    file.insert(file.end(), 240, 0x20);  // the twelve free directory slots
    const Bytes data = testing_support::fromHex("3C 68 74 6D 6C 3E 68 69 3C 2F | 47 49 46 38 39");
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Overwrites the file's bytes from image offset `at` (the file offset less the prefix).
inline void patch(Bytes& file, std::size_t at, std::string_view hex)
{
    const Bytes bytes = testing_support::fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(4 + at));
}

// Image offset of entry `index`'s name field.
constexpr std::size_t nameField(std::size_t index)
{
    return 28 + 20 * index;
}

}  // namespace reader_testing
