#include <iostream>

#include "cli/command.h"
#include "cli/listing.h"

namespace cli {

int runVerify(std::span<const std::string_view> args)
{
    std::string path;
    LoadedImage loaded;
    if (const std::optional<int> failed = loadImageOperand(args, path, loaded))
        return *failed;
    const image::Image& image = loaded.parsed.image;
    std::cout << path << ": valid, " << image.entries.size() << " of " << image::kMaxFiles
              << " entries, image length " << image.length << '\n';
    return kExitSuccess;
}

}  // namespace cli
