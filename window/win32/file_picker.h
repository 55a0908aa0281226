#pragma once

#include <windows.h>

#include <optional>

#include "window/picked_files.h"

namespace window {

// Lets the user pick files in the explorer-style open-file dialog, owned by `owner`, with the
// platform's default title and no filter. Returns nothing when the dialog is cancelled or
// fails. The result has room for the folder and all the name box takes, and for any
// selection made in the list; a selection that the dialog still reports too long for it
// makes the dialog open again, in the same folder, with room enough.
std::optional<PickedFiles> pickFiles(HWND owner);

}  // namespace window
