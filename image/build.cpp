#include "image/build.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "platform/replacement.h"

namespace image {

std::string_view checkMessage(BuildCheck check) noexcept
{
    switch (check) {
    case BuildCheck::TooManyFiles: return kTooManyFilesMessage;
    case BuildCheck::TooBigFile: return kTooBigFileMessage;
    case BuildCheck::TooLongName: return kTooLongNameMessage;
    case BuildCheck::Fits: break;
    }
    return kCompleteMessage;
}

BuildCheck buildImage(std::span<const ImageSource> sources, ImageBuffer image)
{
    if (sources.size() > kMaxFiles)
        return BuildCheck::TooManyFiles;

    std::fill(image.begin(), image.end(), kFillByte);
    storeLittleEndian32(&image[kFileCountOffset], static_cast<std::uint32_t>(sources.size()));
    std::uint32_t pos = kDataStart;
    // An empty list still makes a valid, header-only image.
    storeLittleEndian32(&image[kImageLengthOffset], pos);

    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ImageSource& source = sources[i];
        platform::File file;
        if (!file.openRead(source.path))
            file.throwOpenError();
        const std::uint64_t length = file.length();
        // Compared against the space left, so that no length can overflow the sum.
        if (length > kImageCapacity - pos)
            return BuildCheck::TooBigFile;

        std::uint8_t* entry = &image[entryPosition(i)];
        storeLittleEndian32(entry + kEntryOffsetField, pos);
        storeLittleEndian32(entry + kEntryLengthField, static_cast<std::uint32_t>(length));
        if (source.name.size() > kMaxNameLength)
            return BuildCheck::TooLongName;
        // A name of exactly kMaxNameLength bytes fills the field and has no room for the zero.
        std::memcpy(entry + kEntryNameField, source.name.data(), source.name.size());
        if (source.name.size() < kMaxNameLength)
            entry[kEntryNameField + source.name.size()] = 0;

        if (file.read(&image[pos], length) != length)
            throw platform::FileException(platform::FileCause::PastEnd, file.name());
        pos += static_cast<std::uint32_t>(length);
        storeLittleEndian32(&image[kImageLengthOffset], pos);
        file.close();
    }
    return BuildCheck::Fits;
}

std::uint32_t imageLength(ConstImageBuffer image) noexcept
{
    return loadLittleEndian32(&image[kImageLengthOffset]);
}

int progressPosition(std::uint32_t k, std::uint32_t n) noexcept
{
    return static_cast<int>(static_cast<double>(k) / static_cast<double>(n) * 100.0);
}

namespace {

// The smallest byte count after `k` whose position is above `position`; n + 1 when none is.
// Where the exact quotient crosses to the next position, rounded down, is never past that
// count: a double's rounding moves the quotient by far less than one byte does.
std::uint32_t nextPositionChange(std::uint32_t k, int position, std::uint32_t n) noexcept
{
    const std::uint64_t crossing = (static_cast<std::uint64_t>(position) + 1) * n / 100;
    auto next = static_cast<std::uint32_t>(std::max<std::uint64_t>(crossing, k + 1));
    while (next <= n && progressPosition(next, n) <= position)
        ++next;
    return next;
}

}  // namespace

void writeImageFile(ConstImageBuffer image, const std::string& path, const Progress& progress)
{
    platform::FileReplacement output(path);
    writeImage(image, output, progress);
}

void writeImage(ConstImageBuffer image, platform::FileReplacement& output, const Progress& progress)
{
    const std::uint32_t length = std::min<std::uint32_t>(imageLength(image), kImageCapacity);
    // A full disk or a size limit is told before the first byte, with the progress unmoved.
    output.reserve(kPrefixSize + length);
    std::uint8_t prefix[kPrefixSize];
    storeBigEndian32(prefix, length);
    // The device reads the length before anything else, so it goes out whole.
    output.write(prefix, sizeof prefix);
    if (progress) {
        // The position changes at most a hundred times: it is worked out where it changes, not
        // with a division after every byte.
        int position = progressPosition(1, length);
        std::uint32_t change = nextPositionChange(1, position, length);
        for (std::uint32_t k = 1; k <= length; ++k) {
            if (k == change) {
                position = progressPosition(k, length);
                change = nextPositionChange(k, position, length);
            }
            output.write(&image[k - 1], 1);
            progress(position);
        }
        progress(100);
    } else {
        output.write(image.data(), length);
    }
    output.commit();
}

BuildCheck packImage(std::span<const ImageSource> sources, ImageBuffer image,
                     const std::string& path, const Progress& progress)
{
    const BuildCheck check = buildImage(sources, image);
    if (check == BuildCheck::Fits)
        writeImageFile(image, path, progress);
    return check;
}

}  // namespace image
