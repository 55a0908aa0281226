#include "cli/command.h"
#include "cli/packing.h"

namespace cli {

int runCreate(std::span<const std::string_view> args)
{
    std::string output = "a.bin";
    const auto sources = fileOperands(args, &output);
    if (!sources)
        return kExitUsage;
    static std::uint8_t buffer[image::kImageCapacity];
    return runBuild([&] { return image::packImage(*sources, buffer, output, {}); });
}

}  // namespace cli
