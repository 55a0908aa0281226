// libFuzzer target for the image reader. Beyond "never crashes", it holds the reader to being
// exact: whatever it accepts must be, byte for byte, the image its entries describe.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "image/reader.h"
#include "platform/entry_name.h"

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// The file the packer writes for `image`'s entries and contents, encoded here on its own.
std::vector<std::uint8_t> encode(const image::Image& image)
{
    std::vector<std::uint8_t> file(image::kPrefixSize + image.length, image::kFillByte);
    image::storeBigEndian32(file.data(), image.length);
    std::uint8_t* bytes = file.data() + image::kPrefixSize;
    image::storeLittleEndian32(bytes + image::kFileCountOffset,
                               static_cast<std::uint32_t>(image.entries.size()));
    image::storeLittleEndian32(bytes + image::kImageLengthOffset, image.length);
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const image::ImageEntry& entry = image.entries[i];
        std::uint8_t* at = bytes + image::entryPosition(i);
        image::storeLittleEndian32(at + image::kEntryOffsetField, entry.offset);
        image::storeLittleEndian32(at + image::kEntryLengthField, entry.length);
        std::memcpy(at + image::kEntryNameField, entry.name.data(), entry.name.size());
        if (entry.name.size() < image::kMaxNameLength)
            at[image::kEntryNameField + entry.name.size()] = 0;
        const std::span<const std::uint8_t> contents = image.contents(entry);
        std::memcpy(bytes + entry.offset, contents.data(), contents.size());
    }
    return file;
}

void checkParse(std::span<const std::uint8_t> file, std::uint64_t fileSize)
{
    const image::ParsedImage parsed = image::parseImage(file, fileSize);
    if (!parsed.valid())
        return;
    const image::Image& image = parsed.image;
    // Valid only when the bytes delivered are the whole file and exactly one image file.
    require(fileSize >= file.size() && file.size() == image::kPrefixSize + image.length);
    require(image.length >= image::kDataStart && image.length <= image::kImageCapacity);
    require(image.bytes.size() == image.length);
    require(image.entries.size() <= image::kMaxFiles);
    for (const image::ImageEntry& entry : image.entries) {
        require(!entry.name.empty() && entry.name.size() <= image::kMaxNameLength);
        require(entry.name.find('\0') == std::string::npos);
        require(std::uint64_t{entry.offset} + entry.length <= image.length);
        (void)platform::unsafeNameReason(entry.name);
    }
    require(encode(image) == std::vector<std::uint8_t>(file.begin(), file.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    checkParse(file, size);
    // As readImageFile hands over a file longer than a full image file: its first bytes only.
    if (size > image::kMaxImageFileSize)
        checkParse(file.first(image::kMaxImageFileSize), size);
    // A file that shrank while it was read: fewer bytes than its size.
    checkParse(file.first(size / 2), size);
    return 0;
}
