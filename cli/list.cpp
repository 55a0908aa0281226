#include <iostream>

#include "cli/command.h"
#include "cli/listing.h"

namespace cli {

int runList(std::span<const std::string_view> args)
{
    const std::optional<std::string> path = imageOperand(args);
    if (!path)
        return kExitUsage;
    LoadedImage loaded;
    if (const std::optional<int> failed = loadImage(*path, loaded))
        return *failed;
    printLayout(std::cout, loaded.parsed.image);
    return kExitSuccess;
}

}  // namespace cli
