#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/build.h"

// What create and check share: their FILE operands and how a build's outcome is told.
namespace cli {

// The FILE operands of `args`, in order, each to be stored under its base name; "--" ends the
// options. When `output` is given, "-o OUTPUT" and "--output OUTPUT" set it. Reports a usage
// error and returns nothing when an option is unknown or no FILE is given.
std::optional<std::vector<image::ImageSource>> fileOperands(std::span<const std::string_view> args,
                                                            std::string* output);

// Runs `build` and turns its outcome into an exit code: kExitSuccess when every file fits,
// kExitRefused with the check's message, kExitFileError with the file-error report.
int runBuild(const std::function<image::BuildCheck()>& build);

}  // namespace cli
