#include <array>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/packing.h"

namespace cli {

int runCreate(std::span<const std::string_view> args)
{
    constexpr std::array options{Option{'o', "output", "option -o needs a file name"},
                                 kFilesFromOption};
    const Arguments arguments = parseArguments(args, options);
    const std::vector<image::ImageSource> sources = inputFiles(arguments, 1);
    const std::string output = arguments.values[0].value_or("a.bin");
    static std::uint8_t buffer[image::kImageCapacity];
    return runBuild([&] { return image::packImage(sources, buffer, output, {}); });
}

}  // namespace cli
