#include <iostream>

#include "cli/command.h"
#include "cli/listing.h"

namespace cli {

int runList(std::span<const std::string_view> args)
{
    std::string path;
    LoadedImage loaded;
    if (const std::optional<int> failed = loadImageOperand(args, path, loaded))
        return *failed;
    printLayout(std::cout, loaded.parsed.image);
    return kExitSuccess;
}

}  // namespace cli
