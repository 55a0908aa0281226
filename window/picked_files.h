#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// What the user picked in a file dialog: the folder the files were picked in (empty: the
// current directory) and each file's bare name, in the order the dialog gave them, as UTF-8.
struct PickedFiles {
    std::string folder;
    std::vector<std::string> names;
};

// The names typed into a file name box: the text as it stands, or, when it holds double
// quotes, each name between a pair of them. Empty names are dropped; a blank text has none.
std::vector<std::string> quotedNames(std::string_view text);

// The files at the full `paths`, as one pick: the folder of the first path and each path's
// bare name. A root folder keeps its separator ("/", "C:\").
PickedFiles pickedFromPaths(const std::vector<std::string>& paths);

// Converts the open-file dialog's UTF-16 text to UTF-8.
using Narrow = std::string (*)(std::wstring_view wide);

// Splits the result of Windows' open-file dialog, `buffer`, whose file part starts at
// `fileOffset`: one full path (a single pick), or the folder and then each name, each ended by
// a zero and the list by another (a multiple pick). Either separator, "\" or "/", ends the
// folder, whatever system this runs on.
PickedFiles parseOpenFileResult(std::wstring_view buffer, std::size_t fileOffset, Narrow narrow);

}  // namespace window
