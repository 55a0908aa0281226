#pragma once

#include <string>

// For the POSIX bodies of the file layer only: the absolute path reports show.
namespace platform {

// `path` after the current folder, however long that is; not normalised, since dropping ".."
// after a symbolic link could name another file. `path` itself when the current folder cannot
// be told.
std::string absolutePath(const std::string& path);

}  // namespace platform
