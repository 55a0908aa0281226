#include "cli/packing.h"

#include "cli/command.h"
#include "platform/path.h"

namespace cli {

std::vector<image::ImageSource> fileOperands(const std::vector<std::string>& operands)
{
    if (operands.empty())
        throw UsageError("no input files");
    std::vector<image::ImageSource> sources;
    for (const std::string& path : operands)
        sources.push_back({std::string(platform::baseName(path)), path});
    return sources;
}

int runBuild(const std::function<image::BuildCheck()>& build)
{
    const image::BuildCheck check = build();
    if (check != image::BuildCheck::Fits) {
        report(image::checkMessage(check));
        return kExitRefused;
    }
    return kExitSuccess;
}

}  // namespace cli
