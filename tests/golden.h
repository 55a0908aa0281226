#pragma once

#include <string>
#include <vector>

#include "support.h"

// Images whose bytes are known, written out by hand: the core and the command-line packer
// must both produce them.
namespace testing_support {

struct InputFile {
    std::string name;
    std::size_t size;
};

// Bytes that must stand at a file offset of the image file.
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

const std::vector<GoldenCase>& goldenCases();

// Writes the case's input files into the current folder (a name listed twice is one file) and
// returns what the data area must hold: their contents in directory order.
Bytes writeGoldenInputs(const GoldenCase& golden);

// Checks an image file against the case: its length, the bytes written out, the free directory
// slots all fill bytes, and the data area `data`.
void expectGoldenFile(const GoldenCase& golden, const Bytes& file, const Bytes& data);

}  // namespace testing_support
