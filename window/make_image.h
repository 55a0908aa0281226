#pragma once

#include <span>
#include <string>
#include <string_view>

#include "image/build.h"
#include "image/layout.h"
#include "window/file_list.h"

namespace window {

// The file Make Image writes.
inline constexpr std::string_view kImageFileName = "a.bin";

// Make Image: packs `files`, in list order, each under its list text with every "/" removed and
// read from its folder, into kImageFileName in `outputFolder` (empty: the current directory),
// reporting `progress` as the file is written. Returns the message the user is shown:
// "Complete", or why the list was refused (nothing is written then). Throws
// platform::FileException when a file cannot be read or written.
std::string_view makeImage(std::span<const ListedFile> files, const std::string& outputFolder,
                           image::ImageBuffer image, const image::Progress& progress);

}  // namespace window
