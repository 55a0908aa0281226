#pragma once

#include <string>
#include <string_view>

#include "cli/options.h"
#include "image/reader.h"

// What the commands that read an image back share: loading it and showing it.
namespace cli {

// An image file read and checked. Neither copied nor moved: the parsed image views the bytes
// read, which belong to this object.
class LoadedImage {
public:
    // Reads and checks the image file at `path`. Throws platform::FileException when it cannot
    // be read.
    explicit LoadedImage(std::string path);
    LoadedImage(const LoadedImage&) = delete;
    LoadedImage& operator=(const LoadedImage&) = delete;

    const std::string& path() const noexcept { return m_path; }
    bool valid() const noexcept { return m_parsed.valid(); }
    // Meaningful only when valid.
    const image::Image& image() const noexcept { return m_parsed.image; }

    // Reports why the image is not valid ("PATH: <first broken invariant>"); returns the exit
    // code for it.
    int refuse() const;

private:
    std::string m_path;
    image::ImageFile m_file;
    image::ParsedImage m_parsed;
};

// The one IMAGE operand; a usage error when there is not exactly one.
std::string imageOperand(const Arguments& arguments);

// One line per entry (index, offset, length, name), then the image length, the bytes used by
// files and the bytes left of kImageCapacity.
std::string layoutText(const image::Image& image);

}  // namespace cli
