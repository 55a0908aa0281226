#pragma once

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

// Bytes as the tests write them out, shared by the suites on GoogleTest and on Qt Test.
namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// "00 0a FF" -> {0x00, 0x0a, 0xff}; spaces and "|" separate bytes for readability, and "20*5"
// stands for five 20s.
inline Bytes fromHex(std::string_view hex)
{
    Bytes bytes;
    std::size_t i = 0;
    const auto digit = [&hex](std::size_t at) {
        const char c = at < hex.size() ? hex[at] : ' ';
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("not a hex byte");
        return std::isdigit(static_cast<unsigned char>(c))
                   ? c - '0'
                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    };
    while (i < hex.size()) {
        if (hex[i] == ' ' || hex[i] == '|' || hex[i] == '\n') {
            ++i;
            continue;
        }
        const auto byte = static_cast<std::uint8_t>(digit(i) << 4 | digit(i + 1));
        i += 2;
        std::size_t count = 1;
        if (i < hex.size() && hex[i] == '*') {
            count = 0;
            while (++i < hex.size() && std::isdigit(static_cast<unsigned char>(hex[i])))
                count = count * 10 + static_cast<std::size_t>(hex[i] - '0');
            if (count == 0)
                throw std::invalid_argument("no count after *");
        }
        bytes.insert(bytes.end(), count, byte);
    }
    return bytes;
}

// The image file Make Image writes for index.htm "<p>hi</p>" and logo.gif "GIF89a", listed in
// that order, every byte written out.
inline Bytes twoFilesImage()
{
    return fromHex(
        "00 00 01 4f "                                                    // N = 335
        "02 00 00 00  4f 01 00 00  20*12 "                                // 2 files, N
        "40 01 00 00  09 00 00 00  69 6e 64 65 78 2e 68 74 6d 00 20 20 "  // index.htm
        "49 01 00 00  06 00 00 00  6c 6f 67 6f 2e 67 69 66 00 20 20 20 "  // logo.gif
        "20*260 "                                                         // 13 unused entries
        "3c 70 3e 68 69 3c 2f 70 3e | 47 49 46 38 39 61");                // <p>hi</p> GIF89a
}

}  // namespace testing_support
