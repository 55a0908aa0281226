/*
 * Tells whether one image is valid; the checking happens while LoadedImage is constructed, so what
 * remains is to refuse the image or print its entry count and length.
 */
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
    print(loaded.path() + ": valid, " + std::to_string(image.entries.size()) + " of " +
          std::to_string(image::kMaxFiles) + " entries, image length " +
          std::to_string(image.length) + "\n");
    return kExitSuccess;
}

}  // namespace cli
