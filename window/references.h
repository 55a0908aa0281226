#pragma once

#include <span>
#include <string>

#include "window/file_list.h"

namespace window {

// What the window says of the references between the listed files that the device could not
// answer: how many, and where the first is and what it names ("2 references would not be
// found, the first index.htm:3 \"Logo.gif\""); "" when there is none. Each listed .htm, .html and
// .css file is read from its folder (at most an image's worth of it); one that cannot be read is
// passed over, as Make Image is the one to report it.
std::string referenceSummary(std::span<const ListedFile> files);

}  // namespace window
