/*
 * Reads an image file into memory and checks it field by field, giving either a usable Image or
 * the text of the first broken rule. readImageFile fetches a bounded number of bytes along with
 * the full size, and parseImage settles size and prefix from these. parseBuiltImage instead takes
 * the prefix from the image's own header. Both parses end in parseAfterPrefix, where each check
 * relies on the ones before it, so their order matters.
 */
#include "image/reader.h"

#include <algorithm>
#include <cstdio>

#include "platform/file.h"

namespace image {

namespace {

std::string hexByte(std::uint8_t value)
{
    // Room for "0x", two digits and the terminating zero: "0x20" takes all five.
    char text[5];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

ParsedImage invalid(std::string problem)
{
    return {std::move(problem), {}};
}

using std::to_string;

// Every check after the length prefix, on the N = `prefix` image bytes at the start of `rest`;
// `rest` may hold fewer only when the prefix is out of range.
ParsedImage parseAfterPrefix(std::uint32_t prefix, std::span<const std::uint8_t> rest)
{
    // With at least 320 bytes present, the header and all 15 directory slots can be read without
    // further bounds checks.
    if (prefix < kDataStart)
        return invalid("prefix says " + to_string(prefix) + " bytes, fewer than the " +
                       to_string(kDataStart) + " of header and directory");
    // An oversized file can agree with its prefix while readImageFile kept only its first 131076
    // bytes; rest.first(prefix) would then run past them.
    if (prefix > kImageCapacity)
        return invalid("prefix says " + to_string(prefix) + " bytes, more than the " +
                       to_string(kImageCapacity) + " an image holds");
    // From here on every offset below is checked against the prefix before it is used.
    const std::span<const std::uint8_t> bytes = rest.first(prefix);

    const std::uint32_t length = loadLittleEndian32(&bytes[kImageLengthOffset]);
    if (length != prefix)
        return invalid("header says " + to_string(length) + " bytes but the prefix says " +
                       to_string(prefix));
    const std::uint32_t count = loadLittleEndian32(&bytes[kFileCountOffset]);
    // Entry 14, the last one allowed, ends at 20 + 15 * 20 = 320, so the loop over the entries
    // stays inside the directory.
    if (count > kMaxFiles)
        return invalid("file count " + to_string(count) + " is more than the " +
                       to_string(kMaxFiles) + " the directory holds");
    for (std::size_t at = kReservedOffset; at < kReservedOffset + kReservedSize; ++at) {
        if (bytes[at] != kFillByte)
            return invalid("reserved image byte " + to_string(at) + " is " + hexByte(bytes[at]) +
                           ", not " + hexByte(kFillByte));
    }

    Image image;
    image.length = length;
    image.bytes = bytes;
    // Where the next file must start. Files of 100 and 50 bytes need offsets 320 and 420 and leave
    // this at 470, which rules out gaps and overlaps.
    std::uint64_t end = kDataStart;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &bytes[entryPosition(i)];
        const std::string where = "entry " + to_string(i) + ": ";
        const std::uint32_t offset = loadLittleEndian32(entry + kEntryOffsetField);
        const std::uint32_t entryLength = loadLittleEndian32(entry + kEntryLengthField);
        if (offset != end)
            return invalid(
                where + "offset " + to_string(offset) +
                (i == 0 ? " but the data starts at " : " but the previous entry ends at ") +
                to_string(end));
        // In 64 bits, so that no length can wrap the sum.
        const std::uint64_t entryEnd = std::uint64_t{offset} + entryLength;
        // In 32 bits, offset 320 and length 4294967295 would add up to 319 and pass. This check
        // also keeps Image::contents() within the image.
        if (entryEnd > length)
            return invalid(where + "length " + to_string(entryLength) + " runs to " +
                           to_string(entryEnd) + ", past the image end at " + to_string(length));

        const std::uint8_t* name = entry + kEntryNameField;
        // A 12-byte name has no zero; std::find then returns the end of the field, and the length
        // is 12.
        const std::size_t nameLength =
            static_cast<std::size_t>(std::find(name, name + kMaxNameLength, 0) - name);
        if (nameLength == 0)
            return invalid(where + "empty name");
        // A 6-byte name has its zero at 6 and fill bytes at 7 to 11; names of 11 or 12 bytes leave
        // nothing to check.
        for (std::size_t at = nameLength + 1; at < kMaxNameLength; ++at) {
            if (name[at] != kFillByte)
                return invalid(where + "name byte " + to_string(at) + " is " + hexByte(name[at]) +
                               " after the terminating zero, not " + hexByte(kFillByte));
        }
        image.entries.push_back({offset, entryLength, std::string(name, name + nameLength)});
        end = entryEnd;
    }
    // With no entries the end is still 320, so an empty image must be exactly that long.
    if (end != length)
        return invalid(count == 0 ? "no entries but the image length is " + to_string(length) +
                                        ", not " + to_string(kDataStart)
                                  : "the last entry ends at " + to_string(end) +
                                        " but the image length is " + to_string(length));

    // With 3 entries, slots 3 to 14 are free, which is image bytes 80 to 319.
    for (std::size_t slot = count; slot < kMaxFiles; ++slot) {
        for (std::size_t at = entryPosition(slot); at < entryPosition(slot + 1); ++at) {
            if (bytes[at] != kFillByte)
                return invalid("free directory slot " + to_string(slot) + ": image byte " +
                               to_string(at) + " is " + hexByte(bytes[at]) + ", not " +
                               hexByte(kFillByte));
        }
    }
    return {{}, std::move(image)};
}

}  // namespace

ImageFile readImageFile(const std::string& path)
{
    platform::File file;
    if (!file.openRead(path))
        file.throwOpenError();
    ImageFile result;
    result.size = file.length();
    result.bytes.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(result.size, kMaxImageFileSize)));
    // A short read trims the buffer to what arrived, while `size` keeps the length measured
    // before; parseImage reconciles the two.
    result.bytes.resize(file.read(result.bytes.data(), result.bytes.size()));
    file.close();
    return result;
}

ParsedImage parseImage(std::span<const std::uint8_t> file, std::uint64_t fileSize)
{
    // A file that shrank while it was read is what it delivered.
    if (file.size() < std::min<std::uint64_t>(fileSize, kMaxImageFileSize))
        fileSize = file.size();
    if (fileSize < kPrefixSize)
        return invalid("the file holds " + to_string(fileSize) + " bytes, fewer than the " +
                       to_string(kPrefixSize) + " of the length prefix");

    const std::uint32_t prefix = loadBigEndian32(file.data());
    // The check above keeps the subtraction from wrapping, and comparing in 64 bits keeps a file
    // over 4 GiB from matching a truncated size.
    if (fileSize - kPrefixSize != prefix)
        return invalid("prefix says " + to_string(prefix) + " bytes but the file holds " +
                       to_string(fileSize - kPrefixSize) + " after it");
    // Unless the prefix is out of range, `file` holds exactly the prefix and its N bytes.
    return parseAfterPrefix(prefix, file.subspan(kPrefixSize));
}

ParsedImage parseBuiltImage(ConstImageBuffer image)
{
    // The prefix writeImageFile would write; checked in place, with no copy of the image.
    const std::uint32_t prefix =
        std::min<std::uint32_t>(loadLittleEndian32(&image[kImageLengthOffset]), kImageCapacity);
    // A stored length of 200000 is clamped to 131072 and so fails the comparison with the header,
    // instead of reading past the buffer.
    return parseAfterPrefix(prefix, image);
}

}  // namespace image
