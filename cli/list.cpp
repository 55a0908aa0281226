#include <iostream>

#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"

namespace cli {

int runList(std::span<const std::string_view> args)
{
    const LoadedImage loaded(imageOperand(parseArguments(args, {})));
    if (!loaded.valid())
        return loaded.refuse();
    printLayout(std::cout, loaded.image());
    return kExitSuccess;
}

}  // namespace cli
