/*
 * Builds one good image file byte by byte and a table of ways to damage it, each with the exact
 * message a reader must give. A test takes a fresh validImage(), lets one row's corrupt function
 * change it in place, parses the result and compares the problem text. Offsets in the messages
 * count from the image start, four bytes into the file. Since just the first problem is reported,
 * a row must keep intact whatever is checked before its own rule.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support.h"

namespace reader_testing {

using testing_support::Bytes;

// A valid image file of three entries, every byte written out: index.htm (10 bytes at 320),
// logo.gif (5 bytes at 330) and abcdefgh.htm (a 12-byte name, no zero, 0 bytes at 335).
// N = 335, so the file is 339 bytes long.
inline Bytes validImage()
{
    // The prefix is big-endian, 00 00 01 4F for 335, while numbers inside the image are
    // little-endian, 4F 01 00 00 for the same 335. The header takes 20 bytes and the 15 directory
    // slots 20 each, so the data starts at 20 + 300 = 320.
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
    // Nothing is inserted, so the caller must keep 4 + at + the patch length within the file. A
    // short patch leaves the rest of a field alone: "50" at 4 changes the low byte of the length,
    // 335 to 336.
    const Bytes bytes = testing_support::fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(4 + at));
}

// Image offset of entry `index`'s name field.
constexpr std::size_t nameField(std::size_t index)
{
    // Skips the 20-byte header, then the entry's own 4-byte offset and 4-byte length. Entry 1
    // gives 48, so nameField(1) + 2 is the g of logo.gif.
    return 28 + 20 * index;
}

// validImage() broken in one invariant of the format, and the first problem a reader names.
struct InvariantCase {
    const char* breaks;
    std::function<void(Bytes&)> corrupt;
    std::string message;
};

// One case for each invariant a reader checks, in the order it checks them.
inline std::vector<InvariantCase> invariantCases()
{
    using testing_support::fromHex;
    return {
        {"file shorter than the prefix", [](Bytes& f) { f.resize(3); },
         "the file holds 3 bytes, fewer than the 4 of the length prefix"},
        {"file truncated", [](Bytes& f) { f.erase(f.end() - 2, f.end()); },
         "prefix says 335 bytes but the file holds 333 after it"},
        {"a byte after the image", [](Bytes& f) { f.push_back(0x20); },
         "prefix says 335 bytes but the file holds 336 after it"},
        {"N below the header and directory",
         [](Bytes& f) {
             // 0x64 is 100, and the file is sized to 4 + 100 bytes to agree; otherwise the size
             // comparison would be reported first.
             f = fromHex("00 00 00 64");
             f.resize(104, 0x20);
         },
         "prefix says 100 bytes, fewer than the 320 of header and directory"},
        {"N over the capacity",
         [](Bytes& f) {
             // 131073 is 0x00020001, one over the limit, and the file grows to match it. The
             // header still says 335, so this row also pins the capacity check ahead of the header
             // comparison.
             f.resize(4 + 131073, 0x20);
             f[1] = 0x02;
             f[2] = 0x00;
             f[3] = 0x01;
         },
         "prefix says 131073 bytes, more than the 131072 an image holds"},
        {"header length differs from the prefix", [](Bytes& f) { patch(f, 4, "50"); },
         "header says 336 bytes but the prefix says 335"},
        {"file count over 15", [](Bytes& f) { patch(f, 0, "10 00 00 00"); },
         "file count 16 is more than the 15 the directory holds"},
        {"hostile file count", [](Bytes& f) { patch(f, 0, "FF FF FF FF"); },
         "file count 4294967295 is more than the 15 the directory holds"},
        {"reserved byte", [](Bytes& f) { patch(f, 12, "00"); },
         "reserved image byte 12 is 0x00, not 0x20"},
        {"entry 0 not at 320", [](Bytes& f) { patch(f, 20, "41 01"); },
         "entry 0: offset 321 but the data starts at 320"},
        {"gap between entries", [](Bytes& f) { patch(f, 40, "4B 01"); },
         "entry 1: offset 331 but the previous entry ends at 330"},
        {"overlap between entries", [](Bytes& f) { patch(f, 60, "4E 01"); },
         "entry 2: offset 334 but the previous entry ends at 335"},
        {"entry past the end", [](Bytes& f) { patch(f, 44, "06"); },
         "entry 1: length 6 runs to 336, past the image end at 335"},
        {"length that would wrap", [](Bytes& f) { patch(f, 44, "FF FF FF FF"); },
         "entry 1: length 4294967295 runs to 4294967625, past the image end at 335"},
        {"empty name", [](Bytes& f) { patch(f, nameField(0), "00"); }, "entry 0: empty name"},
        {"name fill after the zero", [](Bytes& f) { patch(f, nameField(0) + 11, "41"); },
         "entry 0: name byte 11 is 0x41 after the terminating zero, not 0x20"},
        {"NUL inside a name", [](Bytes& f) { patch(f, nameField(1) + 2, "00"); },
         "entry 1: name byte 3 is 0x6f after the terminating zero, not 0x20"},
        {"last entry ends before N",
         [](Bytes& f) {
             // Prefix, header length and file size all rise to 336 together, so the earlier
             // comparisons hold and just the end of entry 2, 335 + 0, falls short.
             f[3] = 0x50;  // the prefix, 00 00 01 50
             patch(f, 4, "50 01 00 00");
             f.push_back(0x20);
         },
         "the last entry ends at 335 but the image length is 336"},
        {"no entries but data", [](Bytes& f) { patch(f, 0, "00 00 00 00"); },
         "no entries but the image length is 335, not 320"},
        {"entry beyond the file count", [](Bytes& f) { patch(f, 0, "02"); },
         "free directory slot 2: image byte 60 is 0x4f, not 0x20"},
        {"last free slot", [](Bytes& f) { patch(f, 319, "00"); },
         "free directory slot 14: image byte 319 is 0x00, not 0x20"},
    };
}

}  // namespace reader_testing
