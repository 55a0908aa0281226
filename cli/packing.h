#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image/build.h"

// What create and check share: their FILE operands and how a build's outcome is told.
namespace cli {

// The FILE operands, in order, each to be stored under its base name. A usage error when there
// is none.
std::vector<image::ImageSource> fileOperands(const std::vector<std::string>& operands);

// Runs `build` and turns its outcome into an exit code: kExitSuccess when every file fits,
// kExitRefused with the check's message.
int runBuild(const std::function<image::BuildCheck()>& build);

}  // namespace cli
