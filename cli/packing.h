#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "image/build.h"

// What create and check share: their FILE operands and LIST files, and how a build's outcome is
// told.
namespace cli {

// -T LIST, --files-from LIST: the files that LIST names ("-": standard input), in their place
// among the FILEs.
inline constexpr Option kFilesFromOption{'T', "files-from", "option -T needs a list file", true};

// The FILE operands and the files of each list given with option `listOption`, in the order
// given, each to be stored under its base name. A usage error when there is none. Throws
// platform::FileException when a list cannot be read, filelist::ListError for a bad line.
std::vector<image::ImageSource> inputFiles(const Arguments& arguments, std::size_t listOption);

// Runs `build` and turns its outcome into an exit code: kExitSuccess when every file fits,
// kExitRefused with the check's message.
int runBuild(const std::function<image::BuildCheck()>& build);

}  // namespace cli
