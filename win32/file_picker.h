#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// What the user picked in the open-file dialog: the folder, and each file's bare name in the
// order the dialog gave them, as UTF-8.
struct PickedFiles {
    std::string folder;
    std::vector<std::string> names;
};

// Splits the open-file dialog's result `buffer`, whose file part starts at `fileOffset`: one
// full path, or the folder and then each name, each ended by a zero and the list by another.
PickedFiles parseOpenFileResult(std::wstring_view buffer, WORD fileOffset);

// Lets the user pick files in the explorer-style open-file dialog, owned by `owner`, with the
// platform's default title and no filter. Returns nothing when the dialog is cancelled or
// fails. The result has room for the folder and all the name box takes, and for any
// selection made in the list; a selection that the dialog still reports too long for it
// makes the dialog open again, in the same folder, with room enough.
std::optional<PickedFiles> pickFiles(HWND owner);

}  // namespace win32
