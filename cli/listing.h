#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "image/reader.h"

// What the commands that read an image back share: loading it and showing it.
namespace cli {

// An image file read and checked; `parsed` views `file`, so the two stay together.
struct LoadedImage {
    image::ImageFile file;
    image::ParsedImage parsed;
};

// Reads and checks the image file at `path` into `loaded`. When it cannot be read, or is not
// a valid image, reports why ("PATH: <first broken invariant>") and returns the exit code.
std::optional<int> loadImage(const std::string& path, LoadedImage& loaded);

// loadImage() for the one IMAGE operand of `args` ("--" may precede it), whose path goes to
// `path`; a usage error when there is not exactly one.
std::optional<int> loadImageOperand(std::span<const std::string_view> args, std::string& path,
                                    LoadedImage& loaded);

// A name as its bytes allow: printable ASCII as it is, a backslash doubled, every other byte
// as \xHH, so that no name can move the terminal or hide its own bytes.
std::string escapeName(std::string_view name);

// One line per entry (index, offset, length, name), then the image length, the bytes used by
// files and the bytes left of kImageCapacity.
void printLayout(std::ostream& out, const image::Image& image);

}  // namespace cli
