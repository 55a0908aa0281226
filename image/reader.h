#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/layout.h"

// Reading an image file back. Nothing here trusts the file: every field is checked before it
// is used, and no read or allocation is sized by what the file claims.
namespace image {

// The first bytes of an image file and how long the file really is.
struct ImageFile {
    std::vector<std::uint8_t> bytes;  // the first min(size, kMaxImageFileSize) bytes
    std::uint64_t size = 0;
};

// Reads at most kMaxImageFileSize bytes of the file at `path`, so a huge file costs no more
// than a full image; `size` still tells how long it is. Throws platform::FileException when the
// file cannot be opened or read; a folder, FIFO or device is refused as access denied.
ImageFile readImageFile(const std::string& path);

// One directory entry of a valid image.
struct ImageEntry {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::string name;  // the name's bytes, without the terminating zero
};

// A valid image. `bytes` views the N image bytes of the file it was parsed from, so it lives
// only as long as those bytes do.
struct Image {
    std::uint32_t length = 0;  // N
    std::vector<ImageEntry> entries;
    std::span<const std::uint8_t> bytes;

    std::span<const std::uint8_t> contents(const ImageEntry& entry) const
    {
        return bytes.subspan(entry.offset, entry.length);
    }
    std::uint32_t bytesUsedByFiles() const { return length - kDataStart; }
    std::uint32_t bytesLeft() const { return kImageCapacity - length; }
};

// The outcome of a parse: a valid image, or the first invariant the file breaks.
struct ParsedImage {
    std::string problem;  // empty when the image is valid
    Image image;          // meaningful only when valid

    bool valid() const noexcept { return problem.empty(); }
};

// Checks every invariant of an image file, in file order, and describes the first one broken,
// e.g. "entry 3: offset 900 but the previous entry ends at 880". `file` holds the file's first
// bytes and `fileSize` its true size; when `file` holds fewer than min(fileSize,
// kMaxImageFileSize) bytes, the file is judged by the bytes it delivered.
ParsedImage parseImage(std::span<const std::uint8_t> file, std::uint64_t fileSize);

inline ParsedImage parseImage(std::span<const std::uint8_t> file)
{
    return parseImage(file, file.size());
}

inline ParsedImage parseImage(const ImageFile& file)
{
    return parseImage(file.bytes, file.size);
}

// The image file that writeImageFile would write for the built `image`, parsed: what a reader of
// that file will find. The parsed image's bytes view `image`.
ParsedImage parseBuiltImage(ConstImageBuffer image);

}  // namespace image
