#include <iostream>

#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"

namespace cli {

int runVerify(std::span<const std::string_view> args)
{
    const LoadedImage loaded(imageOperand(parseArguments(args, {})));
    if (!loaded.valid())
        return loaded.refuse();
    const image::Image& image = loaded.image();
    std::cout << loaded.path() << ": valid, " << image.entries.size() << " of " << image::kMaxFiles
              << " entries, image length " << image.length << '\n';
    return kExitSuccess;
}

}  // namespace cli
