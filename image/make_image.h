#pragma once

#include <span>
#include <string>
#include <string_view>

#include "image/build.h"
#include "image/layout.h"

namespace image {

// The file every window's Make Image writes, in the current directory.
inline constexpr std::string_view kImageFileName = "a.bin";

// One row of a window's file list.
struct ListedFile {
    std::string text;    // as the list shows it: "/" and the bare name
    std::string folder;  // where the file was picked from; empty: the current directory
};

// What a window's Make Image does: packs `files`, in list order and each under its bare name
// (the text with every "/" removed), into kImageFileName in the current directory, reporting
// `progress` as the file is written. A file with a folder is read from the name in that folder.
// Returns the message the user is shown: "Complete", or why the list was refused (nothing is
// written then). Throws platform::FileException when a file cannot be read or written.
std::string_view makeImage(std::span<const ListedFile> files, ImageBuffer image,
                           const Progress& progress);

}  // namespace image
