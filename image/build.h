#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "image/layout.h"

namespace platform {
class FileReplacement;
}

namespace image {

// One file to pack: the name its entry stores and the path it is read from.
struct ImageSource {
    std::string name;
    std::string path;
};

// How a build ended; every outcome but Fits refuses the list and writes nothing.
enum class BuildCheck { Fits, TooManyFiles, TooBigFile, TooLongName };

inline constexpr std::string_view kTooManyFilesMessage = "Too many files.";
inline constexpr std::string_view kTooBigFileMessage = "There is too big file.";
inline constexpr std::string_view kTooLongNameMessage = "There is too long file name.";
inline constexpr std::string_view kCompleteMessage = "Complete";

// The text the user is shown for a check; "Complete" for Fits.
std::string_view checkMessage(BuildCheck check) noexcept;

// Assembles the image of `sources`, in their order, in `image`. Each file is opened, measured
// and size-checked before its name is checked, so a file both too big and badly named is
// refused as too big. A list too long is refused before `image` is touched. Throws
// platform::FileException when a file cannot be opened or delivers fewer bytes than its length.
BuildCheck buildImage(std::span<const ImageSource> sources, ImageBuffer image);

// The image length N stored in a built image.
std::uint32_t imageLength(ConstImageBuffer image) noexcept;

// Receives the progress position, 0 to 100, after every byte written; may be empty.
using Progress = std::function<void(int position)>;

// The position after byte `k` of `n`: the quotient rounded to a double before it is scaled,
// so it is at times one below the exact floor(100 k / n).
int progressPosition(std::uint32_t k, std::uint32_t n) noexcept;

// Writes the image file at `path`: room for the whole file is reserved first, so that a full
// disk is reported before the progress moves; then the prefix in one write call, then each
// image byte in its own, reporting the position after each, then 100 once more (without a
// receiver, the image in one call). `path` is replaced atomically: on any failure it keeps its
// old contents and the exception names its absolute path.
void writeImageFile(ConstImageBuffer image, const std::string& path, const Progress& progress);

// The same into `output`, committed at the end.
void writeImage(ConstImageBuffer image, platform::FileReplacement& output,
                const Progress& progress);

// buildImage, then writeImageFile when every file fits.
BuildCheck packImage(std::span<const ImageSource> sources, ImageBuffer image,
                     const std::string& path, const Progress& progress);

}  // namespace image
