#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The image file: a 4-byte big-endian image length N, then the N bytes of the image. Inside
// the image every integer is little-endian:
//
//   0    file count
//   4    image length N (the same value as the prefix)
//   8    12 reserved bytes of kFillByte
//   20   15 directory entries of 20 bytes: offset, length, 12-byte name
//   320  the files' contents back to back, in directory order
//
// Every byte that no field or file occupies holds kFillByte.
namespace image {

inline constexpr std::size_t kImageCapacity = 131072;
inline constexpr std::size_t kDataStart = 320;
inline constexpr std::size_t kMaxNameLength = 12;
inline constexpr std::uint8_t kFillByte = 0x20;

inline constexpr std::size_t kPrefixSize = 4;
inline constexpr std::size_t kFileCountOffset = 0;
inline constexpr std::size_t kImageLengthOffset = 4;
inline constexpr std::size_t kReservedOffset = 8;
inline constexpr std::size_t kReservedSize = 12;
inline constexpr std::size_t kDirectoryOffset = 20;
inline constexpr std::size_t kEntrySize = 20;
inline constexpr std::size_t kEntryOffsetField = 0;
inline constexpr std::size_t kEntryLengthField = 4;
inline constexpr std::size_t kEntryNameField = 8;

// The directory ends where the data begins, so it has room for this many entries.
inline constexpr std::size_t kMaxFiles = (kDataStart - kDirectoryOffset) / kEntrySize;
static_assert(kMaxFiles == 15);

// The largest image file: the prefix and a full image.
inline constexpr std::size_t kMaxImageFileSize = kPrefixSize + kImageCapacity;

using ImageBuffer = std::span<std::uint8_t, kImageCapacity>;
using ConstImageBuffer = std::span<const std::uint8_t, kImageCapacity>;

// Image offset of directory entry `index`.
constexpr std::size_t entryPosition(std::size_t index)
{
    return kDirectoryOffset + kEntrySize * index;
}

inline void storeLittleEndian32(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint32_t loadLittleEndian32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

// Only the prefix in front of the image is big-endian.
inline void storeBigEndian32(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

inline std::uint32_t loadBigEndian32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           std::uint32_t{at[3]};
}

}  // namespace image
