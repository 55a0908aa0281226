/*
 * Prints the layout of one image to standard output, or refuses the image when it is not valid.
 */
#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"

namespace cli {

int runList(std::span<const std::string_view> args)
{
    const LoadedImage loaded(imageOperand(parseArguments(args, {})));
    if (!loaded.valid())
        return loaded.refuse();
    print(layoutText(loaded.image()));
    return kExitSuccess;
}

}  // namespace cli
